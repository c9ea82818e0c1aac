/*
 * Checks setters that write a target only when the new value differs, and then either run an
 * action or return true. Both kinds of setter go through the same tables, each starting from its
 * own copy of the row's target, so that they must agree on what counts as a change. Plain values
 * are compared exactly, shared objects by identity and strings by their characters.
 */
#include "util/modify_setters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using engine::Color;
using engine::Vector2;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One case: assigning value over target, with changes telling whether that must count as a
// modification.
template <typename T>
struct ValueRow {
    const char* name;
    T target;
    T value;
    bool changes;
};

template <typename T>
void checkValueTable(std::initializer_list<ValueRow<T>> rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        T target = row.target;
        int modified = 0;
        bool sawNewValue = false;
        // The action counts its calls and looks at target while it runs. That catches an action
        // called before the write, which the final value alone would not show. In rows without a
        // change it never runs, so sawNewValue stays false.
        SystemUtility::ModifyValueTo<T>(row.value, [&] {
            ++modified;
            sawNewValue = SystemUtility::ValueEquality<T>::equal(target, row.value);
        }, target);
        EXPECT_EQ(modified, row.changes ? 1 : 0);
        EXPECT_EQ(sawNewValue, row.changes) << "onModified runs after the write";

        T other = row.target;
        EXPECT_EQ(SystemUtility::SetValueTo<T>(row.value, other), row.changes);
        // Uses ValueEquality because a plain == would fail the NaN rows even when the right value
        // is stored.
        EXPECT_TRUE(SystemUtility::ValueEquality<T>::equal(other, row.changes ? row.value : row.target));
    }
}

TEST(ModifyValueTo, FloatEqualityTable) {
    // NaN equals NaN here, unlike with ==; otherwise assigning NaN repeatedly would report a
    // change each time. The two zeros are equal, so the sign of a zero alone is not reported as a
    // change.
    checkValueTable<float>({
        {"same value", 0.5f, 0.5f, false},
        {"different value", 0.25f, 0.5f, true},
        {"+0 over -0", -0.0f, 0.0f, false},
        {"NaN over NaN", kNaN, kNaN, false},
        {"NaN over a number", 1.0f, kNaN, true},
        {"number over NaN", kNaN, 1.0f, true},
        {"smallest difference", 1.0f, std::nextafter(1.0f, 2.0f), true},
    });
}

TEST(ModifyValueTo, VectorAndColourEqualityIsExact) {
    // Equality has no tolerance, so a difference in the last digits still reaches the target and
    // runs the action.
    checkValueTable<Vector2>({
        {"same vector", {1, 2}, {1, 2}, false},
        {"within the engine's tolerance still differs", {1, 2.000001f}, {1, 2}, true},
        {"signed zeros", {-0.0f, 0}, {0, -0.0f}, false},
        {"NaN components", {kNaN, 1}, {kNaN, 1}, false},
    });
    checkValueTable<Color>({
        {"same colour", {1, 0, 0, 1}, {1, 0, 0, 1}, false},
        {"alpha differs slightly", {1, 0, 0, 1}, {1, 0, 0, 0.9999999f}, true},
    });
}

TEST(ModifyValueTo, EnumsAndStructuresUseTheirOwnEquality) {
    enum class Mode { A, B };
    // Has no special treatment in the setters: the defaulted operator== compares min and max and
    // decides whether the range changed.
    struct Range {
        float min, max;
        bool operator==(const Range&) const = default;
    };
    checkValueTable<Mode>({{"same mode", Mode::A, Mode::A, false}, {"other mode", Mode::A, Mode::B, true}});
    checkValueTable<Range>({{"same range", {0, 1}, {0, 1}, false}, {"other range", {0, 1}, {0, 2}, true}});
}

TEST(ModifyValueTo, RequiresTheAction) {
    float target = 1;
    std::function<void()> none;
    // An empty action is refused before the write, even though 2 differs from 1, so target keeps
    // its old value.
    EXPECT_THROW(SystemUtility::ModifyValueTo<float>(2, none, target), std::invalid_argument);
    EXPECT_EQ(target, 1);
}

// Has no content, so two instances can only be told apart by their address.
struct Sprite {};

TEST(ModifyClassTo, ReferenceTable) {
    auto x = std::make_shared<Sprite>();
    auto y = std::make_shared<Sprite>();
    struct Row {
        const char* name;
        std::shared_ptr<Sprite> target;
        std::shared_ptr<Sprite> value;
        bool changes;
    };
    // Null is a value like any other: it replaces an object and counts as a change, but null over
    // null does nothing.
    const Row rows[] = {
        {"null over null", nullptr, nullptr, false},
        {"object over null", nullptr, x, true},
        {"same object", x, x, false},
        {"other object", x, y, true},
        {"null over an object clears it", x, nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto target = row.target;
        int modified = 0;
        SystemUtility::ModifyClassTo(row.value, [&] { ++modified; }, target);
        EXPECT_EQ(modified, row.changes ? 1 : 0);
        EXPECT_EQ(target, row.changes ? row.value : row.target);
        auto other = row.target;
        EXPECT_EQ(SystemUtility::SetClassTo(row.value, other), row.changes);
        EXPECT_EQ(other, target);
    }
}

TEST(ModifyClassTo, TextsCompareByCharacters) {
    std::string path = "models/hero.bytes";
    int modified = 0;
    // Joined at run time to get a separate string with equal characters, which must not count as a
    // change.
    std::string sameCharacters = std::string("models/") + "hero.bytes";
    SystemUtility::ModifyClassTo(sameCharacters, [&] { ++modified; }, path);
    EXPECT_EQ(modified, 0);

    std::optional<std::string> optionalPath = "a";
    const std::optional<std::string> cleared;
    // An empty optional over a filled one clears it and runs the action. The counter was still 0
    // after the first part, so 1 means exactly this call.
    SystemUtility::ModifyClassTo(cleared, [&] { ++modified; }, optionalPath);
    EXPECT_EQ(modified, 1);
    EXPECT_FALSE(optionalPath.has_value());
}

} // namespace
