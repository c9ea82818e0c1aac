/*
 * Checks events with two kinds of listener: runtime ones, which are delegates, and stored ones,
 * which name a method on a target object. Receivers write to one shared list of strings, so a test
 * fires an event and compares the list for both order and content. Later tests clone node trees
 * and check that stored listeners and references are redirected into the clone when their target
 * was cloned too, and otherwise left alone. The list is emptied before every test.
 */
#include "platform/engine/engine_event.h"

#include "platform/engine/button.h"
#include "platform/engine/graphic.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/toggle.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace eventtest {

std::vector<std::string>& heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}

// A receiver of stored listeners.
class Lamp : public engine::Behaviour {
    ENGINE_OBJECT(Lamp)
public:
    // Stored listeners find methods by the names registered here, so a method left out of the
    // table cannot be reached that way.
    static void registerMembers(engine::MemberTable<Lamp>& table);
    void awake() override { woke = true; }
    void setLevel(int level) { heard().push_back(node().name() + ":level " + std::to_string(level)); }
    void toggle() { heard().push_back(node().name() + ":toggle"); }
    // Throws so that a test can see whether one failing listener stops the rest.
    void fail() { throw std::runtime_error("lamp broke"); }
    bool woke = false;
};

// A component whose settings point at other objects and whose event has stored listeners.
class Switch : public engine::Behaviour {
    ENGINE_OBJECT(Switch)
public:
    void awake() override { woke = true; }
    // Runs on the template and writes into the clone, which has to be a Switch as well for the
    // cast to hold. The map gives the cloned counterpart of an object inside the copied tree and
    // the original for one outside. woke is left out on purpose: copying it would make a clone
    // that has never been woken look awake.
    void copyTo(Component& clone, const CloneMap& remap) const override {
        auto& c = static_cast<Switch&>(clone);
        c.lamp = remap.mapAs(lamp.get());
        c.extra = remap.mapAs(extra.get());
        onFlip.copyStoredListenersTo(c.onFlip, remap);
    }
    engine::WeakRef<Lamp> lamp;
    engine::WeakRef<engine::Node> extra;
    engine::Event<int> onFlip;
    bool woke = false;
};

} // namespace eventtest

ENGINE_DEFINE_TYPE(eventtest::Lamp, {.fullName = "eventtest.Lamp", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(eventtest::Switch, {.fullName = "eventtest.Switch", .base = &engine::Behaviour::staticType})

void eventtest::Lamp::registerMembers(engine::MemberTable<Lamp>& table) {
    table.method("setLevel", &Lamp::setLevel).method("toggle", &Lamp::toggle).method("fail", &Lamp::fail);
}
ENGINE_DEFINE_MEMBERS(eventtest::Lamp)

namespace {

using namespace engine;
using namespace eventtest;
using enginetest::EngineTest;
using ::testing::ElementsAre;

class EventTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heard().clear();
    }
    // Takes the name by value, since the function outlives the call. Every call makes a new
    // function object, so two results for the same name do not count as the same listener.
    std::function<void(int)> say(std::string name) {
        return [name](int v) { heard().push_back(name + " " + std::to_string(v)); };
    }
};

TEST_F(EventTest, ListenersAreIdentified) {
    Event<int> event;
    // Kept in a variable because removal by delegate needs the same one that was added.
    Delegate<void(int)> a = say("a");
    auto idA = event.addListener(a);
    auto idB = event.addListener(say("b"));
    EXPECT_NE(idA, idB);
    EXPECT_TRUE(event.hasListener(a));
    EXPECT_TRUE(event.hasListener(idB));
    EXPECT_FALSE(event.hasListener(Delegate<void(int)>(say("a")))); // another lambda
    event.invoke(1);
    EXPECT_TRUE(event.removeListener(a));
    // A second removal finds nothing and reports false instead of failing.
    EXPECT_FALSE(event.removeListener(a));
    EXPECT_FALSE(event.hasListener(idA));
    event.invoke(2);
    EXPECT_TRUE(event.removeListener(idB));
    EXPECT_FALSE(event.removeListener(idB));
    event.invoke(3);
    EXPECT_THAT(heard(), ElementsAre("a 1", "b 1", "b 2"));
    // An empty delegate is turned away when it is added, not when the event fires.
    EXPECT_THROW(event.addListener(Delegate<void(int)>()), std::invalid_argument);
}

TEST_F(EventTest, SameDelegateTwiceIsCalledTwiceAndRemovedOnce) {
    Lamp* lamp = Node::create("l").addComponent<Lamp>();
    Event<int> event;
    event.addListener({lamp, &Lamp::setLevel});
    event.addListener({lamp, &Lamp::setLevel});
    event.invoke(1);
    // Delegates made from the same object and method compare equal, so this fresh one matches both
    // entries, yet just one of them goes.
    EXPECT_TRUE(event.removeListener({lamp, &Lamp::setLevel}));
    event.invoke(2);
    EXPECT_THAT(heard(), ElementsAre("l:level 1", "l:level 1", "l:level 2"));
}

TEST_F(EventTest, ChangesWhileFiringTakeEffectNextTime) {
    Event<int> event;
    // Declared before the listeners because b captures it by reference, while c gets its id only
    // after b has been added.
    EventBase::ListenerId idC = 0;
    Delegate<void(int)> late = say("late");
    event.addListener(say("a"));
    event.addListener(Delegate<void(int)>([&](int v) {
        heard().push_back("b " + std::to_string(v));
        // Acts in the first firing only. Otherwise late would be added again in the second.
        if (v == 1) {
            event.removeListener(idC);   // still called in this firing
            event.addListener(late);     // first called in the next one
        }
    }));
    idC = event.addListener(say("c"));
    event.invoke(1);
    event.invoke(2);
    EXPECT_THAT(heard(), ElementsAre("a 1", "b 1", "c 1", "a 2", "b 2", "late 2"));
}

TEST_F(EventTest, NestedFiringAndRemovingAllWhileFiring) {
    Event<int> event;
    event.addListener(Delegate<void(int)>([&](int v) {
        heard().push_back("outer " + std::to_string(v));
        // The inner firing runs to its end before the outer one continues, so the order is outer
        // 1, outer 2, tail 2. The listeners are then removed, but the outer firing still calls
        // tail with 1. The firing with 3 finds no listeners.
        if (v == 1)
            event.invoke(2);
        if (v == 1)
            event.removeAllListeners();
    }));
    event.addListener(say("tail"));
    event.invoke(1);
    event.invoke(3);
    EXPECT_THAT(heard(), ElementsAre("outer 1", "outer 2", "tail 2", "tail 1"));
    EXPECT_EQ(event.listenerCount(), 0);
}

TEST_F(EventTest, AFailingListenerIsLoggedAndTheOthersRun) {
    LogCapture log;
    Lamp* lamp = Node::create("l").addComponent<Lamp>();
    Event<> event;
    // The failing listener comes first, so the toggle heard afterwards shows that firing went on
    // past the exception.
    event.addListener({lamp, &Lamp::fail});
    event.addListener({lamp, &Lamp::toggle});
    event.invoke();
    EXPECT_THAT(heard(), ElementsAre("l:toggle"));
    ASSERT_EQ(log.count(LogLevel::Exception, "lamp broke"), 1u);
    // The logged entry points at the delegate's target, which lets a reader of the log find the
    // object at fault.
    EXPECT_EQ(log.entries().front().context.get(), lamp);
}

TEST_F(EventTest, StoredListenersCallMethodsByName) {
    LogCapture log;
    Lamp* lamp = Node::create("l").addComponent<Lamp>();
    Lamp* gone = Node::create("gone").addComponent<Lamp>();
    Event<int> event;
    event.addStoredListener(*lamp, "setLevel"); // takes the event's argument
    event.addStoredListener(*lamp, "toggle");   // takes none
    // A name that is not registered is accepted here and leads to a warning when the event fires.
    event.addStoredListener(*lamp, "missing");
    event.addStoredListener(*gone, "toggle");
    event.addListener(say("runtime"));
    // Destroyed after being added: the entry remains, so the stored count is still 4, but nothing
    // is called for it.
    Object::destroyImmediate(&gone->node());
    event.invoke(4);
    EXPECT_THAT(heard(), ElementsAre("l:level 4", "l:toggle", "runtime 4"));
    EXPECT_EQ(log.count(LogLevel::Warning, "stored listener 'missing' of Lamp 'l'"), 1u);
    Event<int> onNode; // a target that is no component goes by its own name
    onNode.addStoredListener(lamp->node(), "missing");
    onNode.invoke(1);
    EXPECT_EQ(log.count(LogLevel::Warning, "stored listener 'missing' of Node 'l'"), 1u);

    ASSERT_EQ(event.storedListenerCount(), 4);
    EXPECT_EQ(event.storedListener(1).methodName, "toggle");
    // Takes out the missing entry. The one for the destroyed lamp moves from index 2 + 1 to 2, and
    // index 3 is then past the end.
    event.removeStoredListener(2);
    EXPECT_EQ(event.storedListener(2).methodName, "toggle");
    EXPECT_EQ(event.storedListener(2).target.get(), nullptr);
    EXPECT_THROW(event.removeStoredListener(3), std::out_of_range);
    EXPECT_THROW(event.storedListener(-1), std::out_of_range);
}

// A template whose components point at each other and outside; an inactive template.
class InstantiateTest : public EventTest {
protected:
    // Builds a panel with a Switch and a child bulb, plus a separate node outside. The Switch
    // refers to one object on each side, and its event has a stored listener for each side as well
    // as a runtime one, so one clone covers every case.
    void SetUp() override {
        EventTest::SetUp();
        outside = &Node::create("outside");
        outsideLamp = outside->addComponent<Lamp>();
        root = &Node::create("panel");
        sw = root->addComponent<Switch>();
        Node& bulb = Node::create("bulb", root);
        lamp = bulb.addComponent<Lamp>();
        sw->lamp = lamp;
        sw->extra = outside;
        sw->onFlip.addStoredListener(*lamp, "setLevel");
        sw->onFlip.addStoredListener(*outsideLamp, "setLevel");
        sw->onFlip.addListener(say("runtime"));
    }
    Node* outside = nullptr;
    Lamp* outsideLamp = nullptr;
    Node* root = nullptr;
    Switch* sw = nullptr;
    Lamp* lamp = nullptr;
};

TEST_F(InstantiateTest, InsideReferencesPointIntoTheCloneOutsideOnesStay) {
    Node& clone = Node::instantiate(*root);
    auto* cloneSwitch = clone.getComponent<Switch>();
    ASSERT_NE(cloneSwitch, nullptr);
    Lamp* cloneLamp = clone.child(0).getComponent<Lamp>();
    ASSERT_NE(cloneLamp, nullptr);
    EXPECT_EQ(cloneSwitch->lamp.get(), cloneLamp);
    EXPECT_EQ(cloneSwitch->extra.get(), outside);
    ASSERT_EQ(cloneSwitch->onFlip.storedListenerCount(), 2);
    EXPECT_EQ(cloneSwitch->onFlip.storedListener(0).target.get(), cloneLamp);
    EXPECT_EQ(cloneSwitch->onFlip.storedListener(1).target.get(), outsideLamp);
    EXPECT_EQ(cloneSwitch->onFlip.listenerCount(), 0); // runtime listeners are not settings

    // The rename separates the cloned lamp from the template's in the heard list, as both nodes
    // would otherwise be called bulb.
    clone.child(0).setName("cloned bulb");
    cloneSwitch->onFlip.invoke(5);
    // No runtime entry appears, because that listener was not copied.
    EXPECT_THAT(heard(), ElementsAre("cloned bulb:level 5", "outside:level 5"));

    // The template is untouched.
    EXPECT_EQ(root->name(), "panel");
    EXPECT_EQ(sw->lamp.get(), lamp);
    EXPECT_EQ(sw->extra.get(), outside);
    ASSERT_EQ(sw->onFlip.storedListenerCount(), 2);
    EXPECT_EQ(sw->onFlip.storedListener(0).target.get(), lamp);
    EXPECT_EQ(sw->onFlip.listenerCount(), 1);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(clone.name(), "panel(Clone)");
}

// The node's control of class C, added when it has none.
template <class C>
C& control(Node& n) {
    // Looking before adding lets the same row function serve both panel and clone. On the panel it
    // adds the control on first use; on the clone it finds the copied one. Had the control not
    // been cloned, a new one would be added with no listeners and the count check would fail.
    C* c = n.getComponent<C>();
    return c != nullptr ? *c : *n.addComponent<C>();
}

TEST_F(InstantiateTest, EachControlsEventsKeepTheirStoredListenersInTheClone) {
    // Each row: the event of a control on a node, adding the control when the node has none.
    struct Row {
        const char* name;
        // Returns the base class because the events of the controls take different arguments. The
        // lambdas spell out the reference return type, since a deduced one would be a copy.
        std::function<EventBase&(Node&)> event;
    };
    const Row rows[] = {
        {"button click", [](Node& n) -> EventBase& { return control<Button>(n).onClick(); }},
        {"toggle", [](Node& n) -> EventBase& { return control<Toggle>(n).onValueChanged(); }},
        {"slider", [](Node& n) -> EventBase& { return control<Slider>(n).onValueChanged(); }},
        {"scrollbar", [](Node& n) -> EventBase& { return control<Scrollbar>(n).onValueChanged(); }},
        {"scroll view", [](Node& n) -> EventBase& { return control<ScrollRect>(n).onValueChanged(); }},
        {"input value", [](Node& n) -> EventBase& { return control<InputField>(n).onValueChanged(); }},
        {"input end edit", [](Node& n) -> EventBase& { return control<InputField>(n).onEndEdit(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node& panel = Node::create("panel");
        Lamp* inside = Node::create("bulb", &panel).addComponent<Lamp>();
        // One target inside the panel and one outside, so both the redirected and the unchanged
        // case are checked for every control.
        row.event(panel).addStoredListener(*inside, "toggle");
        row.event(panel).addStoredListener(*outsideLamp, "toggle");
        Node& clone = Node::instantiate(panel);
        EventBase& copied = row.event(clone);
        ASSERT_EQ(copied.storedListenerCount(), 2);
        EXPECT_EQ(copied.storedListener(0).target.get(), clone.child(0).getComponent<Lamp>());
        EXPECT_EQ(copied.storedListener(1).target.get(), outsideLamp);
        Object::destroyImmediate(&panel);
        Object::destroyImmediate(&clone);
    }
}

TEST_F(InstantiateTest, InactiveTemplateGivesInactiveUnwokenClone) {
    // The template was active during set-up, so its components are awake already. The clone must
    // still start out asleep.
    root->setActive(false);
    Node& clone = Node::instantiate(*root);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(clone.activeSelf());
    EXPECT_FALSE(clone.getComponent<Switch>()->woke);
    // The bulb was never deactivated itself. It stays unwoken because its parent is inactive.
    EXPECT_FALSE(clone.child(0).getComponent<Lamp>()->woke);
    // Waking happens within this call, for the whole tree, with no engine step needed.
    clone.setActive(true);
    EXPECT_TRUE(clone.getComponent<Switch>()->woke);
    EXPECT_TRUE(clone.child(0).getComponent<Lamp>()->woke);
    EXPECT_FALSE(root->activeSelf());
}

} // namespace
