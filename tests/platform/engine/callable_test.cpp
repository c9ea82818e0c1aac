/*
 * Exercises callables, which take boxed arguments checked at run time, and delegates, whose
 * signature is fixed by their type. Both are made from lambdas, functions and bound methods, and a
 * callable can be turned into a typed delegate when the signatures match. The tests look at
 * signatures, argument checks, equality, and bound objects that have been destroyed. Counter
 * supplies a static and an instance method for lookup by name, and two last tests build parameter
 * lists by hand to reach cases that deduced signatures do not give.
 */
#include "platform/engine/callable.h"

#include "platform/engine/reflection.h"
#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace calltest {

// A component for binding tests, with a static method that leaves a record of its call and
// instance methods that change a running total.
class Counter : public engine::Behaviour {
    ENGINE_OBJECT(Counter)
public:
    static void registerMembers(engine::MemberTable<Counter>& table);
    // Joins its arguments with "|" so that one comparison checks their values and order. A null
    // transform is written as "-".
    static void send(engine::Transform* transform, std::string scopes, std::string code, std::string content) {
        s_sent = (transform ? transform->node().name() : "-") + "|" + scopes + "|" + code + "|" + content;
    }
    // Shared by all instances and not cleared between tests; it holds the text of the latest call.
    static inline std::string s_sent;

    // Returns the new total, not the amount, so a result also shows which calls reached the same
    // object before.
    int addTo(int amount) { return m_total += amount; }
    void bump() { ++m_total; }
    int total() const { return m_total; }

private:
    int m_total = 0;
};

} // namespace calltest

ENGINE_DEFINE_TYPE(calltest::Counter, {.fullName = "calltest.Counter", .base = &engine::Behaviour::staticType})

void calltest::Counter::registerMembers(engine::MemberTable<Counter>& table) {
    // Just these two can be found by name; bump is bound through its member pointer.
    table.method("send", &Counter::send).method("addTo", &Counter::addTo);
}
ENGINE_DEFINE_MEMBERS(calltest::Counter)

namespace {

using namespace engine;
using calltest::Counter;
using enginetest::EngineTest;
using CallableTest = EngineTest;

int triple(int v) { return 3 * v; }
void nothing() {}

TEST(Callable, ReportsItsSignature) {
    // The signature is deduced from the lambda, so its parameter types decide what the checks
    // below see.
    Callable c([](Node* node, float alpha) { return node != nullptr && alpha > 0.5f; });
    EXPECT_EQ(&c.returnType(), &typeOf<bool>());
    ASSERT_EQ(c.parameters().size(), 2u);
    EXPECT_EQ(c.parameters()[0].type, &Node::staticType());
    EXPECT_EQ(c.parameters()[1].type, &typeOf<float>());
    // Types are printed by their registered names, so bool appears as Boolean and float as Single.
    EXPECT_EQ(c.toString(), "Boolean (Node, Single)");
    EXPECT_EQ(&Callable([] {}).returnType(), &typeOf<void>());
    EXPECT_FALSE(Callable());
}

TEST(Callable, InvokeChecksArguments) {
    Callable add([](int a, const std::string& b) { return b + std::to_string(a); });
    EXPECT_EQ(add.invoke({4, "n"}).as<std::string>(), "n4");
    // Too few, too many, a float for an int, and null for a string are all refused. Numbers are
    // not converted, even when the value, such as 4.0f, would fit.
    EXPECT_THROW(add.invoke({4}), ArgumentError);
    EXPECT_THROW(add.invoke({4, "n", 1}), ArgumentError);
    EXPECT_THROW(add.invoke({4.0f, "n"}), ArgumentError);
    EXPECT_THROW(add.invoke({4, nullptr}), ArgumentError);
    EXPECT_THROW(Callable().invoke({}), std::bad_function_call);
    // A function without a result still gives back a box, which is null.
    EXPECT_TRUE(Callable([] {}).invoke({}).isNull());
    EXPECT_EQ(Callable(&triple).invoke({5}).as<int32_t>(), 15);
}

// Equality follows what was bound: object and method together, the address of a free function, or,
// for a lambda, the delegate it was first put into.
TEST_F(CallableTest, IdentityAndTarget) {
    Counter* counter = Node::create("c").addComponent<Counter>();
    Counter* other = Node::create("d").addComponent<Counter>();
    using Bump = Delegate<void()>;
    EXPECT_TRUE(Bump(counter, &Counter::bump) == Bump(counter, &Counter::bump));
    EXPECT_FALSE(Bump(counter, &Counter::bump) == Bump(other, &Counter::bump));
    auto lambda = [] {};
    // Both hold the same lambda, yet each construction gets its own identity; a copy shares it.
    Bump a(lambda), b(lambda);
    EXPECT_FALSE(a == b); // each made is its own
    Bump copy = a;
    EXPECT_TRUE(a == copy);
    EXPECT_TRUE(Bump(&nothing) == Bump(&nothing)); // a function compares by its address

    Callable bound(counter, &Counter::addTo);
    Bump bump(counter, &Counter::bump);
    EXPECT_EQ(bound.target(), counter);
    EXPECT_TRUE(bound == Callable(counter, &Counter::addTo));
    EXPECT_EQ(bound.invoke({2}).as<int32_t>(), 2);
    // Turning a delegate into a callable keeps its identity, so the two forms can still be
    // matched.
    EXPECT_EQ(Callable(a).identity(), a.identity());

    // Destroying the node takes its component along. The bound callable and delegate must notice
    // this and throw, not call into the dead object.
    Object::destroyImmediate(&counter->node());
    EXPECT_THROW(bound.invoke({1}), MissingObjectError);
    EXPECT_THROW(bump(), MissingObjectError);
    // A null object is refused when the delegate is made, not at the call. The cast gives the null
    // a type from which the class can be deduced.
    EXPECT_THROW(Bump(static_cast<Counter*>(nullptr), &Counter::bump), TargetError);
}

TEST_F(CallableTest, TypedViewOfAReflectedMethod) {
    const MemberInfo* send =
        findMethods(Counter::staticType(), "send", BindingFlags::Static | BindingFlags::Public).front();
    // A static method has no object, so an empty box is the right target here; the instance method
    // below refuses the same box.
    Callable callable = send->bind(BoxedValue());
    auto typed = callable.tryAs<void(Transform*, std::string, std::string, std::string)>();
    ASSERT_TRUE(typed);
    Node& node = Node::create("source");
    typed(&node.transform(), "scope", "U2V_Code", "body");
    EXPECT_EQ(Counter::s_sent, "source|scope|U2V_Code|body");
    // A signature with one parameter less, or with another return type, gives an empty delegate
    // instead of an exception. The extra parentheses keep the macro from splitting its argument at
    // the commas of the template list.
    EXPECT_FALSE((callable.tryAs<void(Transform*, std::string, std::string)>()));
    EXPECT_FALSE((callable.tryAs<int(Transform*, std::string, std::string, std::string)>()));

    Counter* counter = node.addComponent<Counter>();
    const MemberInfo* addTo = findMethods(Counter::staticType(), "addTo", BindingFlags::AllInstance).front();
    EXPECT_THROW(addTo->bind(BoxedValue()), TargetError);
    auto add = addTo->bind(BoxedValue(counter)).tryAs<int(int)>();
    ASSERT_TRUE(add);
    // The delegate works on the bound counter itself, so its total carries over: 0 + 3 = 3, then 3
    // + 4 = 7.
    EXPECT_EQ(add(3), 3);
    EXPECT_EQ(add(4), 7);
}

} // namespace

TEST(Callable, HandMadeParameterWithoutItsCheckRefusesArguments) {
    bool called = false;
    // The last member of the parameter, its check, is null. The argument passed below has the
    // right type, so the refusal can come only from the missing check.
    Callable prepared(typeOf<int32_t>(), {ParameterInfo{&typeOf<int32_t>(), false, {}, nullptr}},
                      [&](std::span<const BoxedValue>) {
                          called = true;
                          return BoxedValue();
                      },
                      {}, "prepared");
    try {
        prepared.invoke({1});
        // Reached if invoke returns normally. ADD_FAILURE is not an exception, so the handler
        // below does not swallow it.
        ADD_FAILURE() << "an argument without a check was taken";
    } catch (const ArgumentError& e) {
        // Positions in messages count from 1.
        EXPECT_THAT(e.what(), ::testing::StartsWith("argument 1 of "));
    }
    // The arguments are judged before the body runs, so a refused call has no side effects.
    EXPECT_FALSE(called);
}

TEST(Callable, LeftOutOptionalArgumentsTakeTheirDefaultsAndBadOnesAreNamedByPosition) {
    // The plus turns the lambda, which captures nothing, into a plain function pointer that all
    // three parameters can share.
    const auto isInt = +[](const BoxedValue& box) { return box.is<int32_t>(); };
    std::vector<BoxedValue> received;
    // One required parameter followed by two optional ones with different defaults, 7 and 8, so a
    // default put in the wrong place would show.
    Callable prepared(typeOf<void>(),
                      {ParameterInfo{&typeOf<int32_t>(), false, {}, isInt},
                       ParameterInfo{&typeOf<int32_t>(), true, BoxedValue(7), isInt},
                       ParameterInfo{&typeOf<int32_t>(), true, BoxedValue(8), isInt}},
                      [&](std::span<const BoxedValue> args) {
                          // Copies the values out, as a span does not own what it points to and is
                          // used here just for the length of the call.
                          received.assign(args.begin(), args.end());
                          return BoxedValue();
                      },
                      {}, "prepared");
    struct Row {
        const char* name;
        std::vector<BoxedValue> args, received;
    };
    // Arguments fill the parameters from the left: with {1, 2} the third is missing and takes 8,
    // and with {1} the second and third take 7 and 8.
    const Row rows[] = {
        {"all given", {1, 2, 3}, {1, 2, 3}},
        {"last left out", {1, 2}, {1, 2, 8}},
        {"both optional left out", {1}, {1, 7, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared so that a call which failed to reach the body could not pass on the values of
        // the row before.
        received.clear();
        prepared.invoke(std::span<const BoxedValue>(row.args));
        EXPECT_EQ(received, row.received);
    }
    EXPECT_THROW(prepared.invoke({}), ArgumentError); // the first is not optional
    try {
        // The first argument is valid and the second is not, so the message must name position 2.
        // The optional third is left out and must not be blamed.
        prepared.invoke({1, 2.0f});
        ADD_FAILURE() << "a float for an Int32 was taken";
    } catch (const ArgumentError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("argument 2 of "));
    }
}
