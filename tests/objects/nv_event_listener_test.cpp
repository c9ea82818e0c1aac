// The event listener alone: every bind operation over a test component with events of each
// argument kind, the two relays, the handler list, and what a handler may do to the listener.

#include "objects/nv_event_listener.h"

#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::BoxedValue;
using engine::Node;
using engine::Object;

// Events of every argument kind a listener binds to.
class Emitter final : public engine::Behaviour {
    ENGINE_OBJECT(Emitter)
public:
    engine::Event<> none;
    engine::Event<bool> flag;
    engine::Event<float> single;
    engine::Event<double> real;
    engine::Event<std::string> text;
    engine::Event<engine::Vector2> vector2;
    engine::Event<engine::Vector3> vector3;
    engine::Event<Node*> node;
};

// One delivery as the handler saw it. A missing text is kept as nullopt, so the tests can tell it
// from an empty one.
struct Call {
    std::optional<std::string> text;
    double value;
    NvEventListener::ContextArguments contexts;
};

// A handler that records its calls and can act inside them.
class Recording final : public NvEventListener::HandlerTarget {
public:
    // Without an order list the recorder keeps just its own calls. With one, several recorders
    // write their names into the same list, which shows the sequence across handlers.
    explicit Recording(std::vector<std::string>* order = nullptr, std::string name = {})
        : m_order(order), m_name(std::move(name)) {}
    void callByNvListener(NvEventListener::NullableText text, double value,
                          NvEventListener::ContextArguments contexts) override {
        // The call is stored before the contexts are cleared, so the record keeps what was
        // delivered and not the emptied copy.
        calls.push_back({text ? std::optional<std::string>(*text) : std::nullopt, value, contexts});
        if (m_order)
            m_order->push_back(m_name);
        // A handler owns its copy: changing it touches nobody else's.
        contexts.edit().clear();
        // This runs last because the action may destroy the listener or change its handler list;
        // by then the call and its order are already recorded.
        if (act)
            act();
    }
    std::vector<Call> calls;
    std::function<void()> act;

private:
    // Not owned: the list must outlive every firing that reaches this recorder.
    std::vector<std::string>* m_order;
    std::string m_name;
};

class ListenerTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Engine::shutdown(); }

    // Returns the recorder it registers, so a test can read the calls afterwards, set an action,
    // or keep the recorder alive when the listener is destroyed.
    std::shared_ptr<Recording> attach(NvEventListener& l, std::vector<std::string>* order = nullptr,
                                      std::string name = {}) {
        auto r = std::make_shared<Recording>(order, std::move(name));
        l.appendNativeHandler(NvEventListener::NativeEventHandler(r));
        return r;
    }
    static std::vector<double> values(const Recording& r) {
        std::vector<double> out;
        for (const Call& c : r.calls)
            out.push_back(c.value);
        return out;
    }

    // The declaration order matters: the emitter, the listener and the contexts are all
    // initialised from the widget. Destroying the widget leaves these references dangling, so a
    // test that does so must not touch them again.
    Node& widget = Node::create("widget");
    Emitter& emitter = *widget.addComponent<Emitter>();
    NvEventListener& listener = *widget.addComponent<NvEventListener>();
    NvEventListener::ContextArguments contexts{BoxedValue(static_cast<const Object*>(&widget)), BoxedValue(7)};
};

TEST_F(ListenerTest, EveryBindOperationPassesItsTextAndValue) {
    Node& dropped = Node::create("dropped");
    NvObjectIndex::specifyHandleCode(&dropped, "hDropped");
    // One row of the table. The bind step sets up the listener, the fire step invokes the event,
    // and texts and values hold one entry for each expected call, in order.
    struct Case {
        const char* name;
        std::function<void(NvEventListener&, Emitter&)> bind;
        std::function<void(Emitter&)> fire;
        std::vector<std::optional<std::string>> texts;
        std::vector<double> values;
    };
    // The triggered operations pass every firing on, while the changed ones drop a repeated
    // number: true, true, false arrives as 1, 1, 0 through the first and as 1, 0 through the
    // second. Texts are not filtered, so "ab" twice arrives twice. The x and y forms compare their
    // own axis alone: (0.25, 1) then (0.25, 0) is one call for x. A double is narrowed to float
    // first, so 0.1 comes back as 0.10000000149011612 and 1e300 as infinity. Operations that carry
    // a text, a node or any input report the value 0.
    const Case cases[] = {
        {"none", [](auto& l, auto& e) { l.listenTriggered(e.none, e, {}); }, [](auto& e) { e.none.invoke(); e.none.invoke(); },
         {std::nullopt, std::nullopt}, {0, 0}},
        {"flag triggered", [](auto& l, auto& e) { l.listenTriggered(e.flag, e, {}); },
         [](auto& e) { e.flag.invoke(true); e.flag.invoke(true); e.flag.invoke(false); }, {std::nullopt, std::nullopt, std::nullopt}, {1, 1, 0}},
        {"float triggered", [](auto& l, auto& e) { l.listenTriggered(e.single, e, {}); },
         [](auto& e) { e.single.invoke(2.5f); e.single.invoke(2.5f); }, {std::nullopt, std::nullopt}, {2.5, 2.5}},
        {"double through a float", [](auto& l, auto& e) { l.listenTriggered(e.real, e, {}); },
         [](auto& e) { e.real.invoke(0.1); e.real.invoke(1e300); e.real.invoke(-1e300); }, {std::nullopt, std::nullopt, std::nullopt},
         {0.10000000149011612, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}},
        {"flag changed", [](auto& l, auto& e) { l.listenChanged(e.flag, e, {}); },
         [](auto& e) { e.flag.invoke(true); e.flag.invoke(true); e.flag.invoke(false); }, {std::nullopt, std::nullopt}, {1, 0}},
        {"float changed", [](auto& l, auto& e) { l.listenChanged(e.single, e, {}); },
         [](auto& e) { e.single.invoke(0.5f); e.single.invoke(0.5f); e.single.invoke(0.75f); }, {std::nullopt, std::nullopt}, {0.5, 0.75}},
        {"text changed", [](auto& l, auto& e) { l.listenChanged(e.text, e, {}); },
         [](auto& e) { e.text.invoke("ab"); e.text.invoke("ab"); e.text.invoke(""); }, {"ab", "ab", ""}, {0, 0, 0}},
        {"x of a vector", [](auto& l, auto& e) { l.listenChangedX(e.vector2, e, {}); },
         [](auto& e) { e.vector2.invoke({0.25f, 1}); e.vector2.invoke({0.25f, 0}); e.vector2.invoke({1, 0}); }, {std::nullopt, std::nullopt}, {0.25, 1}},
        {"y of a vector", [](auto& l, auto& e) { l.listenChangedY(e.vector2, e, {}); },
         [](auto& e) { e.vector2.invoke({0.25f, 1}); e.vector2.invoke({0.5f, 1}); e.vector2.invoke({1, 0}); }, {std::nullopt, std::nullopt}, {1, 0}},
        {"end of input", [](auto& l, auto& e) { l.listenEndInput(e.text, e, {}); },
         [](auto& e) { e.text.invoke("done"); e.text.invoke("done"); }, {"done", "done"}, {0, 0}},
        {"source node", [](auto& l, auto& e) { l.listenSouceObject(e.node, e, {}); },
         [&](auto& e) { e.node.invoke(&dropped); e.node.invoke(nullptr); }, {"hDropped", std::nullopt}, {0, 0}},
        {"any input", [](auto& l, auto& e) { l.listenAnyInput(e.vector3, e, {}); },
         [](auto& e) { e.vector3.invoke({1, 2, 3}); e.vector3.invoke({1, 2, 3}); }, {std::nullopt, std::nullopt}, {0, 0}},
    };
    // Each case gets its own node, emitter and listener, since a listener keeps its first binding
    // and would ignore the next row's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& n = Node::create(c.name);
        Emitter& e = *n.addComponent<Emitter>();
        NvEventListener& l = *n.addComponent<NvEventListener>();
        c.bind(l, e);
        auto r = attach(l);
        c.fire(e);
        // The texts are compared apart from the values, so a failure shows which half of the call
        // was wrong; both comparisons also check the number of calls.
        std::vector<std::optional<std::string>> texts;
        for (const Call& call : r->calls)
            texts.push_back(call.text);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(values(*r), c.values);
    }
}

TEST_F(ListenerTest, ChangeRelayRelaysNaNEveryTimeAndTheFirstFiringAlways) {
    // The relay compares each value with the last one. NaN is unequal to itself, so a repeated NaN
    // counts as a change and is passed on, unlike a repeated 0.5.
    listener.listenChanged(emitter.single, emitter, contexts);
    auto r = attach(listener);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A last value that merely started at 0 would swallow this firing, so "nothing fired yet" has
    // to be a state of its own.
    emitter.single.invoke(0.0f); // the first firing after binding, whatever the value
    emitter.single.invoke(nan);
    emitter.single.invoke(nan);
    // An assertion and not an expectation, because the lines below index three calls.
    ASSERT_EQ(r->calls.size(), 3u);
    EXPECT_EQ(r->calls[0].value, 0.0);
    EXPECT_TRUE(std::isnan(r->calls[1].value));
    EXPECT_TRUE(std::isnan(r->calls[2].value));
    EXPECT_TRUE(std::isnan(*listener.lastTriggerValue()));
}

TEST_F(ListenerTest, AFiringWithoutHandlersStillRecordsItsValue) {
    listener.listenChanged(emitter.single, emitter, contexts);
    emitter.single.invoke(0.5f);
    EXPECT_EQ(listener.lastTriggerValue(), 0.5);
    auto r = attach(listener);
    // The handler arrived after the first 0.5, yet the relay compares with the last firing and not
    // with the last delivery, so this one is dropped.
    emitter.single.invoke(0.5f); // unchanged since the unheard firing
    EXPECT_TRUE(r->calls.empty());
}

TEST_F(ListenerTest, BindsOnceAndKeepsItsFirstEvent) {
    listener.listenTriggered(emitter.none, emitter, contexts);
    // The binding made first wins, whichever operation asks next, and the refused events gain no
    // listener. The contexts stay those of the first call too, not the empty ones passed here.
    listener.listenTriggered(emitter.flag, emitter, {});
    listener.listenChanged(emitter.single, emitter, {});
    EXPECT_EQ(emitter.none.listenerCount(), 1);
    EXPECT_EQ(emitter.flag.listenerCount(), 0);
    EXPECT_EQ(emitter.single.listenerCount(), 0);
    engine::Callable registered;
    NvEventListener::ContextArguments read;
    // The event is returned, while the callable and the contexts come back through the two
    // arguments.
    EXPECT_EQ(listener.getListeningTarget(registered, read), &emitter.none);
    EXPECT_TRUE(registered);
    EXPECT_EQ(read, contexts);

    // A callable bound to another object is refused.
    NvEventListener& other = *widget.addComponent<NvEventListener>();
    // The delegate's target is the emitter and not the listener it is handed to, so nothing is
    // registered and the listener stays unbound.
    other.registerAction(emitter.flag, emitter, engine::Delegate<void(bool)>(&emitter, &Emitter::setEnabled), {});
    EXPECT_EQ(emitter.flag.listenerCount(), 0);
    EXPECT_EQ(other.getListeningTarget(registered, read), nullptr);
    // The callable still held the first listener's result, so this shows that a lookup without a
    // binding empties it.
    EXPECT_FALSE(registered);
}

TEST_F(ListenerTest, HandlersAreKeptOnceEachInOrderAndEveryOneGetsItsOwnContexts) {
    listener.listenTriggered(emitter.none, emitter, contexts);
    std::vector<std::string> order;
    auto a = attach(listener, &order, "a");
    auto b = attach(listener, &order, "b");
    // Two handlers around the same recorder compare equal, even though the wrapper is a new one.
    listener.appendNativeHandler(NvEventListener::NativeEventHandler(a)); // equal: kept once
    EXPECT_EQ(listener.eventHandlers().size(), 2u);
    emitter.none.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(b->calls.at(0).contexts, contexts); // a cleared its own copy
    EXPECT_EQ(listener.listNativeHandlers<Recording>().size(), 2u);
    listener.clearAllNativeHandlers();
    emitter.none.invoke();
    // Still the two names from the first firing: the event stays bound after the handlers are
    // cleared, but nobody hears it.
    EXPECT_EQ(order.size(), 2u);
    EXPECT_TRUE(listener.listNativeHandlers<Recording>().empty());
}

TEST_F(ListenerTest, ChangesMadeByAHandlerTakeEffectFromTheNextFiring) {
    listener.listenTriggered(emitter.none, emitter, contexts);
    std::vector<std::string> order;
    auto a = attach(listener, &order, "a");
    auto b = attach(listener, &order, "b");
    auto late = std::make_shared<Recording>(&order, "late");
    // The action empties the handler list and adds a new handler in the middle of a firing. The
    // firing under way still reaches b and does not reach the newcomer, so its walk must not
    // depend on the live list.
    a->act = [&] {
        listener.clearAllNativeHandlers();
        listener.appendNativeHandler(NvEventListener::NativeEventHandler(late));
        a->act = nullptr;
    };
    emitter.none.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    // Of the three handlers, only the late one is still registered, so it alone adds a name.
    emitter.none.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(ListenerTest, AHandlerDestroyingTheListenerAtOnceLeavesTheRestOfTheWalkDefined) {
    listener.listenChanged(emitter.single, emitter, contexts);
    std::vector<std::string> order;
    auto a = attach(listener, &order, "a");
    auto b = attach(listener, &order, "b");
    // The widget takes the emitter and the listener with it while the walk still has b to call.
    // The walk therefore needs handlers and contexts that outlive the listener.
    a->act = [&] { Object::destroyImmediate(&widget); };
    emitter.single.invoke(0.5f); // the event itself is gone with its node once the walk returns
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    // Both contexts still reach b, although the listener that held them is gone.
    EXPECT_EQ(b->calls.at(0).contexts.size(), 2u);
}

TEST_F(ListenerTest, DestroyingTheListenerUnregistersItAlsoOnANodeThatNeverWoke) {
    Node& sleeping = Node::create("sleeping");
    // Set inactive before any component is added, so that none of them wakes. Unregistering must
    // then not hang on a callback that needs a component to have been awake.
    sleeping.setActive(false);
    Emitter& e = *sleeping.addComponent<Emitter>();
    e.none.addListener([] {}); // the control's other listener stays
    NvEventListener& l = *sleeping.addComponent<NvEventListener>();
    l.listenTriggered(e.none, e, {});
    EXPECT_EQ(e.none.listenerCount(), 2);
    Object::destroyImmediate(&l);
    // Falling from 2 to 1, not to 0, shows that the listener removes its own registration and
    // leaves the other in place.
    EXPECT_EQ(e.none.listenerCount(), 1);

    // The control destroyed first leaves nothing for the listener to undo.
    NvEventListener& second = *widget.addComponent<NvEventListener>();
    second.listenTriggered(emitter.none, emitter, {});
    // Here the event goes before the listener bound to it. The lookup must notice that and report
    // no target instead of a stale address.
    Object::destroyImmediate(&emitter);
    engine::Callable registered;
    NvEventListener::ContextArguments read;
    EXPECT_EQ(second.getListeningTarget(registered, read), nullptr);
    // Destroying the widget now runs the listener's teardown with its event already gone.
    Object::destroyImmediate(&widget);
}

TEST_F(ListenerTest, AScheduledDestructionUnregistersAtTheEndOfTheFrame) {
    listener.listenTriggered(emitter.none, emitter, {});
    auto r = attach(listener);
    // A scheduled destruction waits for the end of the frame, so the registration lasts until the
    // step below.
    Object::destroy(&listener);
    emitter.none.invoke(); // still alive in this frame
    EXPECT_EQ(r->calls.size(), 1u);
    engine::Engine::step(0.016f);
    EXPECT_EQ(emitter.none.listenerCount(), 0);
}

} // namespace

// The base named here matches the C++ base of the class, and the definition stands outside the
// unnamed namespace.
ENGINE_DEFINE_TYPE(Emitter, {.fullName = "tests.Emitter", .base = &engine::Behaviour::staticType})
