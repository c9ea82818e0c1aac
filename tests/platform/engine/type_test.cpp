/*
 * Builds a small family of interfaces and components, registers it with the engine's run-time type
 * system, and queries the result. The class declarations give the C++ side of the family and the
 * definitions below repeat its bases and interfaces for the registry, so the two must agree. The
 * tests then look at names, inheritance, lookup by full name, data attached to a type, and finding
 * components on a node by type.
 */
#include "platform/engine/type.h"

#include "platform/engine/node.h"

#include <gtest/gtest.h>

namespace typetest {

class IShape {
    ENGINE_INTERFACE(IShape)
public:
    virtual ~IShape() = default;
};
class IRound {
    ENGINE_INTERFACE(IRound)
public:
    virtual ~IRound() = default;
};
// An interface that extends another.
class IFilled : public IShape {
    ENGINE_INTERFACE(IFilled)
};
// Only IFilled is listed, here and in the definition, so IShape has to arrive through it.
class Disc : public engine::Behaviour, public IFilled {
    ENGINE_OBJECT(Disc)
};
class Shape : public engine::Behaviour, public IShape {
    ENGINE_OBJECT(Shape)
};
// Gets IShape from its base and adds IRound, which lets the tests tell inherited interfaces from
// own ones.
class Circle : public Shape, public IRound {
    ENGINE_OBJECT(Circle)
};

// Data to attach to a Type object; the count shows whether a later request returns the same
// instance or a fresh one.
struct Members : engine::TypeExtension {
    int count = 0;
};

} // namespace typetest

// Bases and interfaces are given as the addresses of staticType functions, not as Type objects, so
// an entry can name a type without needing its object at that point. The definitions stand at
// global scope and so use qualified names.
ENGINE_DEFINE_TYPE(typetest::IShape, {.fullName = "typetest.IShape", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(typetest::IRound, {.fullName = "typetest.IRound", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(typetest::IFilled, {.fullName = "typetest.IFilled",
                                       .interfaces = {&typetest::IShape::staticType},
                                       .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(typetest::Disc, {.fullName = "typetest.Disc",
                                    .base = &engine::Behaviour::staticType,
                                    .interfaces = {&typetest::IFilled::staticType}})
ENGINE_DEFINE_TYPE(typetest::Shape, {.fullName = "typetest.Shape",
                                     .moduleName = "shapes",
                                     .base = &engine::Behaviour::staticType,
                                     .interfaces = {&typetest::IShape::staticType}})
ENGINE_DEFINE_TYPE(typetest::Circle, {.fullName = "typetest.Circle",
                                      .base = &typetest::Shape::staticType,
                                      .interfaces = {&typetest::IRound::staticType}})

namespace {

using namespace engine;
using namespace typetest;

TEST(Type, NamesAndShape) {
    const Type& circle = Circle::staticType();
    EXPECT_EQ(circle.name(), "Circle");
    EXPECT_EQ(circle.fullName(), "typetest.Circle");
    // The base, Shape, names the module "shapes", but a module is not inherited: a type that gives
    // none gets the default.
    EXPECT_EQ(circle.moduleName(), Type::kDefaultModule);
    EXPECT_EQ(Shape::staticType().moduleName(), "shapes");
    EXPECT_EQ(circle.base(), &Shape::staticType());
    ASSERT_EQ(circle.interfaces().size(), 2u); // inherited first
    EXPECT_EQ(circle.interfaces()[0], &IShape::staticType());
    EXPECT_EQ(circle.interfaces()[1], &IRound::staticType());
    EXPECT_TRUE(IShape::staticType().isInterface());
    // A listed interface brings the interfaces it extends, those first.
    EXPECT_EQ(Disc::staticType().interfaces(), (std::vector<const Type*>{&IShape::staticType(), &IFilled::staticType()}));
    EXPECT_TRUE(Disc::staticType().isAssignableTo(IShape::staticType()));
    // Only the concrete class can be created; an interface and the Behaviour base cannot.
    EXPECT_TRUE(circle.canCreate());
    EXPECT_FALSE(IShape::staticType().canCreate());
    EXPECT_FALSE(Behaviour::staticType().canCreate());
    EXPECT_EQ(Transform::staticType().name(), "Transform");
}

TEST(Type, AssignabilityAndDerivation) {
    struct Row {
        const char* name;
        const Type& target;
        const Type& from;
        bool assignable;
        bool subclass;
    };
    // Assignability includes the type itself and its interfaces. Being a subclass is strict and
    // follows base classes only, so "same" and both interface rows are assignable without being
    // subclasses.
    const Row rows[] = {
        {"same", Circle::staticType(), Circle::staticType(), true, false},
        {"base", Shape::staticType(), Circle::staticType(), true, true},
        {"far base", Component::staticType(), Circle::staticType(), true, true},
        {"own interface", IRound::staticType(), Circle::staticType(), true, false},
        {"inherited interface", IShape::staticType(), Circle::staticType(), true, false},
        {"derived from base", Circle::staticType(), Shape::staticType(), false, false},
        {"interface not implemented", IRound::staticType(), Shape::staticType(), false, false},
        {"unrelated", Transform::staticType(), Circle::staticType(), false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The two questions run in opposite directions: the target is asked about from, then from
        // about the target.
        EXPECT_EQ(row.target.isAssignableFrom(row.from), row.assignable);
        EXPECT_EQ(row.from.isSubclassOf(row.target), row.subclass);
    }
}

TypeSpec spec(std::string fullName, TypeFlags flags = TypeFlags::None) {
    TypeSpec s;
    s.fullName = std::move(fullName);
    s.flags = flags;
    return s;
}

TEST(Type, FindByFullNameAndDuplicates) {
    EXPECT_EQ(Type::find("typetest.Circle"), &Circle::staticType());
    EXPECT_EQ(Type::find("engine.RectTransform"), &RectTransform::staticType());
    // Lookup needs the full name; the short one finds nothing.
    EXPECT_EQ(Type::find("Circle"), nullptr);
    // A name already taken is refused, as is an empty one, even though the spec carries nothing
    // else that could conflict.
    EXPECT_THROW(Type::define(spec("typetest.Circle"), {}), TypeRegistrationError);
    EXPECT_THROW(Type::define(spec(""), {}), TypeRegistrationError);
    // The short name is what follows the last separator, and "::" counts as one just as "." does.
    const Type& plain = Type::define(spec("typetest::Value", TypeFlags::ValueType), {});
    EXPECT_EQ(plain.name(), "Value");
    EXPECT_TRUE(plain.isValueType());
    EXPECT_FALSE(plain.isEngineObject());
    EXPECT_TRUE(Circle::staticType().isEngineObject());
}

TEST(Type, ExtensionsAreOnePerClass) {
    const Type& t = Shape::staticType();
    // Finding does not create, so this must run before the first ensureExtension. That call makes
    // the instance, and the next one returns it with its count still 3.
    EXPECT_EQ(t.findExtension<Members>(), nullptr);
    t.ensureExtension<Members>().count = 3;
    EXPECT_EQ(t.ensureExtension<Members>().count, 3);
    // Circle derives from Shape but does not see the extension attached to Shape.
    EXPECT_EQ(Circle::staticType().findExtension<Members>(), nullptr);
}

TEST(Type, ComponentsFoundByInterfaceAndDerivedType) {
    Node& n = Node::create("n");
    auto* circle = n.addComponent<Circle>();
    // An interface pointer can differ in address from the component pointer. The comparison
    // converts circle to the interface first, so it holds only if the lookup returns a properly
    // adjusted pointer.
    EXPECT_EQ(n.getComponent<IRound>(), circle);
    EXPECT_EQ(n.getComponent<IShape>(), circle);
    EXPECT_EQ(n.getComponent<Shape>(), circle);
    EXPECT_EQ(n.getComponent(IRound::staticType()), circle);
    // This test has no fixture to clear the scene, so it destroys its node itself.
    Object::destroyImmediate(&n);
}

} // namespace
