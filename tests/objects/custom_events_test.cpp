// Custom events: the message code made of the scopes and the code, the senders (the component set
// in templates, the animator state behaviour, the static call the card game uses) and the hook
// without which nothing is sent.

#include "objects/custom_pending.h"
#include "objects/custom_widget_call.h"
#include "objects/nv_object_index.h"

#include "platform/engine/animator.h"
#include "platform/engine/button.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Node;
using nh::test::BoundaryHarness;
using Event = nh::test::FakeGame::WidgetEvent;

// Each test starts with a node under the handle "hCall" whose component sends the code "Open" with
// the content "x". The fake game in the harness records what arrives, and the tests compare that
// record in order.
class CustomEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.game().exportWidgetEventRecorder();
        NvObjectIndex::specifyHandleCode(&node, "hCall");
        call.eventCode = "Open";
        call.content = "x";
        // Installs the hook through which the senders deliver. Without this call the tests would
        // record no events.
        CustomPendingStuffer::initialCustomPending();
    }
    void TearDown() override {
        // The hook is static and would otherwise stay installed after this test's harness is gone.
        CustomPendingCollection::setCustomEventCall(nullptr);
        engine::Engine::shutdown();
    }
    const std::vector<Event>& events() { return harness.game().widgetEvents(); }
    // Builds an expected event. Only the handle, the content and the code vary between these
    // tests; the numeric fields stay 0. A missing content stands for null, which is not the same
    // as an empty string.
    static Event custom(const char* handle, std::optional<std::string> content, std::string code) {
        return {handle, 0, std::move(content), 0, std::move(code), 0};
    }

    // The order of these members matters: the harness is built before the node, and the
    // component's initialiser needs the node.
    BoundaryHarness harness;
    Node& node = Node::create("call");
    CustomWidgetCall& call = *node.addComponent<CustomWidgetCall>();
};

TEST_F(CustomEventTest, ScopesAndCodeMakeTheMessageCode) {
    // The code is the prefix, then the scopes between braces and backquotes, then the event code.
    // The filter "a;b,c" first becomes "a,b,c" and so gives "<VelkInvoke>{`a,b,c`}Open". With no
    // filter at all the braces are left out too.
    struct Case {
        const char* name;
        std::optional<std::string_view> filter;
        const char* code;
    };
    const Case cases[] = {
        {"no filter", std::nullopt, "<VelkInvoke>Open"},
        {"an empty filter is one empty scope", "", "<VelkInvoke>{``}Open"},
        {"semicolons become commas", "a;b,c", "<VelkInvoke>{`a,b,c`}Open"},
        {"empty pieces are kept", "a,,b", "<VelkInvoke>{`a,,b`}Open"},
        {"a filter of separators only", ";", "<VelkInvoke>{`,`}Open"},
    };
    std::vector<Event> expected;
    for (const Case& c : cases) {
        CustomWidgetCall::sendForSpecifiedComponent(&call, c.filter, "Open", "x");
        expected.push_back(custom("hCall", "x", c.code));
    }
    // Comparing the whole list also proves that each call sent exactly one event, in call order.
    EXPECT_EQ(events(), expected);
}

TEST_F(CustomEventTest, TheComponentSendsItsOwnEvent) {
    call.sendDefinedEvent(); // extraScopes is empty: one empty scope
    // The content passed in goes out in place of the component's own "x"; the scopes and the code
    // still come from the component.
    call.sendDefinedEventWithContent("y");
    call.content.clear();
    call.sendDefinedEvent(); // an empty content crosses as null
    EXPECT_EQ(events(), (std::vector<Event>{custom("hCall", "x", "<VelkInvoke>{``}Open"),
                                            custom("hCall", "y", "<VelkInvoke>{``}Open"),
                                            custom("hCall", std::nullopt, "<VelkInvoke>{``}Open")}));
}

TEST_F(CustomEventTest, ForASpecifiedObjectTheEventCarriesThatNodesHandle) {
    Node& other = Node::create("other");
    NvObjectIndex::specifyHandleCode(&other, "hOther");
    // A null target sends nothing, and the sender does not fall back to its own node.
    call.sendForSpecifiedObject(nullptr);
    // By name, as a stored listener calls it: a destroyed node arrives as null.
    Node& gone = Node::create("gone");
    // Boxed while the node still exists, so that the invocation below meets a reference whose
    // object has since been destroyed.
    const engine::BoxedValue boxed(static_cast<const engine::Object*>(&gone));
    engine::Object::destroyImmediate(&gone);
    const engine::MemberInfo* method =
        engine::findMembers(CustomWidgetCall::staticType(), "sendForSpecifiedObject", engine::BindingFlags::AllInstance)
            .at(0);
    method->invoke(engine::BoxedValue(static_cast<const engine::Object*>(&call)), {boxed});
    EXPECT_TRUE(events().empty());
    // Only the handle comes from the target node. The content "x" and the code "Open" are still
    // those of the sending component.
    call.sendForSpecifiedObject(&other);
    EXPECT_EQ(events(), (std::vector<Event>{custom("hOther", "x", "<VelkInvoke>{``}Open")}));

    // The static sender by name, as the card game finds it: any component as the source.
    const std::vector<const engine::MemberInfo*> statics =
        engine::findMethods(CustomWidgetCall::staticType(), "sendForSpecifiedComponent",
                            engine::BindingFlags::Static | engine::BindingFlags::Public);
    ASSERT_EQ(statics.size(), 1u);
    // A transform serves as the source here, which shows that the handle is taken from the
    // source's node and that the source need not be a CustomWidgetCall.
    const engine::BoxedValue source(static_cast<const engine::Object*>(&other.transform()));
    // The arguments are the source, the scopes, the code and the content, in that order. The
    // instance is an empty box because the method is static.
    statics[0]->invoke(engine::BoxedValue(), {source, std::string("s"), std::string("Shut"), std::string("y")});
    EXPECT_EQ(events().back(), custom("hOther", "y", "<VelkInvoke>{`s`}Shut"));
}

TEST_F(CustomEventTest, NothingIsSentBeforeTheHookIsInstalled) {
    // Undoes what SetUp installed. The three calls below enter at the component, at the static
    // sender and at the collection, and each must stay silent without even a warning.
    CustomPendingCollection::setCustomEventCall(nullptr);
    call.sendDefinedEvent();
    CustomWidgetCall::sendForSpecifiedComponent(&call, std::nullopt, "Open", "x");
    CustomPendingCollection::callCustomEventByStringFilter(call, "a", "Open", "x");
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(harness.warnings().empty());
}

TEST_F(CustomEventTest, ControlsAndWakingCallItByName) {
    auto* button = node.addComponent<engine::Button>();
    // The listener is stored by method name, so renaming sendDefinedEvent would break it without a
    // compile error.
    button->onClick().addStoredListener(call, "sendDefinedEvent");
    button->press();
    Node& sleeping = Node::create("sleeping");
    // Made inactive before the component is added, so that waking waits until sendOnAwake and
    // eventCode are set. Otherwise the component would wake with its default fields.
    sleeping.setActive(false);
    NvObjectIndex::specifyHandleCode(&sleeping, "hSleeping");
    auto* waking = sleeping.addComponent<CustomWidgetCall>();
    waking->sendOnAwake = true;
    waking->eventCode = "Woke";
    sleeping.setActive(true);
    EXPECT_EQ(events(), (std::vector<Event>{custom("hCall", "x", "<VelkInvoke>{``}Open"),
                                            custom("hSleeping", std::nullopt, "<VelkInvoke>{``}Woke")}));
}

TEST_F(CustomEventTest, AStateBehaviourSendsOnItsOccasionWithTheAnimatorAsSource) {
    auto onExit = std::make_shared<StateMachineCustomCall>();
    onExit->occasion = StateMachineSetFlag::ActiveOccasion::StateExit;
    onExit->eventCode = "Left";
    auto onEnter = std::make_shared<StateMachineCustomCall>();
    // The occasion is left at its default, which the result below shows to be entering the state.
    onEnter->eventCode = "Entered";
    onEnter->extraScopes = "s";
    auto controller = engine::RuntimeAnimatorController::create("c");
    const int layer = controller->addLayer("Base");
    controller->addState(layer, "Idle", 1.0f, {onExit});
    controller->addState(layer, "Run", 1.0f, {onEnter});
    Node& hero = Node::create("hero");
    NvObjectIndex::specifyHandleCode(&hero, "hHero");
    hero.addComponent<engine::Animator>()->setRuntimeAnimatorController(controller);
    // The first step enters Idle, whose only behaviour waits for the exit.
    engine::Engine::step(0.1f); // Idle entered: nothing
    EXPECT_TRUE(events().empty());
    hero.getComponent<engine::Animator>()->play("Run");
    engine::Engine::step(0.1f); // Idle left, Run entered
    // Leaving the old state is reported before entering the new one, within a single step. Neither
    // behaviour has a content, so both send null, and the handle is that of the animator's node.
    EXPECT_EQ(events(), (std::vector<Event>{custom("hHero", std::nullopt, "<VelkInvoke>{``}Left"),
                                            custom("hHero", std::nullopt, "<VelkInvoke>{`s`}Entered")}));
}

} // namespace
