/*
 * Checks how a screen point becomes a hit on a graphic, and how pointer input becomes events on
 * nodes. The raycast tests lay out images and ask UiRaycast directly which nodes lie under a
 * point, top first. The gesture tests add an event system and let a UiInputDriver play taps, drags
 * and scrolls, while probe components write the events they receive to one shared log whose exact
 * order is compared. The last tests use buttons instead of probes and look at clicks, selection
 * states, tint colours and the pointer data kept by the input module. Positions given to imageNode
 * are relative to the centre of an 800 x 600 screen, so {0, 0} lies at pixel (400, 300); screen()
 * converts them for the driver.
 */
#include "platform/engine/event_system.h"

#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace eventsystemtest {

// Records every pointer event it gets as "node:event" (drag events with the press target).
class Probe : public engine::Behaviour,
              public engine::IPointerEnterHandler,
              public engine::IPointerExitHandler,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler,
              public engine::IDropHandler,
              public engine::IScrollHandler {
    ENGINE_OBJECT(Probe)
public:
    // One log serves all probes, so the order of events between different nodes is kept as well.
    // It outlives a single test, and the fixture therefore has to clear it.
    static std::vector<std::string>& log() {
        static std::vector<std::string> s_log;
        return s_log;
    }
    void onPointerEnter(engine::PointerEventData&) override { add("enter"); }
    void onPointerExit(engine::PointerEventData&) override { add("exit"); }
    void onPointerDown(engine::PointerEventData&) override { add("down"); }
    void onPointerUp(engine::PointerEventData&) override { add("up"); }
    void onPointerClick(engine::PointerEventData&) override { add("click"); }
    // The drag events write the node from the event data, not the receiver, so a log line shows
    // both who was called and whom the event system considers dragged.
    void onBeginDrag(engine::PointerEventData& e) override { add("beginDrag@" + nameOf(e.pointerDrag.get())); }
    void onDrag(engine::PointerEventData& e) override { add("drag@" + nameOf(e.pointerDrag.get())); }
    void onEndDrag(engine::PointerEventData& e) override { add("endDrag@" + nameOf(e.pointerDrag.get())); }
    void onDrop(engine::PointerEventData& e) override { add("drop<" + nameOf(e.pointerDrag.get())); }
    // The cast cuts off fractions, so a scroll of 3 is written as "scroll3".
    void onScroll(engine::PointerEventData& e) override { add("scroll" + std::to_string(int(e.scrollDelta.y))); }

private:
    static std::string nameOf(engine::Node* n) { return n ? n->name() : "null"; }
    void add(const std::string& what) { log().push_back(node().name() + ":" + what); }
};

// A hit filter that refuses every point while refusing is set.
class Refuser : public engine::Behaviour, public engine::ICanvasRaycastFilter {
    ENGINE_OBJECT(Refuser)
public:
    bool refusing = true;
    // True means that the hit is accepted. The point and the camera play no part, so a refusing
    // filter blocks its whole graphic.
    bool isRaycastLocationValid(engine::Vector2, const engine::Camera*) const override { return !refusing; }
};

} // namespace eventsystemtest

// The handler interfaces in Probe's base list are named again here for the engine's own type
// record; the two lists must be kept in step when a handler is added or removed.
ENGINE_DEFINE_TYPE(eventsystemtest::Probe,
                   {.fullName = "eventsystemtest.Probe", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IPointerEnterHandler::staticType, &engine::IPointerExitHandler::staticType,
                                   &engine::IPointerDownHandler::staticType, &engine::IPointerUpHandler::staticType,
                                   &engine::IPointerClickHandler::staticType, &engine::IBeginDragHandler::staticType,
                                   &engine::IDragHandler::staticType, &engine::IEndDragHandler::staticType,
                                   &engine::IDropHandler::staticType, &engine::IScrollHandler::staticType}})
ENGINE_DEFINE_TYPE(eventsystemtest::Refuser, {.fullName = "eventsystemtest.Refuser",
                                              .base = &engine::Behaviour::staticType,
                                              .interfaces = {&engine::ICanvasRaycastFilter::staticType}})

namespace {

using namespace engine;
using eventsystemtest::Probe;
using eventsystemtest::Refuser;

class EventSystemTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Probe::log().clear();
    }
    // Swapping with an empty vector returns the log and clears it in one go, so a later call in
    // the same test sees only newer events.
    static std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(Probe::log());
        return out;
    }
    static std::string topHit(Vector2 point) {
        // Layout has to be brought up to date first, because the cases move from one scene change
        // to the next without running a frame.
        Canvas::forceUpdateCanvases();
        auto hits = UiRaycast::raycastAll(point);
        return hits.empty() ? "none" : hits.front().node->name();
    }
};

TEST_F(EventSystemTest, RaycastPicksTheTopGraphicUnlessItsFiltersRefuse) {
    // Back and Front overlap at the centre; Front is drawn later (a later sibling).
    imageNode("Back", nullptr, {0, 0}, {200, 200});
    Image& front = imageNode("Front", nullptr, {50, 0}, {200, 200});
    Image& child = imageNode("Child", &front.node(), {0, 0}, {50, 50});
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Vector2 point;
        const char* expected;
    };
    // The rows run in order and each keeps the changes of the rows before it, so they cannot be
    // reordered or run alone. Along x, Back covers 300 to 500, Front 350 to 550 and Child 425 to
    // 475. That makes 450 a point on all three, 480 one on Front and Back, 320 one on Back only,
    // and 400 one on Front and Back but clear of Child.
    const Case cases[] = {
        {"child of the top graphic is drawn last", [] {}, {450, 300}, "Child"},
        {"outside the child, the top graphic", [] {}, {480, 300}, "Front"},
        {"only the back graphic there", [] {}, {320, 300}, "Back"},
        {"outside everything", [] {}, {10, 10}, "none"},
        {"child not a raycast target", [&] { child.setRaycastTarget(false); }, {450, 300}, "Front"},
        {"a refusing filter on the top graphic's node lets the hit pass below",
         [&] { front.node().addComponent<Refuser>(); }, {400, 300}, "Back"},
        {"the filter stops refusing", [&] { front.node().getComponent<Refuser>()->refusing = false; }, {400, 300},
         "Front"},
        {"a canvas group that does not block raycasts", [&] {
             front.node().addComponent<CanvasGroup>()->setBlocksRaycasts(false);
         }, {400, 300}, "Back"},
        {"a disabled canvas group has no say", [&] { front.node().getComponent<CanvasGroup>()->setEnabled(false); },
         {400, 300}, "Front"},
        {"an inactive node is never hit", [&] { front.node().setActive(false); }, {400, 300}, "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change must come before the raycast: a row's expected name describes the scene after
        // its own arrange step.
        c.arrange();
        EXPECT_EQ(topHit(c.point), c.expected);
    }
}

TEST_F(EventSystemTest, AGraphicWithoutItsCanvasRendererIsStillHit) {
    imageNode("Back", nullptr, {0, 0}, {200, 200});
    // An image on a node without a canvas renderer still takes hits, and the raycast goes on.
    RectTransform& bare = rectNode("Bare", {0, 0}, {200, 200});
    bare.node().addComponent<Image>();
    EXPECT_EQ(topHit({400, 300}), "Bare");
    // Both images are reported, so the one without a renderer neither drops out nor cuts the list
    // short.
    EXPECT_EQ(UiRaycast::raycastAll({400, 300}).size(), 2u);
}

TEST_F(EventSystemTest, APointOffTheScreenOrTheCameraViewportHitsNothing) {
    // The overlay screen is 800 x 600; Wide reaches 100 pixels past its left and right edges.
    imageNode("Wide", nullptr, {0, 0}, {1000, 200});
    Node& camNode = Node::create("Camera");
    camNode.transform().setPosition({0, 0, -10});
    Camera* cam = camNode.addComponent<Camera>();
    // The rectangle is in fractions of the screen: a width of 0.5 on 800 pixels gives a viewport
    // from x = 0 to x = 400.
    cam->setRect({0, 0, 0.5f, 1}); // the left half of the screen
    Node& other = Node::create("CameraCanvas");
    other.addComponent<RectTransform>();
    Canvas* cameraCanvas = other.addComponent<Canvas>();
    cameraCanvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    cameraCanvas->setWorldCamera(cam);
    other.addComponent<GraphicRaycaster>();
    imageNode("OnCamera", &other, {0, 0}, {2000, 2000}); // far past the viewport
    struct Case {
        const char* name;
        Vector2 point;
        std::vector<std::string> expected; // every hit, top first
    };
    // Edges count as inside: 0, 400 and 800 still hit, while -1, 401 and 801 miss. Wide spans x
    // from -100 to 900 and OnCamera is larger than the screen, so the misses come from the screen
    // or viewport limit and not from the graphic's own size. Where both are hit, the overlay
    // canvas is listed before the camera canvas.
    const Case cases[] = {
        {"on the screen's left edge", {0, 300}, {"Wide", "OnCamera"}},
        {"just left of the screen", {-1, 300}, {}},
        {"on the screen's right edge, off the viewport", {800, 300}, {"Wide"}},
        {"just right of the screen", {801, 300}, {}},
        {"on the viewport's right edge", {400, 300}, {"Wide", "OnCamera"}},
        {"just right of the viewport", {401, 300}, {"Wide"}},
        {"just below the screen, under the camera's graphic", {200, -1}, {}},
    };
    // One update is enough for all rows, since they differ only in the point.
    Canvas::forceUpdateCanvases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (const RaycastResult& hit : UiRaycast::raycastAll(c.point))
            names.push_back(hit.node->name());
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(EventSystemTest, RaycastOrdersCanvasesBySortingOrder) {
    imageNode("OnMain", nullptr, {0, 0}, {100, 100});
    Node& other = Node::create("Other");
    other.addComponent<RectTransform>();
    other.addComponent<Canvas>()->setSortingOrder(5);
    other.addComponent<GraphicRaycaster>();
    imageNode("OnOther", &other, {0, 0}, {100, 100});
    EXPECT_EQ(topHit({400, 300}), "OnOther");
    // The main canvas is untouched and lies between the two values: 5 puts the other canvas above
    // it, -1 below it.
    other.getComponent<Canvas>()->setSortingOrder(-1);
    EXPECT_EQ(topHit({400, 300}), "OnMain");
    // A camera canvas without its camera is drawn as an overlay, and sorts among the overlays.
    other.getComponent<Canvas>()->setRenderMode(RenderMode::ScreenSpaceCamera);
    // The order is raised again so that the canvas has to win by its sorting order after the
    // change of mode; left at -1 it would be expected below the main one.
    other.getComponent<Canvas>()->setSortingOrder(5);
    EXPECT_EQ(topHit({400, 300}), "OnOther");
}

TEST_F(EventSystemTest, ATapReachesTheTopGraphicAndARefusedHitFallsThrough) {
    addEventSystem();
    Image& back = imageNode("Back", nullptr, {0, 0}, {200, 200});
    // Front covers Back exactly, so without a filter Back receives nothing from the tap.
    Image& front = imageNode("Front", nullptr, {0, 0}, {200, 200});
    back.node().addComponent<Probe>();
    front.node().addComponent<Probe>();
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Front:enter", "Front:down", "Front:up", "Front:click"}));

    front.node().addComponent<Refuser>();
    // The pointer stays at the same pixel, yet the node under it has changed, so Front gets its
    // exit before Back gets its enter. The tap that follows adds no second enter.
    driver.moveTo(screen({0, 0}));
    driver.tap(screen({0, 0}));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Front:exit", "Back:enter", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, PressesLessThanThreeTenthsOfASecondApartCountUp) {
    addEventSystem();
    imageNode("A", nullptr, {0, 0}, {100, 100}).node().addComponent<Probe>();
    // Each driver frame lasts 0.1 s and a tap takes two of them, one for the press and one for the
    // release. Two taps in a row are thus pressed 0.2 s apart, and two idle frames in between make
    // it 0.4 s, which is past the limit and starts the count at 1 again.
    UiInputDriver driver(0.1f);
    auto* module = EventSystem::current()->getComponent<StandaloneInputModule>();
    // The data is looked up afresh on each call, so the lambda holds no pointer to it between
    // taps.
    const auto clicks = [module] { return module->pointerData(-1)->clickCount; };
    driver.tap(screen({0, 0}));
    EXPECT_EQ(clicks(), 1);
    driver.tap(screen({0, 0})); // pressed 0.2 s after the first press
    EXPECT_EQ(clicks(), 2);
    driver.frames(2);
    driver.tap(screen({0, 0})); // 0.4 s after the last press
    EXPECT_EQ(clicks(), 1);
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedNodeIsNoClick) {
    addEventSystem();
    imageNode("A", nullptr, {-100, 0}, {100, 100}).node().addComponent<Probe>();
    imageNode("B", nullptr, {100, 0}, {100, 100}).node().addComponent<Probe>();
    UiInputDriver driver;
    // A plain pointer (no drag handler on A... Probe handles drag, so use press/move/release with
    // a move below the drag threshold to another node).
    EventSystem::current()->setPixelDragThreshold(1000);
    driver.press(screen({-100, 0}));
    driver.moveTo(screen({100, 0}));
    driver.release();
    // The up event goes to A, which took the press, although the pointer is over B by then.
    // Neither node gets a click, since pressed and released nodes differ.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:up"}));
}

TEST_F(EventSystemTest, DragDeliversBeginDragAndEndInOrderWithTheRightTargets) {
    addEventSystem();
    Image& source = imageNode("Source", nullptr, {-200, 0}, {100, 100});
    Image& target = imageNode("Target", nullptr, {200, 0}, {100, 100});
    source.node().addComponent<Probe>();
    target.node().addComponent<Probe>();
    UiInputDriver driver;
    // The first move of 20 pixels passes the drag threshold while still over Source, which reaches
    // from -250 to -150, so beginDrag and the first drag come from the same move. The second move
    // jumps straight onto Target.
    driver.drag({screen({-200, 0}), screen({-180, 0}), screen({200, 0})}, 1);
    // Within a move, exit and enter come before the drag event. On release the order is up, drop,
    // endDrag: the drop goes to the node under the pointer, and the others go to the dragged one.
    // No click follows a drag.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{
                             "Source:enter",
                             "Source:down",
                             "Source:beginDrag@Source",
                             "Source:drag@Source",
                             "Source:exit",
                             "Target:enter",
                             "Source:drag@Source",
                             "Source:up",
                             "Target:drop<Source",
                             "Source:endDrag@Source",
                         }));
}

TEST_F(EventSystemTest, DragBelowTheThresholdIsAClick) {
    addEventSystem();
    imageNode("Source", nullptr, {0, 0}, {100, 100}).node().addComponent<Probe>();
    UiInputDriver driver;
    // Five pixels stay within the default threshold, and both points lie on Source, so the release
    // still counts as a click.
    driver.drag({screen({0, 0}), screen({5, 0})}, 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Source:enter", "Source:down", "Source:up", "Source:click"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheFirstHandlingAncestor) {
    addEventSystem();
    Image& parent = imageNode("Parent", nullptr, {0, 0}, {200, 200});
    parent.node().addComponent<Probe>();
    // Leaf is on top and takes the hit but has no handler, so the events travel up to Parent. The
    // scroll at the same point causes no second enter.
    imageNode("Leaf", &parent.node(), {0, 0}, {50, 50});
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    driver.scroll(screen({0, 0}), {0, 3});
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Parent:enter", "Parent:down", "Parent:up", "Parent:click",
                                                   "Parent:scroll3"}));
}

TEST_F(EventSystemTest, AHandlerThatDestroysItsNodeEndsTheGestureCleanly) {
    addEventSystem();
    Image& image = imageNode("Doomed", nullptr, {0, 0}, {100, 100});
    Button* button = image.node().addComponent<Button>();
    Node* doomed = &image.node();
    // The listener belongs to a component of the very node it destroys, so it cannot run again
    // with a dangling pointer.
    button->onClick().addListener([doomed] { Object::destroyImmediate(doomed); });
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    // The second tap at the same place checks that the event system can go on after the node it
    // had pressed and hovered has disappeared in the middle of a click.
    driver.tap(screen({0, 0}));
    EXPECT_EQ(Node::find("Doomed"), nullptr);
}

TEST_F(EventSystemTest, AHandlerThatDisablesTheModuleStopsItsFrame) {
    EventSystem& system = addEventSystem();
    Image& image = imageNode("Button", nullptr, {0, 0}, {100, 100});
    Button* button = image.node().addComponent<Button>();
    auto* module = system.node().getComponent<StandaloneInputModule>();
    button->onClick().addListener([module] { module->setEnabled(false); });
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    // Disabling the module drops its pointer data, even when that happens from inside a click it
    // is delivering.
    EXPECT_EQ(module->pointerData(-1), nullptr);
    module->setEnabled(true);
    driver.tap(screen({0, 0}));
    // The module can only be off again if the second tap reached the button, so this shows that a
    // re-enabled module works from a fresh start.
    EXPECT_FALSE(module->enabled());
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhileInteractable) {
    addEventSystem();
    Image& image = imageNode("Button", nullptr, {0, 0}, {100, 100});
    Button* button = image.node().addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    button->setInteractable(false);
    driver.tap(screen({0, 0}));
    // A direct press() obeys the same flag as a tap, so the count stays at 1 for both.
    button->press();
    EXPECT_EQ(clicks, 1);
    button->setInteractable(true);
    // The button's own flag is on again here; the group on the canvas above it is what blocks the
    // click and makes isInteractable return false.
    canvasNode().addComponent<CanvasGroup>()->setInteractable(false);
    driver.tap(screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isInteractable());
}

TEST_F(EventSystemTest, ColourTintFollowsThePointer) {
    addEventSystem();
    Image& image = imageNode("Button", nullptr, {0, 0}, {100, 100});
    Button* button = image.node().addComponent<Button>();
    button->setTargetGraphic(&image);
    ColorBlock colors;
    // With no fade the renderer takes the new colour at once; otherwise the checks below could
    // read a value halfway between two tints.
    colors.fadeDuration = 0;
    button->setColors(colors);
    UiInputDriver driver;
    driver.press(screen({0, 0}));
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_NEAR(image.canvasRenderer().color().r, colors.pressedColor.r, 1e-5);
    driver.release();
    // The pointer is still over the button, and Highlighted takes precedence over the selection
    // that the press left behind.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    // This point is in raw screen pixels, well outside the button, which covers 350 to 450 by 250
    // to 350. With the hover gone, the selection shows.
    driver.moveTo({5, 5});
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
    button->setInteractable(false);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_NEAR(image.canvasRenderer().color().a, colors.disabledColor.a, 1e-5);
    // Without a transition a change of state leaves the colour; taking the tint again shows the
    // state at once.
    button->setTransition(Selectable::Transition::None);
    // The state returns to Selected here while the renderer keeps the disabled alpha; that
    // mismatch is what the next two checks rely on.
    button->setInteractable(true);
    EXPECT_NEAR(image.canvasRenderer().color().a, colors.disabledColor.a, 1e-5);
    button->setTransition(Selectable::Transition::ColorTint);
    EXPECT_NEAR(image.canvasRenderer().color().a, colors.selectedColor.a, 1e-5);
}

TEST_F(EventSystemTest, HoldKeepsTheDataShared) {
    addEventSystem();
    imageNode("Held", nullptr, {0, 0}, {100, 100}).node().addComponent<Probe>();
    UiInputDriver driver;
    driver.pressAndHold(screen({0, 0}), 0.5f);
    auto* module = EventSystem::current()->node().getComponent<StandaloneInputModule>();
    PointerEventData* data = module->pointerData(-1);
    // The checks below dereference the data, so a null pointer has to end the test here.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pointerEnter->name(), "Held");
    // The press target is already cleared when pressAndHold returns, while the hovered node stays
    // in the same data and keeps isPointerOverGameObject true.
    EXPECT_EQ(data->pointerPress.get(), nullptr);
    EXPECT_TRUE(EventSystem::current()->isPointerOverGameObject());
}

} // namespace
