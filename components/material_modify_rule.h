#pragma once

// MaterialModifyRule: a block of animatable values (sixteen floats kept as a 4x4 matrix by rows, a
// transform whose world position can be written, a texture) and the rules that write parts of it
// into named shader properties of the materials a component draws with. A rule names a property,
// the materials it applies to (one material slot, or every slot whose material uses a shader) and
// the part of the block it writes.
//
// MaterialModifyRule::RuntimeCache is the per-component state that decides when to write: when the
// transform moved (squared distance at least 1e-10), when values were marked dirty, or on every
// update for an always-dirty cache. It writes through IMaterialTarget (where materials and blocks
// come from) and IMaterialBlock (where a value goes), which the material modifiers implement.
//
// The scratch lists used while writing are shared by every rule set: main thread only, and an
// update started from inside another (from a block or target) throws std::logic_error.

#include "platform/engine/color.h"
#include "platform/engine/math.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Shader;
class Texture;
} // namespace engine

class MaterialModifyRule {
public:
    class RuntimeCache;

    enum class ValueSpecifyMode : int32_t {
        None = 0,
        ValueRowColumn = 1,
        VectorRow = 2,
        Matrix = 3,
        TransformPosition = 4,
        Texture = 5,
        IntegerRowColumn = 6,
        Color32Row = 7,
        ColorFloatRow = 8,
    };
    static constexpr int kValueSpecifyModeCount = 9;

    struct ValueSpecification {
        ValueSpecifyMode sourceMode = ValueSpecifyMode::None;
        int32_t indexInMode = 0;
        static const ValueSpecification defaulted;
    };

    struct FilterSpecification {
        int32_t materialIndex = 0; // 0 or more: that slot; negative: every slot (needs a shader filter)
        std::shared_ptr<engine::Shader> shaderFilter;
        static const FilterSpecification defaulted;
    };

    class ModifyRule {
    public:
        ModifyRule() = default;
        ModifyRule(std::string keyName, FilterSpecification filter, ValueSpecification targetedValue)
            : m_keyName(std::move(keyName)), m_filter(std::move(filter)), m_targetedValue(targetedValue) {}
        const std::string& keyName() const { return m_keyName; }
        const FilterSpecification& filter() const { return m_filter; }
        const ValueSpecification& targetedValue() const { return m_targetedValue; }

        std::string m_keyName;
        FilterSpecification m_filter;
        ValueSpecification m_targetedValue;
    };

    // Where written values go; slot order as listed.
    class IMaterialBlock {
    public:
        virtual ~IMaterialBlock() = default;
        virtual void setInteger(std::string_view name, int32_t value) = 0;
        virtual void setFloat(std::string_view name, float value) = 0;
        virtual void setVector(std::string_view name, engine::Vector4 value) = 0;
        virtual void setTexture(std::string_view name, const std::shared_ptr<engine::Texture>& value) = 0;
        virtual void setMatrix(std::string_view name, const engine::Matrix4x4& value) = 0;
        virtual void setColor(std::string_view name, engine::Color value) = 0;
    };

    // Where materials and blocks come from; slot order as listed.
    class IMaterialTarget {
    public:
        virtual ~IMaterialTarget() = default;
        // The materials to consider; index = material slot (a slot may be null).
        virtual std::span<const std::shared_ptr<engine::Material>> getMaterials() = 0;
        virtual IMaterialBlock& loadBlock(int32_t materialIndex) = 0;
        virtual bool saveBlock(int32_t materialIndex, IMaterialBlock& block) = 0;
    };

    class Helper {
    public:
        using Writer = void (*)(const MaterialModifyRule& rule, int32_t subIndex, IMaterialBlock& block,
                                std::string_view name, const RuntimeCache& cache);
        struct EnumMethodRule {
            int32_t indexBound = 0;
            Writer writter = nullptr;
            static const EnumMethodRule invalid;
        };
        // The entry of a mode; invalid for None, a negative or a too large mode.
        static const EnumMethodRule& getRule(ValueSpecifyMode specifyMode);

        // Row r as (x, y, z, w); row outside 0..3 throws std::out_of_range.
        static engine::Vector4 readRow(const MaterialModifyRule& rule, int row);
        static void writeRow(MaterialModifyRule& rule, int row, engine::Vector4 value);
        // Column c as (row0, row1, row2, row3).
        static engine::Vector4 readColumn(const MaterialModifyRule& rule, int column);
    };

    class ModifyWithRule {
    public:
        static ModifyWithRule loadFrom(const ModifyRule& modifyRule) {
            return {modifyRule, Helper::getRule(modifyRule.m_targetedValue.sourceMode)};
        }
        ModifyRule modifyRule;
        Helper::EnumMethodRule helperRule;
    };

    using RuleMap = std::map<int32_t, std::vector<ModifyWithRule>>;

    class RuntimeCache {
    public:
        class Source {
        public:
            virtual ~Source() = default;
            virtual MaterialModifyRule& sourceRule() = 0;
            virtual void onDirtySet() = 0;
        };

        explicit RuntimeCache(Source& source) : m_source(&source) {}

        void doUpdate(bool alwaysCacheDirty, IMaterialTarget& materialTarget);
        void setAllDirty();
        void markValueDirty();

        bool setValue(int row, int column, float value);
        bool setTransform(engine::Transform* transform);
        bool setTexture(std::shared_ptr<engine::Texture> texture);
        void setRowFromVector4(int row, engine::Vector4 value);
        void setFromMatrix4x4(const engine::Matrix4x4& value);
        void clearAllModifyRules();
        void setModifyRule(MaterialModifyRule& sourceRule, int index, ModifyRule modifyRule);
        void appendModifyRule(MaterialModifyRule& sourceRule, ModifyRule modifyRule);

        // Writes the rules of one slot (nothing, no block loaded, for an empty list).
        static void executeRules(const RuntimeCache& self, const MaterialModifyRule& sourceRule,
                                 IMaterialTarget& materialTarget, int32_t materialIndex,
                                 std::span<const ModifyWithRule* const> source);

        engine::Vector3 lastTransfromLocation() const { return m_lastTransfromLocation; }
        bool isValueDirty() const { return m_isValueDirty; }
        bool isRuleDirty() const { return m_isRuleDirty; }

    private:
        Source* m_source;
        bool m_isValueDirty = true;
        bool m_isRuleDirty = true;
        engine::Vector3 m_lastTransfromLocation{};
    };

    engine::Transform* getTransform() const { return m_transform.get(); }
    const std::shared_ptr<engine::Texture>& getTexture() const { return m_texture; }

    // Row and column outside 0..3 throw std::out_of_range (a column: "Invalid Vector4 index!").
    float getValue(int row, int column) const;
    float getValue(int index) const { return getValue(index / 4, index % 4); }
    engine::Vector4 asVector4Row(int row) const { return Helper::readRow(*this, row); }
    engine::Matrix4x4 asMatrix4x4() const;

    // Writes when the value differs (exact comparison); returns whether it did.
    bool setValue(int row, int column, float value);
    bool setRowFromVector4(int row, engine::Vector4 value);
    bool setFromMatrix4x4(const engine::Matrix4x4& value);
    // Stores the reference when it is another object; returns whether it changed.
    bool setTransform(engine::Transform* transform);
    bool setTexture(std::shared_ptr<engine::Texture> texture);

    int getModifyRuleCount() const { return static_cast<int>(m_modifyBlocks.size()); }
    // index outside the rules throws std::out_of_range.
    const ModifyRule& getModifyRule(int index) const;
    void clearAllModifyRules() { m_modifyBlocks.clear(); }
    void setModifyRule(int index, ModifyRule modifyRule);
    void appendModifyRule(ModifyRule modifyRule) { m_modifyBlocks.push_back(std::move(modifyRule)); }

    // The world position of the transform, or zero without one.
    engine::Vector3 getCurrentTransfromLocation() const;

    static void rebuildRuleMap(const std::vector<ModifyRule>& source, RuleMap& target);
    // Appends, from each present list in order, the rules whose shader filter is null or material's
    // shader.
    static void addFilteredTo(std::span<const std::vector<ModifyWithRule>* const> sourceList,
                              const engine::Material* material, std::vector<const ModifyWithRule*>& target);

    const RuleMap& ruleMap() const { return m_ruleMap; }

    // Serialised fields (animations write the sixteen values directly).
    std::vector<ModifyRule> m_modifyBlocks;
    engine::WeakRef<engine::Transform> m_transform;
    std::shared_ptr<engine::Texture> m_texture;
    float m_row0x = 1, m_row0y = 0, m_row0z = 0, m_row0w = 0;
    float m_row1x = 0, m_row1y = 1, m_row1z = 0, m_row1w = 0;
    float m_row2x = 0, m_row2y = 0, m_row2z = 1, m_row2w = 0;
    float m_row3x = 0, m_row3y = 0, m_row3z = 0, m_row3w = 1;

private:
    float& element(int row, int column);
    RuleMap m_ruleMap; // rebuilt at run time, never stored
};
