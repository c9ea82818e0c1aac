// Widget events from the controls to the native module: the event table, the listeners it makes,
// the handlers bound to them and the callback the module receives, in-process and through the
// real libgame.so; terminate mode, the gate, re-entrancy of the module inside the callback, and
// value push handlers.

#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"
#include "components/axis_input_seeker.h"
#include "components/digital_format.h"
#include "components/touch_input_seeker.h"
#include "objects/events_invoke.h"
#include "objects/nv_object_index.h"
#include "objects/widget_event_table.h"
#include "tests/support/editor_config.h"

#include "host/gui_manager.h"
#include "host/interface_status.h"
#include "host/launcher.h"
#include "host/main_config.h"
#include "platform/engine/button.h"
#include "platform/engine/graphic.h"
#include "platform/engine/input_field.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/text.h"
#include "platform/engine/timeline.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace nh::test {
// Googletest finds this printer by argument-dependent lookup, so it has to sit in the namespace
// that holds FakeGame. A missing text prints as a bare null and a present one in quotes, which
// keeps an empty string and no string apart in a failed comparison.
inline void PrintTo(const FakeGame::WidgetEvent& e, std::ostream* os) {
    auto text = [](const std::optional<std::string>& t) { return t ? "\"" + *t + "\"" : std::string("null"); };
    *os << "(" << text(e.handle) << ", " << e.type << ", " << text(e.text) << ", " << e.value << ", " << text(e.code)
        << ", " << e.context << ")";
}
} // namespace nh::test

namespace {

using Config::WidgetEventType;
using engine::Node;
using engine::Object;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;
using Event = FakeGame::WidgetEvent;
namespace EI = NativeImplement::EventsInvoke;
namespace NWM = NativeWidgetMethod;

// A test operation (object, double) for push handlers, and one of another shape.
struct PushTarget {
    // Outlives a single test, so TearDown empties it; otherwise the exact comparison in the push
    // test would see earlier calls.
    static inline std::vector<std::pair<const Object*, double>> s_calls;
    static void push(engine::Graphic* graphic, double value) { s_calls.emplace_back(graphic, value); }
    // The float parameter, where push takes a double, is enough to make a handler built on this
    // method invalid.
    static void mismatched(engine::Graphic*, float) {}
};
// Exposes the static functions of PushTarget under the reflected names "push" and "mismatched", so
// that pushMethod can hand the code under test a MemberInfo for them.
class PushHost final : public engine::Behaviour {
    ENGINE_OBJECT(PushHost)
public:
    static void registerMembers(engine::MemberTable<PushHost>& table) {
        table.method("push", &PushTarget::push).method("mismatched", &PushTarget::mismatched);
    }
};

// Searches the public static members. at(0) throws when the name is not registered, so a misspelt
// name fails the test here.
const engine::MemberInfo* pushMethod(std::string_view name) {
    return engine::findMembers(PushHost::staticType(), name, engine::BindingFlags::Static | engine::BindingFlags::Public)
        .at(0);
}

// Runs its tests once per boundary binding. The harness gives access to the fake game module that
// records what it receives, the helpers build widgets with registered handles, and the tests
// compare the recorded events, the Info lines and the interface warnings.
class WidgetEventTest : public enginetest::UiTest, public ::testing::WithParamInterface<BoundaryHarness::Binding> {
protected:
    // The recorder must be exported before a widget fires, since an event without an exported
    // callback turns into a warning and is not recorded.
    void SetUp() override {
        UiTest::SetUp();
        harness = std::make_unique<BoundaryHarness>(GetParam());
        game().exportWidgetEventRecorder();
        addEventSystem();
    }
    void TearDown() override {
        // Terminate mode belongs to GUIManager and not to the fixture. The terminate mode test
        // ends with it on, and the next test's events would then be dropped.
        GUIManager::setTerminateMode(false);
        UiTest::TearDown();
        harness.reset();
        // Undoes what a test stored through Launcher, such as the editor configuration of the
        // mismatched push test, which would otherwise reach later tests.
        Launcher::resetForTesting();
        PushTarget::s_calls.clear();
    }
    FakeGame& game() { return harness->game(); }
    const std::vector<Event>& events() { return game().widgetEvents(); }
    std::vector<std::string> infos() const {
        std::vector<std::string> out;
        for (const engine::LogEntry& e : harness->log().entries())
            if (e.level == engine::LogLevel::Info)
                out.push_back(e.message);
        return out;
    }
    // Keeps the warnings that begin with "Interface " and cuts them at the first line break.
    // Without a line break find gives npos and substr keeps the whole text.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& w : harness->warnings())
            if (w.starts_with("Interface "))
                out.push_back(w.substr(0, w.find('\n')));
        return out;
    }
    // Makes a 100 by 40 image and registers the handle under which the module will know the node.
    // The image also serves as the Graphic that the push tests fetch from the node.
    Node& widget(const std::string& handle, Node* parent = nullptr) {
        engine::Image& image = imageNode(handle, parent, {0, 0}, {100, 40});
        NvObjectIndex::specifyHandleCode(&image.node(), handle);
        return image.node();
    }
    engine::Button& button(const std::string& handle = "hButton") {
        return *widget(handle).addComponent<engine::Button>();
    }
    // The content of 300 by 400 exceeds the 100 by 40 viewport on both axes, leaving 200 and 360
    // units of travel, so the normalized position can change horizontally and vertically.
    engine::ScrollRect& scrollView() {
        Node& n = widget("hScroll");
        auto* scroll = n.addComponent<engine::ScrollRect>();
        engine::RectTransform& viewport = rectNode("Viewport", &n, {0, 0}, {100, 40});
        engine::RectTransform& content = rectNode("Content", &viewport.node(), {0, 0}, {300, 400});
        content.setAnchorMin({0, 1});
        content.setAnchorMax({0, 1});
        content.setPivot({0, 1});
        scroll->setViewport(&viewport);
        scroll->setContent(&content);
        return *scroll;
    }
    engine::InputField& inputField() {
        Node& n = widget("hInput");
        auto* field = n.addComponent<engine::InputField>();
        engine::RectTransform& label = rectNode("Text", &n, {0, 0}, {90, 30});
        label.node().addComponent<engine::CanvasRenderer>();
        field->setTextComponent(label.node().addComponent<engine::Text>());
        return *field;
    }
    // True means that the node has an event for the type, not that a handler was added: with a
    // null code the result is true and the listener gains no handler.
    static bool append(Node& n, WidgetEventType type, std::optional<std::string_view> code, intptr_t context) {
        return NWM::adjustWidgetEventHandlerAppend(n, type, code, context);
    }

    std::unique_ptr<BoundaryHarness> harness;
    engine::UiInputDriver driver;
};

// The cases share one scene and earlier widgets stay in it. Only the first case aims at a screen
// position, so the overlapping widgets of later cases cannot take its tap; the others act on their
// control directly.
TEST_P(WidgetEventTest, EveryControlSendsItsEventsAsTheTableSays) {
    struct Case {
        const char* name;
        std::function<void()> build;
        std::function<void()> act;
        std::vector<Event> expected;
    };
    engine::Toggle* toggle = nullptr;
    engine::Slider* slider = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::InputField* field = nullptr;
    const Case cases[] = {
        {"a tap on a button",
         [&] { append(button().node(), WidgetEventType::ButtonClick, "A", 7); },
         [&] { driver.tap(screen({0, 0})); },
         {{"hButton", 1, std::nullopt, 0, "A", 7}}},
        {"a toggle set on twice, then off",
         [&] {
             toggle = widget("hToggle").addComponent<engine::Toggle>();
             // Puts the toggle in the off state without an event, so the first setIsOn(true) is a
             // real change. The second changes nothing, and the three calls give two events, 1 and
             // then 0.
             toggle->setIsOnWithoutNotify(false);
             append(toggle->node(), WidgetEventType::ToggleValueChange, "T", 2);
         },
         [&] { toggle->setIsOn(true); toggle->setIsOn(true); toggle->setIsOn(false); },
         {{"hToggle", 2, std::nullopt, 1, "T", 2}, {"hToggle", 2, std::nullopt, 0, "T", 2}}},
        {"a slider set to its own value, then changed",
         [&] {
             slider = widget("hSlider").addComponent<engine::Slider>();
             append(slider->node(), WidgetEventType::ScrollValueChange, "S", 3);
         },
         [&] { slider->setValue(slider->value()); slider->setValue(0.25f); },
         {{"hSlider", 3, std::nullopt, 0.25, "S", 3}}},
        {"a scroll view moved, then only vertically",
         [&] {
             scroll = &scrollView();
             // Both types listen to the same engine event of the scroll view. The move to (0.5,
             // 0.5) sends X and then Y; the vertical move to 0.25 leaves x at 0.5, so only type 5
             // is sent, three events in total.
             append(scroll->node(), WidgetEventType::ScrollRectXChange, "X", 4);
             append(scroll->node(), WidgetEventType::ScrollRectYChange, "Y", 5);
         },
         [&] { scroll->setNormalizedPosition({0.5f, 0.5f}); scroll->setVerticalNormalizedPosition(0.25f); },
         {{"hScroll", 4, std::nullopt, 0.5, "X", 4}, {"hScroll", 5, std::nullopt, 0.5, "Y", 5},
          {"hScroll", 5, std::nullopt, 0.25, "Y", 5}}},
        {"typing, then the end of the edit",
         [&] {
             field = &inputField();
             // Text events carry the whole text after each character, "a" and then "ab", with
             // value 0. The end of the edit sends "ab" once more under type 7.
             append(field->node(), WidgetEventType::InputFieldTextChange, "C", 6);
             append(field->node(), WidgetEventType::InputFieldEndEdit, "E", 7);
         },
         [&] { driver.typeText(*field, "ab"); driver.endEdit(*field); },
         {{"hInput", 6, "a", 0, "C", 6}, {"hInput", 6, "ab", 0, "C", 6}, {"hInput", 7, "ab", 0, "E", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().reset();
        game().exportWidgetEventRecorder();
        c.build();
        c.act();
        EXPECT_EQ(events(), c.expected);
        EXPECT_TRUE(reports().empty());
    }
}

TEST_P(WidgetEventTest, ComponentLibraryEventsSendAsTheTableSays) {
    struct Case {
        WidgetEventType type;
        int32_t number; // as the module receives it
        std::function<void(Node&)> fire; // adds the component before the append when asked to
        std::optional<std::string> text;
        double value;
    };
    // Captured by reference: still null while the table is built, and set before the first fire
    // runs.
    Node* dropped = nullptr;
    // These look the component up when called, because a row's node gets its components only after
    // the first append has been refused.
    auto formater = [](Node& n) { return n.getComponent<DigitalCountableFormater>(); };
    auto deliver = [](Node& n) { return n.getComponent<PointDragDeliver>(); };
    auto receiver = [](Node& n) { return n.getComponent<PointDragReceiver>(); };
    auto hold = [](Node& n) { return n.getComponent<PointHoldTrigger>(); };
    auto touch = [](Node& n) { return n.getComponent<TouchInputSeeker>(); };
    auto axis = [](Node& n) { return n.getComponent<AxisInputSeeker>(); };
    // Booleans arrive as 1 or 0, a dropped node as its handle in the text, and a drag position as
    // a plain 0. The bound value 0.1 passes through a float, so the module sees 0.1f widened to
    // double, about 0.1000000015, and not 0.1.
    const Case cases[] = {
        {WidgetEventType::DigitalFormaterValueChange, 8, [&](Node& n) { formater(n)->onDisplayChanged().invoke(2.5f); },
         std::nullopt, 2.5},
        {WidgetEventType::DigitalFormaterBoundReached, 9, [&](Node& n) { formater(n)->onBoundReached().invoke(0.1); },
         std::nullopt, static_cast<double>(0.1f)},
        {WidgetEventType::DragDeliverActiveStatus, 10, [&](Node& n) { deliver(n)->onStatusChanged().invoke(true); },
         std::nullopt, 1},
        {WidgetEventType::DragDeliverDragMoved, 11, [&](Node& n) { deliver(n)->onDragMoved().invoke({1, 2, 3}); },
         std::nullopt, 0},
        {WidgetEventType::DragReceiverBeDroppedIn, 12, [&](Node& n) { receiver(n)->onDropReceive().invoke(dropped); },
         "hDropped", 0},
        {WidgetEventType::DragReceiverBeEnterd, 13, [&](Node& n) { receiver(n)->onEnterReceive().invoke(false); },
         std::nullopt, 0},
        {WidgetEventType::HoldKeptTrigger, 14, [&](Node& n) { hold(n)->onHold().invoke(); }, std::nullopt, 0},
        {WidgetEventType::HoldKeptCounting, 15, [&](Node& n) { hold(n)->onCounting().invoke(true); }, std::nullopt, 1},
        {WidgetEventType::TouchSeekStatus, 16, [&](Node& n) { touch(n)->onTouch().invoke(true); }, std::nullopt, 1},
        {WidgetEventType::TouchSeekZoom, 17, [&](Node& n) { touch(n)->onZoom().invoke(1.5f); }, std::nullopt, 1.5},
        {WidgetEventType::AxisSeekStatus, 19, [&](Node& n) { axis(n)->onOperating().invoke(true); }, std::nullopt, 1},
        {WidgetEventType::AxisSeekValue, 20, [&](Node& n) { axis(n)->onChanged().invoke(-0.75f); }, std::nullopt, -0.75},
    };
    dropped = &widget("hDropped");
    for (const Case& c : cases) {
        const int32_t number = c.number;
        SCOPED_TRACE(number);
        game().reset();
        game().exportWidgetEventRecorder();
        Node& n = widget("hComponent" + std::to_string(number));
        // Without the row's component the number has no event.
        EXPECT_FALSE(append(n, c.type, "M", number));
        // The node gets all six components for every row, so the append has to choose by type and
        // not by what happens to be present.
        n.addComponent<DigitalCountableFormater>();
        n.addComponent<PointDragDeliver>();
        n.addComponent<PointDragReceiver>();
        n.addComponent<PointHoldTrigger>();
        n.addComponent<TouchInputSeeker>();
        n.addComponent<AxisInputSeeker>();
        ASSERT_TRUE(append(n, c.type, "M", number));
        c.fire(n);
        EXPECT_EQ(events(), (std::vector<Event>{{"hComponent" + std::to_string(number), number, c.text, c.value, "M",
                                                 number}}));
        EXPECT_TRUE(reports().empty());
        // Immediate destruction, because no frame runs inside the loop that could carry out a
        // scheduled one.
        Object::destroyImmediate(&n);
    }
}

TEST_P(WidgetEventTest, ListenersFollowTheTableRows) {
    Node& n = widget("hBoth");
    auto* slider = n.addComponent<engine::Slider>();
    auto* scrollbar = n.addComponent<engine::Scrollbar>();
    NWM::ListenerBindFunction bind = nullptr;
    NWM::WidgetEvent e = NWM::fitWidgetEventHandler(n, WidgetEventType::ScrollValueChange, bind);
    EXPECT_EQ(e.event, &slider->onValueChanged()); // the slider wins
    EXPECT_NE(bind, nullptr);
    EXPECT_EQ(NWM::fitWidgetEventHandler(n, WidgetEventType::ScrollValueChange, bind).event, e.event);
    ASSERT_TRUE(append(n, WidgetEventType::ScrollValueChange, "S", 1));
    // Slider and scrollbar both fit this event type, but the listener sits on the slider alone, so
    // the scrollbar's change reaches nobody.
    scrollbar->setValue(0.5f);
    EXPECT_TRUE(events().empty());
    slider->setValue(0.5f);
    EXPECT_EQ(events().size(), 1u);

    // Numbers outside the table, or without the row's component, give false and no listener.
    for (int32_t number : {0, 21, -1, 8, 1, 18}) {
        SCOPED_TRACE(number);
        // 0, 21 and -1 have no row in the table; 8, 1 and 18 have one, but the node lacks their
        // component.
        const auto type = static_cast<WidgetEventType>(number);
        EXPECT_EQ(NWM::fitWidgetEventHandler(n, type, bind).event, nullptr);
        // On the first pass bind still holds the function from the successful lookup above, so
        // this shows that a failed lookup resets it to null.
        EXPECT_EQ(bind, nullptr);
        EXPECT_FALSE(NWM::adjustWidgetEventHandlerClear(n, type));
        EXPECT_FALSE(append(n, type, "A", 1));
        EXPECT_EQ(EI::instanceMatchListener(n, type), nullptr);
    }
    // The single listener comes from the slider's append; the refused calls left none behind.
    EXPECT_EQ(n.getComponents<NvEventListener>().size(), 1u);

    // A receiver without a reaction at index 0 has no event for 18; with one it has.
    auto* receiver = n.addComponent<engine::SignalReceiver>();
    EXPECT_FALSE(append(n, WidgetEventType::SignalReceiverFirstReaction, "R", 1));
    auto signal = engine::SignalAsset::create("s");
    engine::SignalReceiver::Reaction& reaction = receiver->addReaction(signal);
    EXPECT_TRUE(append(n, WidgetEventType::SignalReceiverFirstReaction, "R", 18));
    receiver->notify(signal);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1], (Event{"hBoth", 18, std::nullopt, 0, "R", 18}));
    // The reaction dropped first: the listener's destruction leaves it alone.
    receiver->remove(signal);
    (void)reaction;
    Object::destroyImmediate(&n);
}

TEST_P(WidgetEventTest, OneListenerPerTypeAndHandlersInAppendOrder) {
    engine::ScrollRect& scroll = scrollView();
    Node& n = scroll.node();
    // instanceMatchListener makes the listener on first use and hands back the same one
    // afterwards, which the repeated call below checks.
    NvEventListener* x = EI::instanceMatchListener(n, WidgetEventType::ScrollRectXChange);
    NvEventListener* y = EI::instanceMatchListener(n, WidgetEventType::ScrollRectYChange);
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x, y); // two listeners on one engine event
    EXPECT_EQ(EI::instanceMatchListener(n, WidgetEventType::ScrollRectXChange), x);
    EXPECT_EQ(EI::searchMatchListener(n, WidgetEventType::ScrollRectYChange), y);
    EXPECT_EQ(scroll.onValueChanged().listenerCount(), 2);

    engine::Button& b = button();
    // A null code makes a listener without handlers: clicks go to nobody.
    EXPECT_TRUE(append(b.node(), WidgetEventType::ButtonClick, std::nullopt, 0));
    // This listener survives the later clearing, and its handler list is read again near the end
    // of the test.
    NvEventListener* click = EI::searchMatchListener(b.node(), WidgetEventType::ButtonClick);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->eventHandlers().empty());
    b.press();
    EXPECT_TRUE(events().empty());
    // Two codes: two callbacks in append order; the empty code is a code and arrives as null.
    EXPECT_TRUE(append(b.node(), WidgetEventType::ButtonClick, "first", 1));
    EXPECT_TRUE(append(b.node(), WidgetEventType::ButtonClick, "", 2));
    EXPECT_TRUE(append(b.node(), WidgetEventType::ButtonClick, "first", 1)); // a new handler each time
    b.press();
    EXPECT_EQ(events(), (std::vector<Event>{{"hButton", 1, std::nullopt, 0, "first", 1},
                                            {"hButton", 1, std::nullopt, 0, std::nullopt, 2},
                                            {"hButton", 1, std::nullopt, 0, "first", 1}}));
    // The append-or-reset rule: replace, then join.
    const NWM::WidgetEventBinding replace[] = {{WidgetEventType::ButtonClick, "only", 9}};
    // With false the three handlers from above are cleared before "only" is added; the same call
    // with true then adds a second copy, which is why the press below sends two equal events.
    EXPECT_TRUE(NWM::adjustWidgetEventHandlers(b.node(), false, replace));
    EXPECT_TRUE(NWM::adjustWidgetEventHandlers(b.node(), true, replace));
    // The toggle row fails because the node has no toggle, which makes the overall result false.
    // The null code after it adds no handler, so the two "only" handlers stay as they are.
    const NWM::WidgetEventBinding mixed[] = {{WidgetEventType::ToggleValueChange, "no toggle", 1},
                                             {WidgetEventType::ButtonClick, std::nullopt, 0}};
    EXPECT_FALSE(NWM::adjustWidgetEventHandlers(b.node(), true, mixed)); // every append runs
    game().reset();
    game().exportWidgetEventRecorder();
    b.press();
    EXPECT_EQ(events(), (std::vector<Event>{{"hButton", 1, std::nullopt, 0, "only", 9},
                                            {"hButton", 1, std::nullopt, 0, "only", 9}}));
    const NWM::WidgetEventBinding clearOnly[] = {{WidgetEventType::ButtonClick, std::nullopt, 0}};
    // Replacing with a null code clears the handlers and adds none, while the listener itself
    // stays in use.
    EXPECT_TRUE(NWM::adjustWidgetEventHandlers(b.node(), false, clearOnly));
    EXPECT_TRUE(click->eventHandlers().empty());

    // Missing listeners.
    EXPECT_FALSE(EI::appendNativeWidgetMessage(nullptr, "A", 1));
    EXPECT_EQ(EI::instanceBindingPushEvent(nullptr, pushMethod("push")), nullptr);
    EXPECT_TRUE(EI::matchDoubleBindingPushEvent(nullptr, pushMethod("push")).empty());
}

TEST_P(WidgetEventTest, TheRootGetsItsDefaultHandleAndTheEventCarriesTheSourcesOwn) {
    Node& root = engine::Node::create("root");
    Node& inner = Node::create("inner", &root);
    Node& source = widget("hSource", &inner);
    source.addComponent<engine::Button>();
    // Precondition for the check after the press: if the root already had its default handle,
    // finding it later would prove nothing.
    ASSERT_EQ(NvObjectIndex::findRegisteredHandle("[u]Go" + std::to_string(root.instanceId())), nullptr);
    append(source, WidgetEventType::ButtonClick, "A", 1);
    source.getComponent<engine::Button>()->press();
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("[u]Go" + std::to_string(root.instanceId())), &root);
    // The node between the root and the source gets no default handle.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("[u]Go" + std::to_string(inner.instanceId())), nullptr);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].handle, "hSource");
}

TEST_P(WidgetEventTest, HandlesAndMessageCodesOfAnyLengthArriveWhole) {
    // 63, 64 and 65 lie on either side of a common buffer size, where a fixed buffer would cut the
    // text or lose its terminator; 300 is far beyond it.
    for (size_t length : {1u, 63u, 64u, 65u, 300u}) {
        SCOPED_TRACE(length);
        const std::string handle(length, 'h'), code(length, 'c');
        engine::Button& b = button(handle);
        append(b.node(), WidgetEventType::ButtonClick, code, 7);
        b.press();
        // The record is not reset between lengths, so the newest event is at the back; the
        // assertion keeps back() from being called on an empty list.
        ASSERT_FALSE(events().empty());
        EXPECT_EQ(events().back(), (Event{handle, 1, std::nullopt, 0, code, 7}));
    }
}

TEST_P(WidgetEventTest, TerminateModeDropsTheEventOrMarksItIncomplete) {
    engine::Button& b = button();
    append(b.node(), WidgetEventType::ButtonClick, "A", 1);
    GUIManager::setTerminateMode(true);
    b.press();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(infos(), (std::vector<std::string>{"Ignore Widget Event\"A\" While Terminate Mode!"}));
    ASSERT_EQ(harness->log().entries().back().context, &b.node());

    GUIManager::setTerminateMode(false);
    // Turns terminate mode on while the call for "A" is still running, so the mode changes between
    // two handlers of one press.
    game().onWidgetEvent = [](FakeGame&, const Event&) { GUIManager::setTerminateMode(true); };
    append(b.node(), WidgetEventType::ButtonClick, "B", 2);
    b.press();
    // The first handler's call entered terminate mode; the rest of the snapshot is ignored.
    EXPECT_EQ(events().size(), 1u);
    // The first line is left from the earlier press. In the second press "A" had reached the
    // module before the mode changed and is called incomplete, while "B" was not sent and is
    // called ignored.
    EXPECT_EQ(infos(), (std::vector<std::string>{"Ignore Widget Event\"A\" While Terminate Mode!",
                                                 "Incomplete Widget Event\"A\" By Enter Terminate Mode!",
                                                 "Ignore Widget Event\"B\" While Terminate Mode!"}));
}

TEST_P(WidgetEventTest, AClosedGateOrAMissingCallbackIsOneFailedCallbackReport) {
    engine::Button& b = button();
    append(b.node(), WidgetEventType::ButtonClick, "A", 1);
    // Replaces the recorder with null, so the first press finds no callback while the gate is
    // still open.
    game().exportCallback("NativeInterface.EventsInvoke.OnWidgetEvent", nullptr);
    b.press();
    // The recorder is exported again for the second press, so only the closed gate can stop that
    // event.
    InterfaceRegister::InterfaceStatus::setMethodActive(false);
    game().exportWidgetEventRecorder();
    b.press();
    EXPECT_TRUE(events().empty());
    // One report per lost event (the critical message each report sends is not exported either).
    std::vector<std::string> lines;
    for (const std::string& line : reports())
        if (line.starts_with("Interface Invoke [OnWidgetEvent()]"))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(reports());
    EXPECT_NE(lines[0].find("is not exported"), std::string::npos);
    EXPECT_NE(lines[1].find("Interface Not Active"), std::string::npos);
}

TEST_P(WidgetEventTest, TheModuleActingInsideTheCallback) {
    engine::Button& b = button();
    Node& n = b.node();
    append(n, WidgetEventType::ButtonClick, "first", 1);
    append(n, WidgetEventType::ButtonClick, "second", 2);
    NvEventListener* listener = EI::searchMatchListener(n, WidgetEventType::ButtonClick);

    // Appending and clearing take effect from the next firing.
    game().onWidgetEvent = [&](FakeGame&, const Event& e) {
        // Clears and refills the handlers while the listener is working through them. The first
        // press runs on a snapshot, so it sends "first" and still "second"; the second press finds
        // only "third", for which the callback does nothing.
        if (e.code == "first") {
            NWM::adjustWidgetEventHandlerClear(n, WidgetEventType::ButtonClick);
            append(n, WidgetEventType::ButtonClick, "third", 3);
        }
    };
    b.press();
    b.press();
    std::vector<std::optional<std::string>> codes;
    for (const Event& e : events())
        codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<std::optional<std::string>>{"first", "second", "third"}));

    // A destruction scheduled in the callback: the rest of the snapshot still sends, nothing after
    // the frame.
    append(n, WidgetEventType::ButtonClick, "fourth", 4);
    game().reset();
    game().exportWidgetEventRecorder();
    // The listener now holds "third" and "fourth". destroy only schedules, so the node is still
    // alive when the callback runs for the second of them and schedules it again.
    game().onWidgetEvent = [&](FakeGame&, const Event&) { Object::destroy(&n); };
    b.press();
    EXPECT_EQ(events().size(), 2u);
    // One frame carries out the scheduled destruction, after which the index no longer knows the
    // handle.
    engine::Engine::step(0.016f);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("hButton"), nullptr);
    (void)listener;
}

TEST_P(WidgetEventTest, AHookDestroyingTheNodeAtOnceSilencesTheLaterHandlers) {
    engine::Button& b = button();
    Node& n = b.node();
    for (const char* code : {"a", "b", "c"})
        append(n, WidgetEventType::ButtonClick, code, 0);
    // The node dies during the first handler's call, with "b" and "c" still waiting in the
    // snapshot.
    game().onWidgetEvent = [&](FakeGame&, const Event&) { Object::destroyImmediate(&n); };
    // Fired directly: the engine's own click dispatch is not under test here.
    b.onClick().invoke();
    // The button and node references dangle from here on, so the checks read only the fake game
    // and the reports.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].code, "a");
    EXPECT_TRUE(reports().empty());
}

TEST_P(WidgetEventTest, PushHandlersFollowTheToggle) {
    auto* toggle = widget("hToggle").addComponent<engine::Toggle>();
    toggle->setIsOnWithoutNotify(false);
    Node& mark = widget("hMark");
    auto* graphic = mark.getComponent<engine::Graphic>();
    NvEventListener* listener = EI::instanceMatchListener(toggle->node(), WidgetEventType::ToggleValueChange);
    auto push = EI::instanceBindingPushEvent(listener, pushMethod("push"));
    ASSERT_NE(push, nullptr);
    EXPECT_TRUE(push->validMethod());
    EXPECT_EQ(EI::instanceBindingPushEvent(listener, pushMethod("push")), push); // found again
    EXPECT_EQ(EI::matchDoubleBindingPushEvent(listener, pushMethod("push")).size(), 1u);
    // The target type is that of the method's first parameter, and setTarget accepts only objects
    // that fit it.
    EXPECT_EQ(push->targetType(), &engine::Graphic::staticType());
    push->setTarget(&toggle->node()); // a node is not a graphic: refused
    EXPECT_EQ(push->target(), nullptr);
    push->setTarget(graphic);
    EXPECT_EQ(push->target(), graphic);
    toggle->setIsOn(true);
    toggle->setIsOn(false);
    // The toggle state reaches the method as a double, 1.0 for on and 0.0 for off.
    EXPECT_EQ(PushTarget::s_calls, (std::vector<std::pair<const Object*, double>>{{graphic, 1.0}, {graphic, 0.0}}));
    // Clearing the listener's handlers removes the push handler too.
    NWM::adjustWidgetEventHandlerClear(toggle->node(), WidgetEventType::ToggleValueChange);
    EXPECT_TRUE(EI::matchDoubleBindingPushEvent(listener, pushMethod("push")).empty());
    EXPECT_TRUE(reports().empty());
}

using nh::test::EditorConfig;

TEST_P(WidgetEventTest, AMismatchedPushHandlerLogsOnceInEditorModeAndCallsNothing) {
    auto* toggle = widget("hToggle").addComponent<engine::Toggle>();
    toggle->setIsOnWithoutNotify(false);
    NvEventListener* listener = EI::instanceMatchListener(toggle->node(), WidgetEventType::ToggleValueChange);
    // Built before the editor configuration is stored, so this invalid handler writes no error.
    auto quiet = std::make_shared<EI::WidgetDoubleBindingPushEvent>(pushMethod("mismatched"), nullptr);
    EXPECT_FALSE(quiet->validMethod());
    Launcher::storeRunningInterfaces({std::make_shared<EditorConfig>(), nullptr, nullptr});
    auto push = EI::instanceBindingPushEvent(listener, pushMethod("mismatched"));
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->validMethod());
    // Without a matching signature there is no target type, so the setTarget below refuses even a
    // real graphic.
    EXPECT_EQ(push->targetType(), nullptr);
    push->setTarget(toggle->node().getComponent<engine::Graphic>());
    EXPECT_EQ(push->target(), nullptr);
    // Fires the listener with the invalid handler attached; it must neither call the method nor
    // log a second error.
    toggle->setIsOn(true);
    std::vector<std::string> errors;
    for (const engine::LogEntry& e : harness->log().entries())
        if (e.level == engine::LogLevel::Error)
            errors.push_back(e.message);
    EXPECT_EQ(errors, (std::vector<std::string>{"(WidgetDoubleBindingPushEvent)param not match, function:" +
                                                pushMethod("mismatched")->toString()}));
    EXPECT_TRUE(PushTarget::s_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Bindings, WidgetEventTest, nh::test::kBoundaryBindings, nh::test::bindingName);

} // namespace

// pushMethod depends on this registration to find the two methods by name.
ENGINE_DEFINE_TYPE(PushHost, {.fullName = "tests.PushHost", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_MEMBERS(PushHost)
