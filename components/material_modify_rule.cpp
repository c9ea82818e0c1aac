/*
 * Turns a list of rules into property writes, repeating them only when something changed. Rules
 * are first sorted into a map by material slot, with key -1 for every-slot rules, and paired with
 * the writer function for their mode. An update then picks the rules that fit each slot's
 * material, loads a block, runs the writers and saves the block. Changes made through the runtime
 * cache set the flags that drive this, while changes made directly on the rule set do not. The
 * scratch lists are shared, so updates cannot nest.
 */
#include "components/material_modify_rule.h"

#include "platform/engine/material.h"
#include "platform/engine/mathf.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"

#include <array>
#include <stdexcept>

namespace {

using Rule = MaterialModifyRule;
using FieldPtr = float MaterialModifyRule::*;

// Row-major order that the index arithmetic below relies on: element (row, column) sits at row * 4
// + column, so row 1, column 2 is entry 6, m_row1z. Reordering the entries would silently change
// which value a stored rule index writes.
constexpr std::array<FieldPtr, 16> kFields{
    &Rule::m_row0x, &Rule::m_row0y, &Rule::m_row0z, &Rule::m_row0w, //
    &Rule::m_row1x, &Rule::m_row1y, &Rule::m_row1z, &Rule::m_row1w, //
    &Rule::m_row2x, &Rule::m_row2y, &Rule::m_row2z, &Rule::m_row2w, //
    &Rule::m_row3x, &Rule::m_row3y, &Rule::m_row3z, &Rule::m_row3w,
};

void checkRow(int row) {
    if (row < 0 || row > 3)
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
}

void checkColumn(int column) {
    if (column < 0 || column > 3)
        throw std::out_of_range("Invalid Vector4 index!");
}

// Shared scratch: [0] the every-slot rules, [1] the slot's own rules; the filtered list.
std::array<const std::vector<Rule::ModifyWithRule>*, 2> s_ruleLists{};
// Points into the rule map of the set being updated, so the entries are valid only until that map
// is rebuilt.
std::vector<const Rule::ModifyWithRule*> s_filtered;
bool s_updating = false;

// Uses find() rather than operator[], so looking up a slot without rules adds no empty list to the
// map.
const std::vector<Rule::ModifyWithRule>* findList(const Rule::RuleMap& map, int32_t key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

engine::Vector4 row4(const Rule& r, int i) { return r.asVector4Row(i); }

// The index runs over all sixteen values by rows: 6 becomes row 1, column 2.
void writeValue(const Rule& r, int32_t i, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    b.setFloat(name, r.getValue(i));
}
void writeVector(const Rule& r, int32_t i, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    b.setVector(name, row4(r, i));
}
void writeMatrix(const Rule& r, int32_t, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    b.setMatrix(name, r.asMatrix4x4());
}
// Writes the position recorded by doUpdate(), not the live one, so a movement below the threshold
// does not show up here. Without a transform the property is left as it was.
void writePosition(const Rule& r, int32_t, Rule::IMaterialBlock& b, std::string_view name,
                   const Rule::RuntimeCache& cache) {
    if (r.getTransform() != nullptr)
        b.setVector(name, engine::Vector4(cache.lastTransfromLocation(), 0.0f));
}
// A null texture leaves the property as it was instead of clearing it.
void writeTexture(const Rule& r, int32_t, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    if (r.getTexture() != nullptr)
        b.setTexture(name, r.getTexture());
}
void writeInteger(const Rule& r, int32_t i, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    // Saturating: animation may write NaN (gives 0) or values beyond the integer range.
    b.setInteger(name, engine::Mathf::floorToInt(r.getValue(i)));
}
// Maps components in the 0 to 255 range to 0 to 1, for example 51 to 0.2. The division does not
// clamp, so 510 gives 2.
void writeColor32(const Rule& r, int32_t i, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    engine::Vector4 v = row4(r, i);
    b.setColor(name, engine::Color(v.x / 255.0f, v.y / 255.0f, v.z / 255.0f, v.w / 255.0f));
}
void writeColorFloat(const Rule& r, int32_t i, Rule::IMaterialBlock& b, std::string_view name, const Rule::RuntimeCache&) {
    engine::Vector4 v = row4(r, i);
    b.setColor(name, engine::Color(v.x, v.y, v.z, v.w));
}

using Entry = Rule::Helper::EnumMethodRule;
// Indexed by the numeric value of ValueSpecifyMode, so the order must match the enum. The number
// is how many indexInMode values the mode accepts: sixteen single values, four rows, or one whole
// object. The None entry has no writer, which makes rebuildRuleMap() drop such rules.
const std::array<Entry, Rule::kValueSpecifyModeCount> kEntries{
    Entry{},                      // None
    Entry{16, &writeValue},       // ValueRowColumn
    Entry{4, &writeVector},       // VectorRow
    Entry{1, &writeMatrix},       // Matrix
    Entry{1, &writePosition},     // TransformPosition
    Entry{1, &writeTexture},      // Texture
    Entry{16, &writeInteger},     // IntegerRowColumn
    Entry{4, &writeColor32},      // Color32Row
    Entry{4, &writeColorFloat},   // ColorFloatRow
};

// Holds the shared scratch lists for one update. When the constructor throws, the destructor does
// not run, so a rejected inner update leaves the flag set for the outer one. If a writer throws,
// unwinding releases the flag and later updates can run.
class UpdateGuard {
public:
    UpdateGuard() {
        if (s_updating)
            throw std::logic_error("MaterialModifyRule: an update started inside another update");
        s_updating = true;
    }
    ~UpdateGuard() { s_updating = false; }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
};

} // namespace

const MaterialModifyRule::ValueSpecification MaterialModifyRule::ValueSpecification::defaulted{};
const MaterialModifyRule::FilterSpecification MaterialModifyRule::FilterSpecification::defaulted{};
const MaterialModifyRule::Helper::EnumMethodRule MaterialModifyRule::Helper::EnumMethodRule::invalid{};

// The range is checked on the number because an enum variable can hold a value outside the named
// modes, which would index past the table.
const MaterialModifyRule::Helper::EnumMethodRule& MaterialModifyRule::Helper::getRule(ValueSpecifyMode specifyMode) {
    const auto mode = static_cast<int32_t>(specifyMode);
    if (mode < 0 || mode >= kValueSpecifyModeCount)
        return EnumMethodRule::invalid;
    return kEntries[static_cast<size_t>(mode)];
}

engine::Vector4 MaterialModifyRule::Helper::readRow(const MaterialModifyRule& rule, int row) {
    checkRow(row);
    const size_t b = static_cast<size_t>(row) * 4;
    return {rule.*kFields[b], rule.*kFields[b + 1], rule.*kFields[b + 2], rule.*kFields[b + 3]};
}

void MaterialModifyRule::Helper::writeRow(MaterialModifyRule& rule, int row, engine::Vector4 value) {
    checkRow(row);
    const size_t b = static_cast<size_t>(row) * 4;
    rule.*kFields[b] = value.x;
    rule.*kFields[b + 1] = value.y;
    rule.*kFields[b + 2] = value.z;
    rule.*kFields[b + 3] = value.w;
}

// Takes every fourth entry: column 1 reads entries 1, 5, 9 and 13.
engine::Vector4 MaterialModifyRule::Helper::readColumn(const MaterialModifyRule& rule, int column) {
    checkColumn(column);
    const auto c = static_cast<size_t>(column);
    return {rule.*kFields[c], rule.*kFields[4 + c], rule.*kFields[8 + c], rule.*kFields[12 + c]};
}

float& MaterialModifyRule::element(int row, int column) {
    checkRow(row);
    checkColumn(column);
    return this->*kFields[static_cast<size_t>(row * 4 + column)];
}

// The const_cast only reuses the checks and lookup in element(), which returns a reference without
// writing. The value is copied out here.
float MaterialModifyRule::getValue(int row, int column) const {
    return const_cast<MaterialModifyRule*>(this)->element(row, column);
}

engine::Matrix4x4 MaterialModifyRule::asMatrix4x4() const {
    engine::Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        m.setRow(r, asVector4Row(r));
    return m;
}

// Since NaN never equals itself, storing NaN reports a change every time, even over an existing
// NaN.
bool MaterialModifyRule::setValue(int row, int column, float value) {
    float& e = element(row, column);
    if (e == value)
        return false;
    e = value;
    return true;
}

// Reports a change without comparing, unlike setValue().
bool MaterialModifyRule::setRowFromVector4(int row, engine::Vector4 value) {
    Helper::writeRow(*this, row, value);
    return true;
}

bool MaterialModifyRule::setFromMatrix4x4(const engine::Matrix4x4& value) {
    for (int r = 0; r < 4; ++r)
        Helper::writeRow(*this, r, value.row(r));
    return true;
}

bool MaterialModifyRule::setTransform(engine::Transform* transform) {
    if (m_transform.get() == transform)
        return false;
    m_transform.reset(transform);
    return true;
}

bool MaterialModifyRule::setTexture(std::shared_ptr<engine::Texture> texture) {
    if (m_texture == texture)
        return false;
    m_texture = std::move(texture);
    return true;
}

const MaterialModifyRule::ModifyRule& MaterialModifyRule::getModifyRule(int index) const {
    if (index < 0 || index >= getModifyRuleCount())
        throw std::out_of_range("MaterialModifyRule: rule index out of range");
    return m_modifyBlocks[static_cast<size_t>(index)];
}

// Replaces only the source rule. The rule map holds copies, so the old rule stays in effect until
// a cache with its rule flag set rebuilds the map; RuntimeCache::setModifyRule() sets that flag.
void MaterialModifyRule::setModifyRule(int index, ModifyRule modifyRule) {
    if (index < 0 || index >= getModifyRuleCount())
        throw std::out_of_range("MaterialModifyRule: rule index out of range");
    m_modifyBlocks[static_cast<size_t>(index)] = std::move(modifyRule);
}

engine::Vector3 MaterialModifyRule::getCurrentTransfromLocation() const {
    engine::Transform* t = m_transform.get();
    return t == nullptr ? engine::Vector3::zero() : t->position();
}

// Drops rules that could not be written, so the writers need no index checks of their own. A
// VectorRow rule with index 4 is skipped because its bound is 4, while index 3 is kept. Rules
// under the same key keep their source order.
void MaterialModifyRule::rebuildRuleMap(const std::vector<ModifyRule>& source, RuleMap& target) {
    target.clear();
    for (const ModifyRule& rule : source) {
        ModifyWithRule withRule = ModifyWithRule::loadFrom(rule);
        const int32_t index = rule.m_targetedValue.indexInMode;
        if (withRule.helperRule.writter == nullptr || index < 0 || index >= withRule.helperRule.indexBound)
            continue;
        // All negative slot numbers share key -1. A negative slot without a shader filter is
        // dropped, as it would otherwise apply to every material.
        if (rule.m_filter.materialIndex >= 0)
            target[rule.m_filter.materialIndex].push_back(std::move(withRule));
        else if (rule.m_filter.shaderFilter != nullptr)
            target[-1].push_back(std::move(withRule));
    }
}

void MaterialModifyRule::addFilteredTo(std::span<const std::vector<ModifyWithRule>* const> sourceList,
                                       const engine::Material* material,
                                       std::vector<const ModifyWithRule*>& target) {
    const engine::Shader* shader = material == nullptr ? nullptr : material->shader().get();
    for (const std::vector<ModifyWithRule>* list : sourceList) {
        if (list == nullptr)
            continue;
        for (const ModifyWithRule& rule : *list) {
            // A rule for a fixed slot may also carry a shader filter, and then both must match. A
            // null material has no shader, so only unfiltered rules pass for it.
            const engine::Shader* filter = rule.modifyRule.m_filter.shaderFilter.get();
            if (filter == nullptr || filter == shader)
                target.push_back(&rule);
        }
    }
}

void MaterialModifyRule::RuntimeCache::doUpdate(bool alwaysCacheDirty, IMaterialTarget& materialTarget) {
    UpdateGuard guard;
    MaterialModifyRule& rule = m_source->sourceRule();
    // The map is rebuilt before the early return below, so a pending rule change is taken up even
    // when no values are written.
    if (m_isRuleDirty) {
        rebuildRuleMap(rule.m_modifyBlocks, rule.m_ruleMap);
        m_isRuleDirty = false;
    }
    const engine::Vector3 location = rule.getCurrentTransfromLocation();
    const double dx = double(location.x) - m_lastTransfromLocation.x;
    const double dy = double(location.y) - m_lastTransfromLocation.y;
    const double dz = double(location.z) - m_lastTransfromLocation.z;
    // The threshold equals a distance of 0.00001 from the last recorded position, not from the
    // previous frame, so slow drift adds up. With steps of 0.000004, the third step reaches
    // 0.000012 and triggers a write.
    if (dx * dx + dy * dy + dz * dz >= 1e-10)
        m_lastTransfromLocation = location;
    else if (!m_isValueDirty && !alwaysCacheDirty)
        return;
    // Set before the writing starts, so a mark made by a block or target during the loop is kept
    // for the next update.
    m_isValueDirty = alwaysCacheDirty;

    std::span<const std::shared_ptr<engine::Material>> materials = materialTarget.getMaterials();
    // Every-slot rules come first in the scratch array, so a slot's own rule for the same property
    // is written later and takes precedence.
    s_ruleLists[0] = findList(rule.m_ruleMap, -1);
    for (size_t i = 0; i < materials.size(); ++i) {
        const auto slot = static_cast<int32_t>(i);
        s_ruleLists[1] = findList(rule.m_ruleMap, slot);
        s_filtered.clear();
        addFilteredTo(s_ruleLists, materials[i].get(), s_filtered);
        executeRules(*this, rule, materialTarget, slot, s_filtered);
    }
    // Drops the pointers into this rule set's map, which the next rebuild would leave dangling.
    s_ruleLists = {};
    s_filtered.clear();
}

// All rules of the slot share one loaded block, saved once after the last writer. They run in list
// order, so a later rule overwrites an earlier one that sets the same property.
void MaterialModifyRule::RuntimeCache::executeRules(const RuntimeCache& self, const MaterialModifyRule& sourceRule,
                                                    IMaterialTarget& materialTarget, int32_t materialIndex,
                                                    std::span<const ModifyWithRule* const> source) {
    if (source.empty())
        return;
    IMaterialBlock& block = materialTarget.loadBlock(materialIndex);
    for (const ModifyWithRule* rule : source)
        rule->helperRule.writter(sourceRule, rule->modifyRule.m_targetedValue.indexInMode, block,
                                 rule->modifyRule.m_keyName, self);
    materialTarget.saveBlock(materialIndex, block);
}

void MaterialModifyRule::RuntimeCache::setAllDirty() {
    m_isRuleDirty = true;
    markValueDirty();
}

// The flag is set before the callback, so a source that reacts at once already sees the values as
// dirty.
void MaterialModifyRule::RuntimeCache::markValueDirty() {
    m_isValueDirty = true;
    m_source->onDirtySet();
}

// Marks the values only on a real change, so setting the same number every frame causes no
// rewrite.
bool MaterialModifyRule::RuntimeCache::setValue(int row, int column, float value) {
    const bool changed = m_source->sourceRule().setValue(row, column, value);
    if (changed)
        markValueDirty();
    return changed;
}

bool MaterialModifyRule::RuntimeCache::setTransform(engine::Transform* transform) {
    const bool changed = m_source->sourceRule().setTransform(transform);
    if (changed)
        markValueDirty();
    return changed;
}

bool MaterialModifyRule::RuntimeCache::setTexture(std::shared_ptr<engine::Texture> texture) {
    const bool changed = m_source->sourceRule().setTexture(std::move(texture));
    if (changed)
        markValueDirty();
    return changed;
}

// Marks the values even when the row is unchanged, because the rule set does not compare here.
void MaterialModifyRule::RuntimeCache::setRowFromVector4(int row, engine::Vector4 value) {
    m_source->sourceRule().setRowFromVector4(row, value);
    markValueDirty();
}

void MaterialModifyRule::RuntimeCache::setFromMatrix4x4(const engine::Matrix4x4& value) {
    m_source->sourceRule().setFromMatrix4x4(value);
    markValueDirty();
}

// Both flags are needed: the rule flag has the map rebuilt, and the value flag keeps doUpdate()
// from returning before it writes.
void MaterialModifyRule::RuntimeCache::clearAllModifyRules() {
    m_source->sourceRule().clearAllModifyRules();
    m_isRuleDirty = true;
    markValueDirty();
}

// The flags belong to this cache while the rule set comes from the caller, so sourceRule must be
// the one this cache's source returns, or the wrong map is rebuilt. A bad index throws before
// either flag is set.
void MaterialModifyRule::RuntimeCache::setModifyRule(MaterialModifyRule& sourceRule, int index, ModifyRule modifyRule) {
    sourceRule.setModifyRule(index, std::move(modifyRule));
    m_isRuleDirty = true;
    markValueDirty();
}

void MaterialModifyRule::RuntimeCache::appendModifyRule(MaterialModifyRule& sourceRule, ModifyRule modifyRule) {
    sourceRule.appendModifyRule(std::move(modifyRule));
    m_isRuleDirty = true;
    markValueDirty();
}
