/*
 * Tests how a 4 x 4 block of floats and its list of modify rules become property writes on
 * materials. RecordingTarget lists the materials and records what reaches their blocks; Owner
 * lends the rule set to a RuntimeCache and counts its dirty notices. Data goes from the rule set
 * through doUpdate to loadBlock, the typed setters and saveBlock, and the tests compare the
 * recorded writes. Whether an update writes depends on flags kept between calls, so the sequence
 * of updates within a test matters.
 */
#include "components/material_modify_rule.h"

#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace engine;
using Rule = MaterialModifyRule;
using Mode = Rule::ValueSpecifyMode;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One write into a block: slot, call kind, property name and value.
struct Write {
    int slot;
    std::string kind;
    std::string name;
    using Value = std::variant<int32_t, float, Vector4, Matrix4x4, Color, const Texture*>;
    // The type held counts in comparisons: an int32_t 1 differs from a float 1. A texture is a raw
    // pointer, compared by identity and not kept alive.
    Value value;
};

// Serves as target and block at once: loadBlock hands back this same object, so setters called on
// the block record the slot loaded last.
class RecordingTarget : public Rule::IMaterialTarget, public Rule::IMaterialBlock {
public:
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<Write> writes;
    std::vector<std::string> calls;
    int slot = -1;

    std::span<const std::shared_ptr<Material>> getMaterials() override { return materials; }
    IMaterialBlock& loadBlock(int32_t i) override {
        slot = i;
        calls.push_back("load " + std::to_string(i));
        return *this;
    }
    bool saveBlock(int32_t i, IMaterialBlock&) override {
        calls.push_back("save " + std::to_string(i));
        return true;
    }
    void setInteger(std::string_view n, int32_t v) override { writes.push_back({slot, "int", std::string(n), v}); }
    void setFloat(std::string_view n, float v) override { writes.push_back({slot, "float", std::string(n), v}); }
    void setVector(std::string_view n, Vector4 v) override { writes.push_back({slot, "vector", std::string(n), v}); }
    void setTexture(std::string_view n, const std::shared_ptr<Texture>& v) override {
        writes.push_back({slot, "texture", std::string(n), v.get()});
    }
    void setMatrix(std::string_view n, const Matrix4x4& v) override { writes.push_back({slot, "matrix", std::string(n), v}); }
    void setColor(std::string_view n, Color v) override { writes.push_back({slot, "color", std::string(n), v}); }
};

// Tests change rule directly, past the cache, or through the cache's setters, which are what
// dirtyCalls counts.
class Owner : public Rule::RuntimeCache::Source {
public:
    Rule rule;
    int dirtyCalls = 0;
    Rule& sourceRule() override { return rule; }
    void onDirtySet() override { ++dirtyCalls; }
};

// The meaning of index depends on the mode: 2 is a row for VectorRow, while ValueRowColumn counts
// row by row, so 5 is row 1, column 1.
Rule::ModifyRule makeRule(std::string name, Mode mode, int index, int slot = 0, std::shared_ptr<Shader> shader = nullptr) {
    return Rule::ModifyRule(std::move(name), Rule::FilterSpecification{slot, std::move(shader)},
                            Rule::ValueSpecification{mode, index});
}

class MaterialModifyRuleTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        shaderA = std::make_shared<Shader>("A", 1, true);
        shaderB = std::make_shared<Shader>("B", 1, true);
        target.materials = {Material::create(shaderA), Material::create(shaderB)};
    }
    void update(bool always = false) {
        target.writes.clear();
        target.calls.clear();
        cache.doUpdate(always, target);
    }
    std::shared_ptr<Shader> shaderA, shaderB;
    RecordingTarget target;
    Owner owner;
    // Declared after owner, because members are built in declaration order and the cache takes the
    // owner in its constructor.
    Rule::RuntimeCache cache{owner};
};

// Flat index 5 lies on the diagonal (row 1, column 1) and 4 beside it (row 1, column 0). Both
// flags start set, which is why a first update writes without any change.
TEST_F(MaterialModifyRuleTest, NewRuleSetIsTheIdentity) {
    EXPECT_EQ(owner.rule.asMatrix4x4(), Matrix4x4::identity());
    EXPECT_EQ(owner.rule.getValue(5), 1.0f);
    EXPECT_EQ(owner.rule.getValue(4), 0.0f);
    EXPECT_TRUE(cache.isValueDirty());
    EXPECT_TRUE(cache.isRuleDirty());
}

bool operator==(const Write& a, const Write& b) {
    return a.slot == b.slot && a.kind == b.kind && a.name == b.name && a.value == b.value;
}
void PrintTo(const Write& w, std::ostream* os) { *os << w.slot << " " << w.kind << " " << w.name; }

// A rule that cannot be carried out writes nothing instead of failing: index 16 lies past row 3,
// column 3 (15), and two materials leave slot 2 without one. Slot -1 without a shader filter
// writes nothing either, unlike slot -1 with one in the ordering test below.
TEST_F(MaterialModifyRuleTest, WritersFollowTheirModes) {
    struct Case {
        const char* label;
        Rule::ModifyRule rule;
        std::vector<Write> expected;
    };
    std::vector<Case> cases = {
        {"matrix of a new set", makeRule("m", Mode::Matrix, 0), {{0, "matrix", "m", Matrix4x4::identity()}}},
        {"value 5", makeRule("v", Mode::ValueRowColumn, 5), {{0, "float", "v", 1.0f}}},
        {"value 4", makeRule("v", Mode::ValueRowColumn, 4), {{0, "float", "v", 0.0f}}},
        {"value 15", makeRule("v", Mode::ValueRowColumn, 15), {{0, "float", "v", 1.0f}}},
        {"value 16", makeRule("v", Mode::ValueRowColumn, 16), {}},
        {"value -1", makeRule("v", Mode::ValueRowColumn, -1), {}},
        {"row 2", makeRule("r", Mode::VectorRow, 2), {{0, "vector", "r", Vector4(0, 0, 1, 0)}}},
        {"row 4", makeRule("r", Mode::VectorRow, 4), {}},
        {"mode None", makeRule("n", Mode::None, 0), {}},
        {"unknown mode", makeRule("n", static_cast<Mode>(9), 0), {}},
        {"negative mode", makeRule("n", static_cast<Mode>(-1), 0), {}},
        {"matrix index 1", makeRule("m", Mode::Matrix, 1), {}},
        {"position without transform", makeRule("p", Mode::TransformPosition, 0), {}},
        {"texture without texture", makeRule("t", Mode::Texture, 0), {}},
        {"slot 1", makeRule("v", Mode::ValueRowColumn, 0, 1), {{1, "float", "v", 1.0f}}},
        {"slot 2 of two", makeRule("v", Mode::ValueRowColumn, 0, 2), {}},
        {"every slot without filter", makeRule("v", Mode::ValueRowColumn, 0, -1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new cache starts dirty, so doUpdate(false) is enough to write, and no rule remains
        // from the case before.
        Owner o;
        Rule::RuntimeCache cacheOf(o);
        o.rule.appendModifyRule(c.rule);
        target.writes.clear();
        cacheOf.doUpdate(false, target);
        EXPECT_EQ(target.writes, c.expected);
    }
}

// Color32Row divides the row by 255, so 128 becomes about 0.502, while ColorFloatRow passes the
// numbers on unchanged. Index 8 is row 2, column 0, whose -0.5 becomes -1: the conversion rounds
// down, not toward zero.
TEST_F(MaterialModifyRuleTest, RowsAsColoursAndIntegers) {
    owner.rule.setRowFromVector4(1, {255, 128, 0, 255});
    owner.rule.setValue(2, 0, -0.5f);
    owner.rule.appendModifyRule(makeRule("c32", Mode::Color32Row, 1));
    owner.rule.appendModifyRule(makeRule("cf", Mode::ColorFloatRow, 1));
    owner.rule.appendModifyRule(makeRule("i", Mode::IntegerRowColumn, 8));
    update();
    ASSERT_EQ(target.writes.size(), 3u);
    EXPECT_EQ(target.writes[0].value, Write::Value(Color(1, 128.0f / 255.0f, 0, 1)));
    EXPECT_EQ(target.writes[1].value, Write::Value(Color(255, 128, 0, 255)));
    EXPECT_EQ(target.writes[2].value, Write::Value(int32_t{-1}));
}

// Values beyond int32_t stop at its limits and NaN gives 0, since a plain cast of either would be
// undefined in C++.
TEST_F(MaterialModifyRuleTest, IntegerRowColumnSaturates) {
    const std::pair<float, int32_t> cases[] = {
        {kNaN, 0}, {1e30f, std::numeric_limits<int32_t>::max()}, {-1e30f, std::numeric_limits<int32_t>::min()},
        {2.9f, 2}, {-0.5f, -1}};
    owner.rule.appendModifyRule(makeRule("i", Mode::IntegerRowColumn, 3));
    for (auto [value, expected] : cases) {
        SCOPED_TRACE(value);
        owner.rule.m_row0w = value; // as animation writes it
        // Assigning the field sets no flag, so the update is forced.
        update(true);
        ASSERT_EQ(target.writes.size(), 1u);
        EXPECT_EQ(target.writes[0].value, Write::Value(expected));
    }
}

// Rules with a shader filter are written before those naming just a slot, whatever the append
// order: "every" was appended second and comes first. Its slot -1 with shader B matches slot 1
// alone. Both "own" rules are kept, and the one appended later is written last.
TEST_F(MaterialModifyRuleTest, ShaderFilteredRulesComeFirstAndLaterRulesFollow) {
    owner.rule.appendModifyRule(makeRule("own", Mode::ValueRowColumn, 0, 1));
    owner.rule.appendModifyRule(makeRule("every", Mode::ValueRowColumn, 1, -1, shaderB));
    owner.rule.appendModifyRule(makeRule("filtered", Mode::ValueRowColumn, 0, 0, shaderB));
    owner.rule.appendModifyRule(makeRule("own", Mode::ValueRowColumn, 5, 1));
    update();
    // Slot 0 (shader A) has only a rule filtered to B: no block is loaded for it.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"load 1", "save 1"}));
    EXPECT_EQ(target.writes, (std::vector<Write>{{1, "float", "every", 0.0f},
                                                 {1, "float", "own", 1.0f},
                                                 {1, "float", "own", 1.0f}}));
}

// Follows the flag through a run of updates. The first writes because a new cache is dirty, and
// clears the flag; update(true) writes and leaves it set, so one more plain update writes before
// the next finds nothing.
TEST_F(MaterialModifyRuleTest, WritesOnlyWhenDirtyMovedOrAlwaysDirty) {
    Node& node = Node::create("t");
    owner.rule.setTransform(&node.transform());
    owner.rule.appendModifyRule(makeRule("p", Mode::TransformPosition, 0));
    update();
    EXPECT_EQ(target.writes.size(), 1u);
    update();
    EXPECT_TRUE(target.writes.empty());
    update(true);
    EXPECT_EQ(target.writes.size(), 1u);
    update(true);
    EXPECT_EQ(target.writes.size(), 1u) << "an always-dirty cache stays dirty";
    update();
    EXPECT_EQ(target.writes.size(), 1u) << "the last always-dirty update left the flag set";
    update();
    EXPECT_TRUE(target.writes.empty());

    node.transform().setPosition({0.000009f, 0, 0});
    update();
    EXPECT_TRUE(target.writes.empty()) << "a move under 1e-5";
    node.transform().setPosition({1, 2, 3});
    update();
    ASSERT_EQ(target.writes.size(), 1u);
    EXPECT_EQ(target.writes[0].value, Write::Value(Vector4(1, 2, 3, 0)));
    EXPECT_EQ(cache.lastTransfromLocation(), Vector3(1, 2, 3));

    owner.rule.m_row0x = 7; // animation writes do not mark
    update();
    EXPECT_TRUE(target.writes.empty());
    // The one rule here writes the transform's position, so this write shows the effect of the
    // flag and not the new 7.
    cache.markValueDirty();
    update();
    EXPECT_EQ(target.writes.size(), 1u);
}

// Setting what is already there (1 at row 0, column 0 of the identity, or the same texture
// pointer) returns false and gives no notice. Appending a rule through the cache gives one as
// well, hence the third count.
TEST_F(MaterialModifyRuleTest, CacheSettersMarkOnlyOnChange) {
    EXPECT_FALSE(cache.setValue(0, 0, 1.0f));
    EXPECT_EQ(owner.dirtyCalls, 0);
    EXPECT_TRUE(cache.setValue(0, 0, 2.0f));
    EXPECT_EQ(owner.dirtyCalls, 1);
    auto texture = Texture2D::create(2, 2);
    EXPECT_TRUE(cache.setTexture(texture));
    EXPECT_FALSE(cache.setTexture(texture));
    EXPECT_EQ(owner.dirtyCalls, 2);
    update();
    cache.appendModifyRule(owner.rule, makeRule("t", Mode::Texture, 0));
    EXPECT_TRUE(cache.isRuleDirty());
    EXPECT_EQ(owner.dirtyCalls, 3);
    update();
    ASSERT_EQ(target.writes.size(), 1u);
    EXPECT_EQ(target.writes[0].value, Write::Value(static_cast<const Texture*>(texture.get())));
    cache.setModifyRule(owner.rule, 0, makeRule("v", Mode::ValueRowColumn, 0));
    update();
    EXPECT_EQ(target.writes, (std::vector<Write>{{0, "float", "v", 2.0f}}));
    cache.clearAllModifyRules();
    update();
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(owner.rule.getModifyRuleCount(), 0);
}

// Direct access throws on a bad index, where an update with such a rule just writes nothing. With
// no rules appended the count is 0, so rule index 0 is already out of range.
TEST_F(MaterialModifyRuleTest, IndicesOutsideTheBlockFail) {
    EXPECT_THROW(owner.rule.getValue(4, 0), std::out_of_range);
    EXPECT_THROW(owner.rule.getValue(-1, 0), std::out_of_range);
    EXPECT_THROW(owner.rule.setValue(4, 0, 1.0f), std::out_of_range);
    EXPECT_THROW(owner.rule.asVector4Row(4), std::out_of_range);
    for (int column : {-1, 4}) {
        try {
            owner.rule.getValue(0, column);
            ADD_FAILURE() << "no failure";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Invalid Vector4 index!");
        }
    }
    EXPECT_THROW(owner.rule.setValue(1, 4, 1.0f), std::out_of_range);
    EXPECT_THROW(owner.rule.getValue(16), std::out_of_range);
    EXPECT_THROW(owner.rule.getModifyRule(owner.rule.getModifyRuleCount()), std::out_of_range);
    EXPECT_THROW(owner.rule.getModifyRule(-1), std::out_of_range);
    EXPECT_THROW(owner.rule.setModifyRule(owner.rule.getModifyRuleCount(), makeRule("x", Mode::VectorRow, 0)),
                 std::out_of_range);
    // A mode without a writer, or one outside the enum, still yields an entry; an index bound of 0
    // leaves no index valid.
    EXPECT_EQ(Rule::Helper::getRule(Mode::None).writter, nullptr);
    EXPECT_EQ(Rule::Helper::getRule(static_cast<Mode>(100)).indexBound, 0);
    EXPECT_EQ(Rule::Helper::readColumn(owner.rule, 2), Vector4(0, 0, 1, 0));
}

// Calls doUpdate again while the outer one is loading a block. The logic_error passes up through
// the outer call to the test, so the cache's guard has to be released on the exception path too.
TEST_F(MaterialModifyRuleTest, UpdateFromInsideAnUpdateIsRefused) {
    struct Reentrant : RecordingTarget {
        Rule::RuntimeCache* cache = nullptr;
        IMaterialBlock& loadBlock(int32_t i) override {
            cache->doUpdate(true, *this);
            return RecordingTarget::loadBlock(i);
        }
    } reentrant;
    reentrant.materials = target.materials;
    reentrant.cache = &cache;
    owner.rule.appendModifyRule(makeRule("v", Mode::ValueRowColumn, 0));
    EXPECT_THROW(cache.doUpdate(true, reentrant), std::logic_error);
    update(true);
    EXPECT_EQ(target.writes.size(), 1u) << "the guard is released after the failure";
}

} // namespace
