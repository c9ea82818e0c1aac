/*
 * Tests run-time lookup of members by name, reads, writes and calls through boxed values, and the
 * rules for registering members. A small class family with an enum and an interface is declared
 * first, then registered by the macros and registerMembers functions, and the tests query those
 * tables. Table rows hold an operation as a closure; outcome() runs it and turns the result, or
 * the class of the exception, into text to compare. The last parts walk all registered types for
 * consistency and check that properties of the engine's own components can be found, read and
 * written by name.
 */
#include "platform/engine/reflection.h"

#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"

#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace reflecttest {

// The values skip 1, so an enumerator's value is not the same as its position in the list.
enum class Mood { Calm = 0, Angry = 2 };

// A pure interface with a registered member of its own, so a call can be looked up on the
// interface and made on an object that implements it.
class IGreeter {
    ENGINE_INTERFACE(IGreeter)
public:
    virtual ~IGreeter() = default;
    // The optional makes suffix accept null, whereas null for name is refused.
    virtual std::string greet(const std::string& name, std::optional<std::string> suffix) = 0;
    static void registerMembers(engine::MemberTable<IGreeter>& table);
};

// Offers one member per access level, so the tests can see which of them a lookup starting at
// Derived still finds.
class Base : public engine::Behaviour {
    ENGINE_OBJECT(Base)
public:
    // Has to be a member of the class: it takes the addresses of private and protected fields,
    // which a free function could not.
    static void registerMembers(engine::MemberTable<Base>& table);
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }

protected:
    float m_speed = 1.5f;

private:
    // A lookup that starts at Derived does not find this field, but once found on Base it can be
    // read through a Derived object.
    int m_secret = 7;
    int m_level = 1;
};

// Joins a class chain and an interface. The IGreeter part lies at another address than the Base
// part, so an interface call on a boxed Derived has to convert the pointer rather than reuse it as
// it is.
class Derived : public Base, public IGreeter {
    ENGINE_OBJECT(Derived)
public:
    static void registerMembers(engine::MemberTable<Derived>& table);
    static int twice(int v) { return 2 * v; }
    // Shared by all tests in the process, and one row expects 3, so a test that writes it has to
    // put the value back.
    static inline int s_count = 3;

    // Three overloads that differ in parameter count or type, each with a result that shows which
    // one ran: add(2) is 3, add(2, 3) is 5 and add("x") is "x+".
    int add(int a) { return a + 1; }
    int add(int a, int b) { return a + b; }
    std::string add(const std::string& s) { return s + "+"; }
    // A null suffix adds nothing. The "!" seen when the argument is left out comes from the
    // registered default, not from here.
    std::string greet(const std::string& name, std::optional<std::string> suffix) override {
        return "Hello " + name + suffix.value_or("");
    }
    // at() throws std::out_of_range for a bad index, and a negative one becomes huge in the cast
    // and throws too. A test relies on that exception coming through reflection unchanged.
    float item(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void setItem(int index, float value) { m_items.at(static_cast<size_t>(index)) = value; }
    const std::string& label() const { return m_label; }

    Mood mood = Mood::Calm;
    // Reflection treats this as a reference to a Node: a boxed Node is accepted and a component is
    // refused.
    engine::WeakRef<engine::Node> buddy;

private:
    std::vector<float> m_items{0.5f, 1.5f};
    std::string m_label = "derived";
};

// Neither a Base nor an IGreeter, which makes it the unrelated target that reads and calls must
// refuse.
class Other : public engine::Behaviour {
    ENGINE_OBJECT(Other)
};

// Registrations that must fail; each case uses its own member names.
class Clash : public engine::Behaviour {
    // Has no registerMembers: the test fills a table itself, so it can catch each refusal where it
    // happens.
    ENGINE_OBJECT(Clash)
public:
    int a = 0;
    float b = 0;
    int number() const { return 0; }
    void setNumber(int) {}
    // Serves two cases: as a setter it disagrees with the int getter number(), and as a method its
    // float parameter makes a distinct overload of run.
    void setFloat(float) {}
    float at(int) const { return 0; }
    // Its index is a float where the one of at() is an int, so the two cannot form one indexed
    // property.
    void setAt(float, float) {}
    void run(int) {}
    void runOther(int) {}
};

} // namespace reflecttest

using namespace reflecttest;

// The name and value pairs below repeat the enumerators by hand, so a change to Mood has to be
// made there as well.
ENGINE_DECLARE_ENUM(reflecttest::Mood)
ENGINE_DEFINE_ENUM(reflecttest::Mood, "reflecttest.Mood", {{"Calm", 0}, {"Angry", 2}})
ENGINE_DEFINE_TYPE(IGreeter, {.fullName = "reflecttest.IGreeter", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(Base, {.fullName = "reflecttest.Base", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(Derived, {.fullName = "reflecttest.Derived",
                             .moduleName = "reflecttests",
                             .base = &Base::staticType,
                             .interfaces = {&IGreeter::staticType}})
ENGINE_DEFINE_TYPE(Other, {.fullName = "reflecttest.Other", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(Clash, {.fullName = "reflecttest.Clash", .base = &engine::Behaviour::staticType})

void IGreeter::registerMembers(engine::MemberTable<IGreeter>& table) {
    // Defaults fill parameters from the end: with one default for two parameters, "!" belongs to
    // suffix and name must still be passed.
    table.method("greet", &IGreeter::greet, engine::Access::Public, {engine::BoxedValue("!")});
}
ENGINE_DEFINE_MEMBERS(IGreeter)

void Base::registerMembers(engine::MemberTable<Base>& table) {
    // The access level is stated by hand, and lookups filter on this value.
    table.field("m_secret", &Base::m_secret, engine::Access::Private)
        .field("m_speed", &Base::m_speed, engine::Access::Protected)
        .property("level", &Base::level, &Base::setLevel);
}
ENGINE_DEFINE_MEMBERS(Base)

void Derived::registerMembers(engine::MemberTable<Derived>& table) {
    using engine::Access;
    // Each cast picks one overload, as &Derived::add alone is ambiguous. The order counts, because
    // findMethods lists overloads in the order of registration and a test compares that list. The
    // access given here is what lookups see: label() is public in C++ but registered as private.
    // The item accessors take the index first, and the setter takes the value last.
    table.method("add", static_cast<int (Derived::*)(int)>(&Derived::add))
        .method("add", static_cast<int (Derived::*)(int, int)>(&Derived::add))
        .method("add", static_cast<std::string (Derived::*)(const std::string&)>(&Derived::add))
        .method("greet", &Derived::greet, Access::Public, {engine::BoxedValue("!")})
        .method("twice", &Derived::twice)
        .staticField("s_count", &Derived::s_count)
        .property("item", &Derived::item, &Derived::setItem)
        .property("label", &Derived::label, Access::Private)
        .field("mood", &Derived::mood)
        .field("buddy", &Derived::buddy);
}
ENGINE_DEFINE_MEMBERS(Derived)

namespace {

using namespace engine;
using enginetest::EngineTest;

// Leaves out static and non-public members, so lookups with it also show that those stay hidden.
constexpr BindingFlags kPublicInstance = BindingFlags::Instance | BindingFlags::Public;

// A failed lookup becomes "none", which lets a row expect a miss in the same way as a hit.
std::string describe(const MemberInfo* m) { return m ? m->toString() : "none"; }
// Joins the members in the order found, so the expected text also fixes that order.
std::string describe(const std::vector<const MemberInfo*>& ms) {
    std::string out;
    for (const MemberInfo* m : ms)
        out += (out.empty() ? "" : " | ") + m->toString();
    return out.empty() ? "none" : out;
}

// Takes the first match, which is enough for names that are not overloaded; addOf serves the
// overloads of add. The reference points to the registered member, not into the local vector, so
// it outlives this call. A missing name throws here, so that a broken setup is not mistaken for a
// result under test.
const MemberInfo& member(const Type& type, std::string_view name, BindingFlags flags = BindingFlags::AllInstance) {
    std::vector<const MemberInfo*> found = findMembers(type, name, flags);
    if (found.empty())
        throw std::logic_error("test member missing: " + std::string(name));
    return *found.front();
}

// Selects by the exact parameter types. The span points into the initializer list, which lives
// until the end of the caller's full expression, long enough for the lookup.
const MemberInfo& addOf(std::initializer_list<const Type*> types) {
    const MemberInfo* m = findMethod(Derived::staticType(), "add", kPublicInstance, std::span(types.begin(), types.size()));
    if (m == nullptr)
        throw std::logic_error("test overload missing");
    return *m;
}

// What an operation gives: the value read or returned, or the class of the failure it raised.
std::string outcome(const std::function<std::string()>& op) {
    // typeid on the caught reference gives the class actually thrown, so a row expecting
    // engine::ArgumentError is not satisfied by a base class of it. Exceptions not derived from
    // std::exception pass through and fail the test.
    try {
        return op();
    } catch (const std::exception& e) {
        return readableTypeName(typeid(e));
    }
}

// The operation is stored rather than run, so that a throw happens inside outcome() and not while
// the table is being built.
struct Row {
    const char* name;
    std::function<std::string()> op;
    std::string expected;
};

class ReflectionTest : public EngineTest {
protected:
    // doomed sits on a node of its own, so a test can destroy it without touching derived and
    // other, which share the node "hero".
    void SetUp() override {
        EngineTest::SetUp();
        node = &Node::create("hero");
        derived = node->addComponent<Derived>();
        other = node->addComponent<Other>();
        doomed = Node::create("doomed").addComponent<Derived>();
    }
    Node* node = nullptr;
    Derived* derived = nullptr;
    Other* other = nullptr;
    Derived* doomed = nullptr;
};

TEST_F(ReflectionTest, LookupsAndDynamicCalls) {
    const Type& base = Base::staticType();
    const Type& der = Derived::staticType();
    const Type& greeter = IGreeter::staticType();
    // One boxed target serves nearly all rows, so a write in one row is still there in the next.
    const BoxedValue target(derived);
    auto value = [](const BoxedValue& v) { return v.toString(); };
    // Builds a read to be run later. Target and index are copied, since the arguments are gone by
    // the time the row runs; m is captured by reference and refers to the registered member, which
    // is still there.
    auto get = [&](const MemberInfo& m, BoxedValue t, std::vector<BoxedValue> index = {}) {
        return [&m, t, index, value] { return value(m.getValue(t, index)); };
    };
    auto call = [&](const MemberInfo& m, BoxedValue t, std::vector<BoxedValue> args) {
        return [&m, t, args, value] { return value(m.invoke(t, args)); };
    };
    // Writes and then reads back through the same member, so the expected text proves that the
    // value arrived. If the write throws, the read is skipped and the row shows the exception.
    auto set = [&](const MemberInfo& m, BoxedValue t, BoxedValue v, std::vector<BoxedValue> index = {}) {
        return [&m, t, v, index, value] {
            m.setValue(t, v, index);
            return value(m.getValue(t, index));
        };
    };
    const MemberInfo& secret = member(base, "m_secret");
    const MemberInfo& item = member(der, "item");
    const MemberInfo& greet = member(der, "greet");
    // Static members need the Static flag, as the default of member() asks for instance members.
    const MemberInfo& twice = member(der, "twice", BindingFlags::Static | BindingFlags::Public);
    const Type* kInt[] = {&typeOf<int32_t>()};
    const Type* kIntInt[] = {&typeOf<int32_t>(), &typeOf<int32_t>()};
    // Boxed while the object is still alive and destroyed right after, so the box outlives its
    // object. A read through it must raise MissingObjectError, as opposed to the TargetError for a
    // wrong or absent target. From here on the pointer doomed must not be used.
    const BoxedValue destroyed(doomed);
    Object::destroyImmediate(&doomed->node());

    // Rows run from top to bottom on the same object, so order matters: m_secret is read as 7
    // before 11 is written, level as 1 before 4, and item 1 as 1.5 before 2.5. Values are not
    // converted to fit: 1.0f is refused as an int index or argument, and the number 2 is refused
    // for a Mood field although Mood::Angry has that value. Too many or too few arguments count as
    // an ArgumentError, while using a member in a way it does not support is a MemberAccessError.
    const Row rows[] = {
        // Lookup under binding sets and along the chain.
        {"base private field on base", [&] { return describe(findField(base, "m_secret", BindingFlags::NonPublicInstance)); }, "Int32 Base.m_secret"},
        {"base private field hidden from derived", [&] { return describe(findField(der, "m_secret", BindingFlags::AllInstance)); }, "none"},
        {"base protected field from derived", [&] { return describe(findField(der, "m_speed", BindingFlags::NonPublicInstance)); }, "Single Base.m_speed"},
        {"non-public needs NonPublic", [&] { return describe(findField(der, "m_speed", kPublicInstance)); }, "none"},
        {"public needs Public", [&] { return describe(findProperty(base, "level", BindingFlags::NonPublicInstance)); }, "none"},
        {"inherited public property", [&] { return describe(findProperty(der, "level", kPublicInstance)); }, "Int32 Base.level"},
        {"private property of own type", [&] { return describe(findProperty(der, "label", BindingFlags::AllInstance)); }, "String Derived.label"},
        {"static needs Static", [&] { return describe(findField(der, "s_count", kPublicInstance)); }, "none"},
        {"static field", [&] { return describe(findField(der, "s_count", BindingFlags::Static | BindingFlags::Public)); }, "Int32 Derived.s_count"},
        {"overloads in registration order", [&] { return describe(findMethods(der, "add", kPublicInstance)); },
         "Int32 Derived.add(Int32) | Int32 Derived.add(Int32, Int32) | String Derived.add(String)"},
        {"overload by exact types", [&] { return describe(findMethod(der, "add", kPublicInstance, kIntInt)); }, "Int32 Derived.add(Int32, Int32)"},
        {"overload not matching", [&] { return describe(findMethod(der, "twice", kPublicInstance, kInt)); }, "none"},
        {"indexed property", [&] { return describe(&item); }, "Single Derived.item[Int32]"},
        {"interface member on interface", [&] { return describe(findMethods(greeter, "greet", kPublicInstance)); }, "String IGreeter.greet(String, String)"},
        {"unknown name", [&] { return describe(findMembers(der, "nothing", BindingFlags::AllInstance)); }, "none"},
        // Fields.
        {"read base private field", get(secret, target), "7"},
        {"write field", set(secret, target, 11), "11"},
        {"write field of wrong type", set(secret, target, 1.5f), "engine::ArgumentError"},
        {"write null to int field", set(secret, target, nullptr), "engine::ArgumentError"},
        {"read with unrelated target", get(secret, BoxedValue(other)), "engine::TargetError"},
        {"read without target", get(secret, BoxedValue()), "engine::TargetError"},
        {"read with a number as target", get(secret, BoxedValue(3)), "engine::TargetError"},
        {"read with destroyed target", get(secret, destroyed), "engine::MissingObjectError"},
        {"read field with index", get(secret, target, {0}), "engine::ArgumentError"},
        {"write enum field", set(member(der, "mood"), target, Mood::Angry), "Mood.Angry"},
        {"write enum field with number", set(member(der, "mood"), target, 2), "engine::ArgumentError"},
        {"write reference field", set(member(der, "buddy"), target, BoxedValue(node)), "Node 'hero'"},
        {"write reference field with other class", set(member(der, "buddy"), target, BoxedValue(other)), "engine::ArgumentError"},
        {"static field needs no target", get(member(der, "s_count", BindingFlags::Static | BindingFlags::Public), BoxedValue()), "3"},
        // Properties.
        {"read inherited property", get(member(der, "level"), target), "1"},
        {"write inherited property", set(member(der, "level"), target, 4), "4"},
        {"read indexed property", get(item, target, {1}), "1.5"},
        {"write indexed property", set(item, target, 2.5f, {1}), "2.5"},
        {"indexed property without index", get(item, target), "engine::ArgumentError"},
        {"indexed property with float index", get(item, target, {1.0f}), "engine::ArgumentError"},
        {"failure inside getter passes through", get(item, target, {5}), "std::out_of_range"},
        {"write read-only property", set(member(der, "label"), target, "x"), "engine::MemberAccessError"},
        {"read private property", get(member(der, "label"), target), "\"derived\""},
        {"invoke a property", call(item, target, {1}), "engine::MemberAccessError"},
        // Methods.
        {"overload (Int32)", call(addOf({&typeOf<int32_t>()}), target, {2}), "3"},
        {"overload (Int32, Int32)", call(addOf({&typeOf<int32_t>(), &typeOf<int32_t>()}), target, {2, 3}), "5"},
        {"overload (String)", call(addOf({&typeOf<std::string>()}), target, {"x"}), "\"x+\""},
        {"too many arguments", call(addOf({&typeOf<int32_t>()}), target, {1, 2}), "engine::ArgumentError"},
        {"too few arguments", call(addOf({&typeOf<int32_t>(), &typeOf<int32_t>()}), target, {1}), "engine::ArgumentError"},
        {"wrong argument type", call(addOf({&typeOf<int32_t>()}), target, {1.0f}), "engine::ArgumentError"},
        {"optional argument left out", call(greet, target, {"Ann"}), "\"Hello Ann!\""},
        {"optional argument given", call(greet, target, {"Ann", "?"}), "\"Hello Ann?\""},
        {"nullable argument given null", call(greet, target, {"Ann", nullptr}), "\"Hello Ann\""},
        {"null for text parameter", call(greet, target, {nullptr}), "engine::ArgumentError"},
        {"interface method on implementer", call(member(greeter, "greet"), target, {"Bo"}), "\"Hello Bo!\""},
        {"interface method on non-implementer", call(member(greeter, "greet"), BoxedValue(other), {"Bo"}), "engine::TargetError"},
        {"static method without target", call(twice, BoxedValue(), {21}), "42"},
        {"read a method", get(twice, BoxedValue()), "engine::MemberAccessError"},
        {"bound method as callable", [&] { return value(greet.bind(target).invoke({"Cy"})); }, "\"Hello Cy!\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(outcome(row.op), row.expected);
    }
}

TEST(ReflectionRegistration, RefusesClashesAndDisagreements) {
    // A table local to this test, so the clashes tried here do not touch the members registered
    // for the classes above.
    MemberTable<Clash> table;
    // Takes the names the rows clash with: a field, a method run(int) and a property.
    table.field("a", &Clash::a).method("run", &Clash::run).property("number", &Clash::number, &Clash::setNumber);
    // Each operation ends in "ok", so a registration that wrongly succeeds shows up as "ok" where
    // an exception class is expected. Overloads clash by parameter list and not by function:
    // runOther(int) is refused as a second run, while setFloat(float) is accepted. A default must
    // fit its parameter, so the text "x" is refused for an int, and two defaults are too many for
    // one parameter.
    const Row rows[] = {
        {"field twice", [&] { table.field("a", &Clash::a); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"field named like a method", [&] { table.field("run", &Clash::b); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"method named like a property", [&] { table.method("number", &Clash::run); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"overload with the same parameters", [&] { table.method("run", &Clash::runOther); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"setter of another type", [&] { table.property("mixed", &Clash::number, &Clash::setFloat); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"setter with other index types", [&] { table.property("at", &Clash::at, &Clash::setAt); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"default the parameter refuses", [&] { table.method("runText", &Clash::runOther, Access::Public, {BoxedValue("x")}); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"more defaults than parameters", [&] { table.method("runMany", &Clash::runOther, Access::Public, {1, 2}); return std::string("ok"); }, "engine::TypeRegistrationError"},
        {"distinct overload", [&] { table.method("run", &Clash::setFloat); return std::string("ok"); }, "ok"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(outcome(row.op), row.expected);
    }
    // outcome() keeps just the class of an exception, so checking the message needs a try block of
    // its own. Int32 and Single are the reflected names of the int that number() returns and the
    // float that setFloat takes.
    try {
        table.property("mixed2", &Clash::number, &Clash::setFloat);
    } catch (const TypeRegistrationError& e) {
        EXPECT_STREQ(e.what(), "member 'mixed2' of 'reflecttest.Clash' has a getter of Int32 and a setter of Single");
    }
}

// Every registered member agrees with its type, and every type is found by its full name.
TEST(ReflectionRegistry, Invariants) {
    // Walks the whole registry, so it also covers types registered outside this test, and a new
    // type is checked without being added here.
    for (const Type* type : Type::all()) {
        SCOPED_TRACE(type->fullName());
        // Compares addresses: a lookup must return the very same Type object, so a second type
        // under an equal full name would show up here.
        EXPECT_EQ(Type::find(type->fullName()), type);
        EXPECT_EQ(findType(type->moduleName(), type->fullName()), type);
        // Names of fields and properties seen so far in this type. A fresh set per type lets a
        // derived class reuse a name of its base.
        std::set<std::string> single;
        for (const MemberInfo* m : declaredMembers(*type)) {
            // The list holds a type's own members, so an inherited one appearing here would be an
            // error.
            EXPECT_EQ(&m->declaringType(), type);
            EXPECT_FALSE(m->name().empty());
            if (m->kind() != MemberKind::Method) {
                // insert reports false for a name already present. Methods skip this check because
                // overloads share a name.
                EXPECT_TRUE(single.insert(m->name()).second) << m->name();
            } else {
                // Methods are called, not read; reading one raises MemberAccessError in the table
                // of dynamic calls.
                EXPECT_FALSE(m->canRead());
            }
            for (const ParameterInfo& p : m->parameters())
                EXPECT_NE(p.type, nullptr);
        }
    }
    EXPECT_TRUE(hasModule("reflecttests"));
    EXPECT_FALSE(hasModule("nowhere"));
    // Derived is registered under a module of its own, so the same full name is found there and
    // must not be found under the default module.
    EXPECT_EQ(findType("reflecttests", "reflecttest.Derived"), &Derived::staticType());
    EXPECT_EQ(findType(Type::kDefaultModule, "reflecttest.Derived"), nullptr);
}

// The start-up self-check: a private text property found on the class itself.
TEST(ReflectionRegistry, TextPropertyFoundByName) {
    // AllInstance is needed because label is registered as private; a lookup limited to public
    // members would miss it.
    const MemberInfo* label = findProperty(Derived::staticType(), "label", BindingFlags::AllInstance);
    // Stops the test here on a miss, since the lines below dereference the pointer.
    ASSERT_NE(label, nullptr);
    // Asks whether a std::string can hold what the property yields. The getter returns a const
    // reference, and its value type still has to count as the plain string type.
    EXPECT_TRUE(typeOf<std::string>().isAssignableFrom(label->valueType()));
    EXPECT_TRUE(label->canRead());
    EXPECT_FALSE(label->canWrite());
}

} // namespace

namespace {

// The engine members that lookups by name need, with their types and whether they take a write.
class EngineMembersTest : public enginetest::EngineTest {};

// Builds one object for each kind of component, then for each row finds the property by name,
// checks its type and writability, and writes a value and reads it back.
TEST_F(EngineMembersTest, EngineMembersAreFoundByNameWithTheirTypes) {
    Node& n = Node::create("n");
    n.addComponent<RectTransform>();
    auto* image = n.addComponent<Image>();
    auto* group = n.addComponent<CanvasGroup>();
    auto* audio = n.addComponent<AudioSource>();
    auto* scrollbar = Node::create("scrollbar").addComponent<Scrollbar>();
    auto* slider = Node::create("slider").addComponent<Slider>();
    auto* toggle = Node::create("toggle").addComponent<Toggle>();
    // owner is the type where the lookup starts, which need not be the one that declares the
    // property. Types are held by reference because their addresses are compared further down.
    struct Row {
        const char* name;
        const Type& owner;
        Object* target;
        const Type& valueType;
        BoxedValue written; // null: read only
    };
    // Rows share their objects and run in order. The slider's range is set to -2 to 3 before 1.5
    // is written, so that value lies inside it, and wholeNumbers is switched on after the
    // fractional values have been checked. The fractions used, such as 0.25 and 0.75, are exact in
    // binary, which suits the exact comparison after the write. Quaternion(0, 1, 0, 0) is a half
    // turn about y and already has length 1.
    const Row rows[] = {
        {"fillAmount", Image::staticType(), image, typeOf<float>(), BoxedValue(0.25f)},
        {"alpha", CanvasGroup::staticType(), group, typeOf<float>(), BoxedValue(0.5f)},
        {"position", RectTransform::staticType(), &n.transform(), typeOf<Vector3>(), BoxedValue(Vector3(1, 2, 3))},
        {"rotation", Transform::staticType(), &n.transform(), typeOf<Quaternion>(),
         BoxedValue(Quaternion(0, 1, 0, 0))},
        {"lossyScale", Transform::staticType(), &n.transform(), typeOf<Vector3>(), BoxedValue()},
        {"volume", AudioSource::staticType(), audio, typeOf<float>(), BoxedValue(0.75f)},
        {"value", Scrollbar::staticType(), scrollbar, typeOf<float>(), BoxedValue(0.25f)},
        {"size", Scrollbar::staticType(), scrollbar, typeOf<float>(), BoxedValue(0.5f)},
        {"numberOfSteps", Scrollbar::staticType(), scrollbar, typeOf<int32_t>(), BoxedValue(4)},
        {"maxValue", Slider::staticType(), slider, typeOf<float>(), BoxedValue(3.0f)},
        {"minValue", Slider::staticType(), slider, typeOf<float>(), BoxedValue(-2.0f)},
        {"value", Slider::staticType(), slider, typeOf<float>(), BoxedValue(1.5f)},
        {"normalizedValue", Slider::staticType(), slider, typeOf<float>(), BoxedValue(0.5f)},
        {"wholeNumbers", Slider::staticType(), slider, typeOf<bool>(), BoxedValue(true)},
        {"isOn", Toggle::staticType(), toggle, typeOf<bool>(), BoxedValue(false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MemberInfo* m = findProperty(row.owner, row.name, BindingFlags::Instance | BindingFlags::Public);
        ASSERT_NE(m, nullptr);
        // Equal addresses mean the same type, so a property of a merely compatible type does not
        // pass.
        EXPECT_EQ(&m->valueType(), &row.valueType);
        EXPECT_TRUE(m->canRead());
        // A null in written stands for read only, so this one line checks both directions:
        // writable rows must take a write and the others must not.
        EXPECT_EQ(m->canWrite(), !row.written.isNull());
        if (row.written.isNull()) {
            // The refused write must also leave no trace: the scale still reads 1, 1, 1 and not
            // the 2, 2, 2 that was offered.
            EXPECT_THROW(m->setValue(BoxedValue(row.target), BoxedValue(Vector3(2, 2, 2))), MemberAccessError);
            EXPECT_EQ(m->getValue(BoxedValue(row.target)).as<Vector3>(), Vector3(1, 1, 1));
            continue;
        }
        m->setValue(BoxedValue(row.target), row.written);
        // Compares boxed values, so the value read back has to match what was written exactly,
        // with no tolerance.
        EXPECT_EQ(m->getValue(BoxedValue(row.target)), row.written);
    }
}

} // namespace
