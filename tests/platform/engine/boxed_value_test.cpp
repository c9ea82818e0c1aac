/*
 * These tests pin down how a value of any supported type is boxed, compared, unboxed and printed.
 * Small enums, an interface and a component are registered with the type system first, so that
 * boxes can carry their types. The rule behind most cases is that a box keeps its exact type:
 * equality and unboxing do not convert between numbers or enums. Object references are looser,
 * since they can be read as a base or an interface, and they outlive their object without
 * dangling.
 */
#include "platform/engine/boxed_value.h"

#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace boxtest {

enum class Side { Left = 1, Right = 2 };
// Shares the name Left and the number 1 with Side, so only the type can tell the two apart.
enum class Other { Left = 1 };

class ITouchable {
    ENGINE_INTERFACE(ITouchable)
public:
    virtual ~ITouchable() = default;
};
class Pad : public engine::Behaviour, public ITouchable {
    ENGINE_OBJECT(Pad)
};

} // namespace boxtest

// Registered outside the namespace, with qualified names. The strings given here are the full
// names that the tests look up and compare.
ENGINE_DECLARE_ENUM(boxtest::Side)
ENGINE_DECLARE_ENUM(boxtest::Other)
ENGINE_DEFINE_ENUM(boxtest::Side, "boxtest.Side", {{"Left", 1}, {"Right", 2}})
ENGINE_DEFINE_ENUM(boxtest::Other, "boxtest.Other", {{"Left", 1}})
ENGINE_DEFINE_TYPE(boxtest::ITouchable, {.fullName = "boxtest.ITouchable", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(boxtest::Pad, {.fullName = "boxtest.Pad",
                                  .base = &engine::Behaviour::staticType,
                                  .interfaces = {&boxtest::ITouchable::staticType}})

namespace {

using namespace engine;
using namespace boxtest;
using enginetest::EngineTest;
using BoxedValueTest = EngineTest;

TEST(BoxedValue, BuiltinTypes) {
    struct Row {
        BoxedValue box;
        const char* fullName;
        bool valueType;
    };
    const Row rows[] = {
        {true, "System.Boolean", true},         {int32_t(1), "System.Int32", true},
        {int64_t(1), "System.Int64", true},     {uint32_t(1), "System.UInt32", true},
        {1.0f, "System.Single", true},          {1.0, "System.Double", true},
        {"text", "System.String", false},       {StringList{"a"}, "System.String[]", false},
        {Vector3(), "engine.Vector3", true},    {Color32(), "engine.Color32", true},
        {Side::Right, "boxtest.Side", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fullName);
        ASSERT_NE(row.box.type(), nullptr);
        EXPECT_EQ(row.box.type()->fullName(), row.fullName);
        EXPECT_EQ(row.box.type()->isValueType(), row.valueType);
        // Compares addresses: looking a type up by name must give the same Type object that the
        // box holds.
        EXPECT_EQ(Type::find(row.fullName), row.box.type());
    }
    EXPECT_EQ(typeOf<float>().name(), "Single");
    EXPECT_EQ(BoxedValue().type(), nullptr);
    // A null character pointer becomes a null box, not an empty text; an optional holding "" stays
    // a text.
    EXPECT_EQ(BoxedValue(static_cast<const char*>(nullptr)).kind(), BoxedValue::Kind::Null);
    EXPECT_EQ(BoxedValue(std::optional<std::string>()).kind(), BoxedValue::Kind::Null);
    EXPECT_EQ(BoxedValue(std::optional<std::string>("")).as<std::string>(), "");
}

TEST(BoxedValue, SameObjectOrEqualByValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        BoxedValue a, b;
        bool equal;
    };
    // Operands of different types are unequal even when their numbers match, as with 3 and 3.0f.
    // NaN equals itself here, unlike in plain C++, yet 0.0f and -0.0f are equal, so this is not a
    // bitwise comparison. The vector 3.000001f is a distinct float close to 3, which rules out any
    // tolerance.
    const Row rows[] = {
        {"equal ints", 3, 3, true},
        {"int and float", 3, 3.0f, false},
        {"int and long", int32_t(3), int64_t(3), false},
        {"NaN equals NaN", nan, nan, true},
        {"equal doubles", 2.5, 2.5, true},
        {"different doubles", 2.5, 2.25, false},
        {"NaN doubles", double(nan), double(nan), true},
        {"zero signs", 0.0f, -0.0f, true},
        {"vectors exact", Vector3(1, 2, 3), Vector3(1, 2, 3), true},
        {"vectors differ below tolerance", Vector3(1, 2, 3), Vector3(1, 2, 3.000001f), false},
        {"texts", "a", "a", true},
        {"null and empty text", nullptr, "", false},
        {"nulls", nullptr, nullptr, true},
        {"same enum", Side::Left, Side::Left, true},
        {"enums of two types", Side::Left, Other::Left, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a == row.b, row.equal);
    }
}

// The fixture has its own suite name because GoogleTest does not allow TEST and TEST_F to share
// one.
TEST_F(BoxedValueTest, CheckedUnboxing) {
    Pad* pad = Node::create("pad").addComponent<Pad>();
    Node* plain = &Node::create("plain");
    const BoxedValue padBox(pad);

    EXPECT_EQ(BoxedValue(5).as<int32_t>(), 5);
    EXPECT_THROW(BoxedValue(5).as<float>(), InvalidCastError);
    // Even a widening that could lose nothing, from 32 to 64 bits, is refused.
    EXPECT_THROW(BoxedValue(5).as<int64_t>(), InvalidCastError);
    EXPECT_THROW(BoxedValue().as<std::string>(), InvalidCastError);
    // A null box can be read only as a type that has an empty state, here an optional or a
    // pointer; a plain string throws.
    EXPECT_EQ(BoxedValue().as<std::optional<std::string>>(), std::nullopt);
    EXPECT_EQ(BoxedValue().as<Node*>(), nullptr);
    EXPECT_EQ(BoxedValue(Side::Right).as<Side>(), Side::Right);
    EXPECT_THROW(BoxedValue(Side::Left).as<Other>(), InvalidCastError);
    EXPECT_THROW(BoxedValue(1).as<Side>(), InvalidCastError);
    EXPECT_EQ(BoxedValue(Side::Right).enumValue(), 2);
    EXPECT_EQ(BoxedValue::fromEnum(typeOf<Side>(), 1).as<Side>(), Side::Left);
    EXPECT_THROW(BoxedValue::fromEnum(typeOf<int32_t>(), 1), InvalidCastError);

    // Object references: the class, a base or an interface.
    EXPECT_EQ(padBox.type(), &Pad::staticType());
    EXPECT_EQ(padBox.as<Pad*>(), pad);
    EXPECT_EQ(padBox.as<Behaviour*>(), pad);
    // The cast matters: Pad has two bases, so its ITouchable part can lie at a different address
    // than the Pad itself, and unboxing must return the adjusted pointer.
    EXPECT_EQ(padBox.as<ITouchable*>(), static_cast<ITouchable*>(pad));
    EXPECT_THROW(padBox.as<Node*>(), InvalidCastError);
    EXPECT_THROW(BoxedValue(plain).as<ITouchable*>(), InvalidCastError);
    // Reports a mismatch as an empty optional where as would throw.
    EXPECT_FALSE(padBox.tryAs<Node*>().has_value());
    EXPECT_TRUE(padBox == BoxedValue(pad));
    EXPECT_FALSE(padBox == BoxedValue(plain));

    // A destroyed object keeps its class; it reads as null.
    Object::destroyImmediate(&pad->node());
    EXPECT_EQ(padBox.type(), &Pad::staticType());
    EXPECT_EQ(padBox.object(), nullptr);
    EXPECT_EQ(padBox.as<Pad*>(), nullptr);
    // isNull tells whether the box was made from null, not whether its object still lives. To
    // learn the latter, check object().
    EXPECT_FALSE(padBox.isNull());
    EXPECT_EQ(padBox.toString(), "Pad (destroyed)");
}

TEST(BoxedValue, ReadableForms) {
    EXPECT_EQ(BoxedValue(42).toString(), "42");
    EXPECT_EQ(BoxedValue(0.5f).toString(), "0.5");
    EXPECT_EQ(BoxedValue(true).toString(), "true");
    EXPECT_EQ(BoxedValue(false).toString(), "false");
    // The quotes keep the text "null" apart from a null box.
    EXPECT_EQ(BoxedValue("x").toString(), "\"x\"");
    EXPECT_EQ(BoxedValue().toString(), "null");
    EXPECT_EQ(BoxedValue(Side::Right).toString(), "Side.Right");
    // fromEnum accepts a number without a name, and printing falls back to the number itself.
    EXPECT_EQ(BoxedValue::fromEnum(typeOf<Side>(), 7).toString(), "Side(7)");
    EXPECT_EQ(typeOf<Side>().findExtension<EnumNames>()->nameOf(1), "Left");
}

} // namespace
