/*
 * Plays simulated pointer input against drag deliverers, drop receivers and hold triggers and
 * compares the events they raise. Listeners set up by the fixtures append short strings to one
 * list, so a comparison checks the order of events across components as well as their number.
 * take() returns that list and empties it, which means that each check covers what happened since
 * the previous take(). The drag tests run once on a canvas and once on colliders seen by a camera.
 * Every fixture steps the engine once after building its nodes, before the first input.
 */
#include "components/adapters/event_action_adapter.h"
#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/log.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

// A dragged node without a deliverer.
class PlainDrag final : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_OBJECT(PlainDrag)
public:
    // Empty bodies are enough: the event system treats a node as draggable because it implements
    // these interfaces.
    void onBeginDrag(PointerEventData&) override {}
    void onDrag(PointerEventData&) override {}
    void onEndDrag(PointerEventData&) override {}
};
ENGINE_DEFINE_TYPE(PlainDrag, {.fullName = "tests.PlainDrag",
                               .base = &Behaviour::staticType,
                               .interfaces = {&IBeginDragHandler::staticType, &IDragHandler::staticType,
                                              &IEndDragHandler::staticType}})

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A card that delivers and a slot that receives, their events recorded as "status 1|0" (the
// mount kept when a drag starts), "drop <name|null>", "enter" and "exit".
class DragFixture : public enginetest::UiTest {
protected:
    // The derived SetUp must have created card and slot before calling this.
    void addDragAndDrop() {
        deliver = card->addComponent<PointDragDeliver>();
        receiver = slot->addComponent<PointDragReceiver>();
        deliver->onStatusChanged().addListener([this](bool on) {
            events.push_back(on ? "status 1" : "status 0");
            // Taken from the status event because the deliverer forgets its mount when the drag
            // ends. The reference is weak, so the tests can still look at the mount afterwards and
            // see when it is destroyed.
            if (on)
                mount = deliver->draggingMount();
        });
        receiver->onDropReceive().addListener(
            [this](Node* n) { events.push_back("drop " + (n ? n->name() : std::string("null"))); });
        receiver->onEnterReceive().addListener([this](bool in) { events.push_back(in ? "enter" : "exit"); });
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    UiInputDriver driver;
    Node* card = nullptr;
    Node* slot = nullptr;
    PointDragDeliver* deliver = nullptr;
    PointDragReceiver* receiver = nullptr;
    std::vector<std::string> events;
    WeakRef<Node> mount;
};

// A card at (-200, 0) and a slot at (200, 0), 100 x 100, on an 800 x 600 overlay canvas.
class PointDragTest : public DragFixture {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addEventSystem();
        card = &imageNode("card", nullptr, {-200, 0}, {100, 100}).node();
        slot = &imageNode("slot", nullptr, {200, 0}, {100, 100}).node();
        addDragAndDrop();
        deliver->onDragMoved().addListener([this](Vector3) { ++moves; });
        Engine::step(0.016f);
    }
    // Press on the card, move onto the slot, hold there; the release is left to the case.
    void dragToSlot() {
        // The path is split into several moves so that drag updates follow the start of the drag.
        // The card reaches from -250 to -150, so the first move is still at its edge, the second
        // is over empty canvas and the last is the centre of the slot.
        driver.press(screen({-200, 0}));
        driver.moveTo(screen({-150, 0}));
        driver.moveTo(screen({0, 0}));
        driver.moveTo(screen({200, 0}));
    }

    int moves = 0;
};

// No mode is set here, so this is the default, in which pressing begins the drag and letting go
// ends it.
TEST_F(PointDragTest, PointerDownUpSequenceAndTheMountsLife) {
    dragToSlot();
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "enter"}));
    EXPECT_GE(moves, 2);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->name(), "<DragMount>");
    EXPECT_EQ(mount->parent(), card);
    auto* group = mount->getComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The mount sits under the pointer all the time. If it took raycasts, it would be hit in place
    // of the slot, which would then get neither the enter nor the drop.
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    // The canvas is 800 wide with its origin in the middle, so x = 200 on the canvas is 400 + 200
    // = 600 on the screen.
    EXPECT_NEAR(mount->transform().position().x, 600, 1e-3f); // under the pointer (world = screen pixels)
    EXPECT_NEAR(deliver->lastDragStatus().globalMousePos.x, 600, 1e-3f);

    driver.release();
    // Pointer up ends this drag before the drop is delivered.
    EXPECT_EQ(take(), (std::vector<std::string>{"status 0", "drop card"}));
    EXPECT_FALSE(deliver->lastDragStatus().activing);
    EXPECT_EQ(deliver->draggingMount(), nullptr);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->getComponent<CanvasGroup>()->alpha(), 0.0f); // invisible at once
    driver.frames(1);
    EXPECT_FALSE(mount); // gone a frame later
    // The receiver keeps the deliverer of the last drop after the drag itself is over.
    EXPECT_EQ(receiver->lastReceiveStatus().deliver.get(), deliver);
}

TEST_F(PointDragTest, DragBeginEndIgnoresATapAndEndsAfterTheDrop) {
    deliver->setActiveMode(PointDragDeliver::ActiveMode::DragBeginEnd);
    // A tap presses and releases without a drag in between, so in this mode nothing begins and no
    // mount is made.
    driver.tap(screen({-200, 0}));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(deliver->draggingMount(), nullptr);
    dragToSlot();
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "enter"}));
    driver.release();
    // The event system sends pointer up, then the drop, then the end of the drag. This mode waits
    // for the last of these, so its status follows the drop; in the default mode it comes before.
    // The mode tests below use this order to tell which end was applied.
    EXPECT_EQ(take(), (std::vector<std::string>{"drop card", "status 0"}));
}

TEST_F(PointDragTest, AModeChangeMidDragKeepsTheEndOfTheModeItBeganWith) {
    driver.press(screen({-200, 0}));
    driver.moveTo(screen({0, 0})); // the drag has begun
    deliver->setActiveMode(PointDragDeliver::ActiveMode::DragBeginEnd);
    driver.moveTo(screen({200, 0}));
    // Throws away the events of the beginning, so that only the order at the release is compared.
    take();
    driver.release();
    EXPECT_EQ(take(), (std::vector<std::string>{"status 0", "drop card"}));
    // Reports the mode the finished drag began with, not the one set in the meantime, which takes
    // effect with the next drag.
    EXPECT_EQ(deliver->lastActiveMode(), PointDragDeliver::ActiveMode::PointerDownUp);

    // And the other way round: begun on drag begin, the pointer up does not end it.
    driver.press(screen({-200, 0}));
    // The mode left over from the first half is DragBeginEnd, so this drag begins on the move and
    // not on the press above.
    driver.moveTo(screen({0, 0}));
    deliver->setActiveMode(PointDragDeliver::ActiveMode::PointerDownUp);
    driver.moveTo(screen({200, 0}));
    take();
    driver.release();
    EXPECT_EQ(take(), (std::vector<std::string>{"drop card", "status 0"}));
}

TEST_F(PointDragTest, AutoMountCopyAtLocalZeroAndANewBeginReplacesTheMount) {
    Node& prefab = Node::createTemplate("marker");
    // A position other than zero, so that the check can tell a copy moved to the mount's origin
    // from one that kept the template's place.
    prefab.transform().setLocalPosition({5, 5, 5});
    deliver->setAutoMountInstance(&prefab);
    // Pressing is enough to begin in the default mode; the mount exists before the pointer has
    // moved.
    driver.press(screen({-200, 0}));
    ASSERT_TRUE(mount);
    ASSERT_EQ(mount->childCount(), 1);
    EXPECT_EQ(mount->child(0).transform().localPosition(), Vector3{});
    WeakRef<Node> first = mount;
    auto data = std::make_shared<PointerEventData>();
    // Begins again without an end in between. The old mount is replaced and goes a frame later,
    // while the listeners hear nothing, since for them the drag has been on since the press.
    deliver->TriggerBegin(*data); // while active: a new mount, no second status event
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1"}));
    EXPECT_NE(deliver->draggingMount(), first.get());
    driver.frames(1);
    EXPECT_FALSE(first);
    driver.release();
}

TEST_F(PointDragTest, ReceiverWithAndWithoutTheDeliverOnlyFilter) {
    // Placed 150 above the card: the card covers -50 to 50 and this node 100 to 200, so the press
    // can't land on the card and its deliverer.
    Node& plain = imageNode("plain", nullptr, {-200, 150}, {100, 100}).node();
    plain.addComponent<PlainDrag>();
    auto dragPlain = [&] {
        driver.drag({screen({-200, 150}), screen({0, 100}), screen({200, 0})});
    };
    dragPlain();
    EXPECT_TRUE(take().empty());
    // The first drag shows that the filter is on by default and suppresses the enter as well as
    // the drop. With it off, the dragged node is reported, but the receive status has no deliverer
    // to name.
    receiver->setTriggerDeliverOnly(false);
    dragPlain();
    EXPECT_EQ(take(), (std::vector<std::string>{"enter", "drop plain"}));
    EXPECT_EQ(receiver->lastReceiveStatus().deliver.get(), nullptr);
}

TEST_F(PointDragTest, EnterAndExitOnlyWhileDragging) {
    // The pointer crosses the slot with no button down, which must raise neither an enter nor an
    // exit.
    driver.moveTo(screen({200, 0}));
    driver.moveTo(screen({0, 0}));
    EXPECT_TRUE(take().empty());
    driver.press(screen({-200, 0}));
    driver.moveTo(screen({0, 0}));
    driver.moveTo(screen({200, 0}));
    driver.moveTo(screen({0, 0}));
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "enter", "exit"}));
    // Released over empty canvas after the exit, so only the end of the drag is reported and no
    // drop.
    driver.release();
    EXPECT_EQ(take(), (std::vector<std::string>{"status 0"}));
}

TEST_F(PointDragTest, RaycastFilterAcceptsOnlyInsideTheRectangle) {
    EXPECT_TRUE(receiver->IsRaycastLocationValid(screen({200, 0}), nullptr));
    EXPECT_FALSE(receiver->IsRaycastLocationValid(screen({0, 0}), nullptr));
    // A node created this way has no rectangle to test the point against, so the receiver turns
    // the point down.
    auto* sceneReceiver = Node::create("scene").addComponent<PointDragReceiver>();
    EXPECT_FALSE(sceneReceiver->IsRaycastLocationValid(screen({0, 0}), nullptr));
}

TEST_F(PointDragTest, WithoutPlaneOrHitTheLastPositionIsKept) {
    Node& sceneNode = Node::create("scene");
    auto* sceneDeliver = sceneNode.addComponent<PointDragDeliver>();
    PointerEventData data; // not shared: the status keeps no event
    // The event is filled in by hand: outside a canvas the position comes from the raycast hit,
    // here (3, 4, 5).
    data.pointerCurrentRaycast.node = &sceneNode;
    data.pointerCurrentRaycast.worldPosition = {3, 4, 5};
    sceneDeliver->TriggerBegin(data);
    EXPECT_EQ(sceneDeliver->lastDragStatus().eventData, nullptr);
    Node* sceneMount = sceneDeliver->draggingMount();
    ASSERT_NE(sceneMount, nullptr);
    EXPECT_EQ(sceneMount->transform().position(), (Vector3{3, 4, 5}));
    data.pointerCurrentRaycast = RaycastResult{}; // off every hit
    // With no hit there is no new position. The mount and the status must both keep (3, 4, 5)
    // rather than jump to the zero position of the empty result.
    sceneDeliver->TriggerUpdate(data);
    EXPECT_EQ(sceneMount->transform().position(), (Vector3{3, 4, 5}));
    EXPECT_EQ(sceneDeliver->lastDragStatus().globalMousePos, (Vector3{3, 4, 5}));
    sceneDeliver->TriggerEnd(data);
}

TEST_F(PointDragTest, ListenersThatDestroyTheDelivererOrTheDraggedNode) {
    // The status listener destroys the deliverer's node on begin.
    WeakRef<Node> cardRef(card);
    // Added after the fixture's listener and run after it, so "status 1" is recorded and the mount
    // stored before the card is destroyed.
    deliver->onStatusChanged().addListener([this](bool on) {
        if (on)
            Object::destroyImmediate(card);
    });
    LogCapture log;
    dragToSlot();
    driver.release();
    driver.frames(2);
    EXPECT_FALSE(cardRef);
    EXPECT_FALSE(mount);
    EXPECT_EQ(Node::find("<DragMount>"), nullptr);
    // The second event comes from the destruction, not from the release. There is no "enter",
    // because the drag was already over when the pointer reached the slot.
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "status 0"}));

    // The drop listener destroys the dragged node.
    Node& second = imageNode("second", nullptr, {-200, 0}, {100, 100}).node();
    auto* secondDeliver = second.addComponent<PointDragDeliver>();
    // In this mode the drag is still on when the drop arrives, so the drop listener destroys a
    // node in the middle of its drag. In the default mode the drag would already have ended.
    secondDeliver->setActiveMode(PointDragDeliver::ActiveMode::DragBeginEnd);
    WeakRef<Node> secondMount;
    secondDeliver->onStatusChanged().addListener([&](bool on) {
        events.push_back(on ? "second 1" : "second 0");
        if (on)
            secondMount = secondDeliver->draggingMount();
    });
    receiver->onDropReceive().addListener([](Node* n) { Object::destroyImmediate(n); });
    dragToSlot();
    driver.release();
    driver.frames(2);
    // "drop second" is recorded first because the fixture's listener runs before the destroying
    // one. The destruction then ends the drag, and its status is reported exactly once.
    EXPECT_EQ(take(), (std::vector<std::string>{"second 1", "enter", "drop second", "second 0"}));
    EXPECT_FALSE(secondMount);
    EXPECT_EQ(Node::find("<DragMount>"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Exception), 0u);
}

TEST_F(PointDragTest, DisablingTheDelivererEndsTheDragUnderAnInactiveParentToo) {
    driver.press(screen({-200, 0}));
    ASSERT_TRUE(mount);
    LogCapture log;
    card->setActive(false); // the mount cannot run a routine now: it goes at the end of the frame
    // The end is reported during setActive itself, before another frame runs; only the removal of
    // the mount waits.
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "status 0"}));
    driver.frames(1);
    EXPECT_FALSE(mount);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The same on scene nodes with box colliders, seen by an orthographic camera 10 units high at
// z = -10 with a 2D raycaster: 60 pixels per unit on the 800 x 600 screen, its centre over the origin.
class SceneDragTest : public DragFixture {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addEventSystem();
        Node& cameraNode = Node::create("camera");
        cameraNode.transform().setPosition({0, 0, -10});
        auto* camera = cameraNode.addComponent<Camera>();
        camera->setOrthographic(true);
        // The orthographic size is half the visible height: 5 above and 5 below make 10 units for
        // 600 pixels, which is where the factor 60 in screenOf comes from.
        camera->setOrthographicSize(5);
        cameraNode.addComponent<Physics2DRaycaster>();
        card = &sceneNode("card", {-2, 0, 0});
        slot = &sceneNode("slot", {2, 0, 0});
        addDragAndDrop();
        // Shares the slot with the receiver. The drag test presses on the card, so no "hold" shows
        // up among its events.
        hold = slot->addComponent<PointHoldTrigger>();
        hold->onHold().addListener([this] { events.push_back("hold"); });
        Engine::step(0.016f);
    }
    static Node& sceneNode(const char* name, Vector3 position) {
        Node& n = Node::create(name);
        n.transform().setPosition(position);
        // The raycaster finds nodes through their colliders; without one, the pointer would pass
        // through.
        n.addComponent<BoxCollider2D>();
        return n;
    }
    // World (-2, 0) becomes (400 - 120, 300) = (280, 300) in pixels.
    static Vector2 screenOf(Vector2 world) { return {400 + 60 * world.x, 300 + 60 * world.y}; }

    PointHoldTrigger* hold = nullptr;
};

TEST_F(SceneDragTest, DragAndDropBetweenColliders) {
    driver.press(screenOf({-2, 0}));
    driver.moveTo(screenOf({-1.8f, 0.2f}));
    ASSERT_TRUE(mount);
    EXPECT_NEAR(mount->transform().position().x, -1.8f, 1e-3f); // on the card's plane under the pointer
    // Here the mount follows only where the ray hits something. World (0, 3) lies over neither
    // collider, so the mount keeps its place at (-1.8, 0.2) until the pointer reaches the slot.
    driver.moveTo(screenOf({0, 3})); // off every hit: the mount stays where it was
    EXPECT_NEAR(mount->transform().position().x, -1.8f, 1e-3f);
    EXPECT_NEAR(mount->transform().position().y, 0.2f, 1e-3f);
    driver.moveTo(screenOf({2.1f, 0}));
    EXPECT_NEAR(mount->transform().position().x, 2.1f, 1e-3f);
    driver.release();
    EXPECT_EQ(take(), (std::vector<std::string>{"status 1", "enter", "status 0", "drop card"}));
    driver.frames(1);
    EXPECT_FALSE(mount);
}

TEST_F(SceneDragTest, HoldOnACollider) {
    // With the trigger's default times, 1.5 seconds are enough for one hold and no repeat.
    driver.pressAndHold(screenOf({2, 0}), 1.5f);
    EXPECT_EQ(take(), (std::vector<std::string>{"hold"}));
}

// Hold trigger, 60 frames a second.
class PointHoldTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        addEventSystem();
        button = &imageNode("button", nullptr, {0, 0}, {200, 200}).node();
        hold = button->addComponent<PointHoldTrigger>();
        hold->onCounting().addListener([this](bool on) { events.push_back(on ? "count 1" : "count 0"); });
        hold->onHold().addListener([this] {
            events.push_back("hold");
            // Counts the holds by frame number, because the event list can't show whether two of
            // them fell in the same frame.
            ++holdsThisFrame[Time::frameCount()];
        });
        Engine::step(0.016f);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    // The events expected while the pointer is still down: counting starts, then n holds. The
    // closing "count 0" is added by the caller once it has released.
    static std::vector<std::string> holdTimes(int n) {
        std::vector<std::string> out{"count 1"};
        for (int i = 0; i < n; ++i)
            out.push_back("hold");
        return out;
    }
    UiInputDriver driver;
    Node* button = nullptr;
    PointHoldTrigger* hold = nullptr;
    std::vector<std::string> events;
    std::map<int64_t, int> holdsThisFrame;
};

TEST_F(PointHoldTest, OnceAtTheHoldTimeOrEveryLoopPeriod) {
    struct Row {
        float length, loop, heldSeconds;
        int holds;
    };
    // A loop period of 0 means no repeat. With 1.2 and 0.5 the holds fall at 1.2, 1.7 and 2.2
    // seconds, so 2.3 seconds give three. A negative hold time is due at once. NaN compares false
    // with every number, so that hold time is never reached and the row expects none.
    const Row rows[] = {{1.2f, 0, 1.1f, 0}, {1.2f, 0, 3.0f, 1}, {1.2f, 0.5f, 2.3f, 3}, {-1, 0, 0.2f, 1},
                        {kNaN, 0, 2.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        SCOPED_TRACE(row.loop);
        hold->holdTimeLength = row.length;
        hold->loopPeriod = row.loop;
        driver.press(screen({0, 0}));
        driver.frames(static_cast<int>(row.heldSeconds * 60.0f));
        driver.release();
        std::vector<std::string> expected = holdTimes(row.holds);
        expected.push_back("count 0");
        EXPECT_EQ(take(), expected);
        EXPECT_FALSE(hold->isPressing());
    }

    // A hold time of 0 is due at once: the hold comes on the frame of the press.
    hold->holdTimeLength = 0;
    hold->loopPeriod = 0;
    holdsThisFrame.clear();
    driver.press(screen({0, 0}));
    EXPECT_EQ(take(), holdTimes(1));
    // The map must hold one entry under the current frame number: the hold came inside press(),
    // not on a later frame, and came once.
    EXPECT_EQ(holdsThisFrame, (std::map<int64_t, int>{{Time::frameCount(), 1}}));
    driver.release();
}

TEST_F(PointHoldTest, ACopyKeepsTheTimesAndTheStoredListeners) {
    hold->holdTimeLength = 2;
    hold->loopPeriod = 0.5f;
    // A stored listener is kept as a target and a method name, so it can be copied with the
    // component, which a lambda can't. The target is the trigger itself, to see where the
    // reference points after the copy.
    hold->onCounting().addStoredListener(*hold, "stopHold");
    hold->onHold().addStoredListener(*hold, "stopHold");
    Node& copy = Node::instantiate(*button);
    auto* copied = copy.getComponent<PointHoldTrigger>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->holdTimeLength, 2.0f);
    EXPECT_EQ(copied->loopPeriod, 0.5f);
    for (const EventBase* event : {static_cast<const EventBase*>(&copied->onCounting()),
                                   static_cast<const EventBase*>(&copied->onHold())}) {
        // Only the stored listener counts, although SetUp also added a lambda to both events of
        // the original.
        ASSERT_EQ(event->storedListenerCount(), 1);
        EXPECT_EQ(event->storedListener(0).methodName, "stopHold");
        EXPECT_EQ(event->storedListener(0).target.get(), copied) << "the copy's own trigger";
    }
}

TEST_F(PointHoldTest, ATinyLoopPeriodFiresAtMostOnceAFrame) {
    hold->holdTimeLength = 0.1f;
    // Far shorter than a frame: catching up on every missed period would mean about 17 million
    // holds for one frame of 1/60 second. Near 0.1 the period is also too small to change a float
    // it is added to, so a loop that advances the due time this way would not end.
    hold->loopPeriod = 1e-9f;
    driver.press(screen({0, 0}));
    driver.frames(30);
    driver.release();
    ASSERT_FALSE(holdsThisFrame.empty());
    for (const auto& [frame, count] : holdsThisFrame)
        EXPECT_EQ(count, 1) << frame;
    // The hold is due after about 6 of the 30 frames, which leaves around 24 with one hold each;
    // 20 allows for rounding at the start. The lower bound proves that the repeat goes on after
    // the first hold.
    EXPECT_GE(holdsThisFrame.size(), 20u);
}

TEST_F(PointHoldTest, MovementOnBothAxesStopsTheHoldOneAxisDoesNot) {
    driver.press(screen({0, 0}));
    driver.moveTo(screen({30, 0}));
    // Each move is judged against the previous one, not against the press. The first changes x
    // alone and this one y alone, so counting goes on although the pointer is now away from the
    // start on both axes. The next move changes both and stops it.
    driver.moveTo(screen({30, 30}));
    EXPECT_EQ(take(), (std::vector<std::string>{"count 1"}));
    driver.moveTo(screen({60, 60}));
    EXPECT_EQ(take(), (std::vector<std::string>{"count 0"}));
    // Longer than the default hold time, so a hold that had not really stopped would appear here.
    // The release must not report a second "count 0" either.
    driver.frames(90);
    driver.release();
    EXPECT_TRUE(take().empty());
}

TEST_F(PointHoldTest, ListenersThatDestroyTheTrigger) {
    LogCapture log;
    WeakRef<PointHoldTrigger> ref(hold);
    // Destroys the trigger while it is raising its own event. The "count 0" expected below comes
    // from that destruction, long before the release.
    hold->onHold().addListener([this] { Object::destroyImmediate(hold); });
    hold->holdTimeLength = 0.1f;
    driver.press(screen({0, 0}));
    driver.frames(20);
    driver.release();
    EXPECT_FALSE(ref);
    EXPECT_EQ(take(), (std::vector<std::string>{"count 1", "hold", "count 0"}));

    // Only the component was destroyed, so the button can carry another trigger. This one goes as
    // soon as counting starts, before a hold is due, and must still report the end of its counting
    // once.
    auto* second = button->addComponent<PointHoldTrigger>();
    second->onCounting().addListener([&](bool on) {
        events.push_back(on ? "second 1" : "second 0");
        if (on)
            Object::destroyImmediate(second);
    });
    driver.press(screen({0, 0}));
    driver.frames(100);
    driver.release();
    EXPECT_EQ(take(), (std::vector<std::string>{"second 1", "second 0"}));
    EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Exception), 0u);
}

} // namespace
