/*
 * Tests 2D colliders from plane geometry up to pointer callbacks. The fixture's camera turns a
 * screen point into a ray, the raycaster collects the colliders it meets, and raycastAll puts them
 * in one order with UI hits. The pointer tests build on that: each frame sets the raw input, steps
 * the engine and then reads what the handlers logged. Sorting layers and the pointer log are
 * static, so tests that change them have to reset them.
 */
#include "platform/engine/physics2d.h"

#include "platform/engine/camera.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sorting_layer.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// The 800 x 600 screen of UiTest with an orthographic camera 10 units high at z = -10 carrying a
// 2D raycaster: 60 pixels per unit, the screen centre over the world origin.
class Physics2DTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        camera = makeCamera("camera", 0);
    }
    static Camera* makeCamera(const char* name, float depth) {
        Node& n = Node::create(name);
        n.transform().setPosition({0, 0, -10});
        auto* c = n.addComponent<Camera>();
        c->setOrthographic(true);
        c->setOrthographicSize(5);
        c->setDepth(depth);
        n.addComponent<Physics2DRaycaster>();
        return c;
    }
    static BoxCollider2D& collider(const char* name, Vector3 position, int sortingOrder = 0,
                                   const char* sortingLayer = "Default") {
        Node& n = Node::create(name);
        n.transform().setPosition(position);
        // The sprite renderer is here for its sorting layer and order, which the collider's hits
        // take over.
        auto* renderer = n.addComponent<SpriteRenderer>();
        renderer->setSortingOrder(sortingOrder);
        renderer->setSortingLayerName(sortingLayer);
        return *n.addComponent<BoxCollider2D>();
    }
    // Keeps the order of raycastAll, so comparing the names also checks the sorting.
    static std::vector<std::string> names(Vector2 screenPoint) {
        std::vector<std::string> out;
        for (const RaycastResult& hit : UiRaycast::raycastAll(screenPoint))
            out.push_back(hit.node->name());
        return out;
    }
    Camera* camera = nullptr;
};

TEST_F(Physics2DTest, BoxTakesTheNodesPositionRotationAndScale) {
    BoxCollider2D& box = collider("box", {1, 0, 2});
    box.setOffset({0.5f, 0});
    box.transform().setLocalEulerAngles({0, 0, 90});
    box.transform().setLocalScale({2, 1, 1});
    // Local x in [0, 1] (scaled by 2, turned onto world y): world x in [0.5, 1.5], y in [0, 2].
    struct Row {
        Vector3 world;
        bool inside;
    };
    // The second row is a corner: (1.5, 2) lies (0.5, 2) from the node, which turns back to (2,
    // -0.5) and unscales to (1, -0.5).
    for (Row row : {Row{{1, 1, 2}, true}, Row{{1.5f, 2, 2}, true}, Row{{1, -0.1f, 2}, false},
                    Row{{1.6f, 1, 2}, false}, Row{{1, 2.1f, 2}, false}}) {
        SCOPED_TRACE(row.world.y);
        EXPECT_EQ(box.containsPlanePoint(row.world), row.inside);
    }
    // The edges belong to the box.
    BoxCollider2D& plain = collider("plain", {0, 0, 0});
    // Centred on the node, the box spans x from -1 to 1 and y from -2 to 2.
    plain.setSize({2, 4});
    for (Row row : {Row{{1, 0, 0}, true}, Row{{0, -2, 0}, true}, Row{{1.001f, 0, 0}, false}}) {
        SCOPED_TRACE(row.world.x);
        EXPECT_EQ(plain.containsPlanePoint(row.world), row.inside);
    }
    Vector3 point;
    float distance = 0;
    ASSERT_TRUE(box.raycast(Ray({1, 1, -10}, {0, 0, 1}), point, distance));
    // The box's plane lies at the node's z, so the ray runs from -10 to 2.
    EXPECT_NEAR(distance, 12, 1e-4f);
    EXPECT_NEAR(point.z, 2, 1e-4f);
    EXPECT_FALSE(box.raycast(Ray({1, 1, 5}, {0, 0, 1}), point, distance)); // the plane is behind
}

TEST_F(Physics2DTest, HitsCarryTheCameraWorldPointAndRendererSorting) {
    collider("a", {1, 0, 0}, 7);
    // x = 1 is 60 pixels right of the centre at 400.
    const std::vector<RaycastResult> hits = UiRaycast::raycastAll({460, 300});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].eventCamera(), camera);
    EXPECT_NEAR(hits[0].worldPosition.x, 1, 1e-4f);
    const Ray ray = camera->screenPointToRay({460, 300, 0}); // from the near plane
    // The distance counts from the ray's origin on the near plane, not from the camera's position,
    // so the camera's own ray supplies the expected value.
    EXPECT_NEAR(hits[0].distance, (hits[0].worldPosition - ray.origin).magnitude(), 1e-4f);
    EXPECT_GT(hits[0].distance, 9.0f);
    EXPECT_EQ(hits[0].sortingOrder, 7);
    // 120 pixels right of the centre is x = 2, past the box's edge at 1.5.
    EXPECT_TRUE(names({400 + 60 * 2, 300}).empty());
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOnActiveNodesInTheCullingMaskInsideTheViewport) {
    BoxCollider2D& box = collider("box", {});
    EXPECT_EQ(names({400, 300}).size(), 1u);
    box.setEnabled(false);
    EXPECT_TRUE(names({400, 300}).empty());
    box.setEnabled(true);
    box.node().setActive(false);
    EXPECT_TRUE(names({400, 300}).empty());
    box.node().setActive(true);
    box.node().setLayer(5);
    // Clears only bit 5, the layer the box was just moved to; -1 below sets every bit again.
    camera->setCullingMask(~(1 << 5));
    EXPECT_TRUE(names({400, 300}).empty());
    camera->setCullingMask(-1);
    camera->setRect({0, 0, 0.25f, 0.25f}); // the centre is now off the camera's viewport
    EXPECT_TRUE(names({400, 300}).empty());
    // 15 pixels a unit now: (250, 75) is right of the viewport, at its middle height, over x = 10.
    collider("beyond", {10, 0, 0});
    // Without the viewport check this would hit "beyond": the viewport's middle is at pixel 100,
    // and (250 - 100) / 15 = 10.
    EXPECT_TRUE(names({250, 75}).empty());
    // The full viewport comes back first, so the disabled raycaster is the only reason left for a
    // miss.
    camera->setRect({0, 0, 1, 1});
    camera->getComponent<Physics2DRaycaster>()->setEnabled(false);
    EXPECT_TRUE(names({400, 300}).empty());
}

TEST_F(Physics2DTest, OneOrderForUiAndColliderHits) {
    // The layer list outlives the test, so it is emptied again at the end.
    SortingLayer::setLayers({"Back", "Default", "Front"});
    collider("near", {0, 0, 0}, 0);
    collider("far", {0, 0, 5}, 0);
    collider("ordered", {0, 0, 9}, 1);
    collider("front layer", {0, 0, 9}, -5, "Front");
    // The nearest collider with the highest order still comes last, because its layer is compared
    // first.
    collider("back layer", {0, 0, -5}, 100, "Back");
    // Sorting layer, then order, then the nearer.
    EXPECT_EQ(names({400, 300}), (std::vector<std::string>{"front layer", "ordered", "near", "far", "back layer"}));

    // A camera canvas of a lower-depth camera sorts below the colliders of the higher one.
    Camera* low = makeCamera("low", -1);
    // Otherwise the second camera would report the colliders again and the count of six, five
    // colliders and one image, would not hold.
    low->getComponent<Physics2DRaycaster>()->setEnabled(false);
    Node& cameraCanvas = Node::create("cameraCanvas");
    cameraCanvas.addComponent<RectTransform>();
    auto* canvas = cameraCanvas.addComponent<Canvas>();
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->setWorldCamera(low);
    // Even this high order does not lift the canvas, since camera depth is compared before it.
    canvas->setSortingOrder(1000);
    cameraCanvas.addComponent<GraphicRaycaster>();
    imageNode("camera ui", &cameraCanvas, {}, {100, 100});
    Canvas::forceUpdateCanvases();
    std::vector<std::string> all = names({400, 300});
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.back(), "camera ui");

    // The overlay canvas's UI sorts above every collider.
    imageNode("overlay ui", nullptr, {}, {100, 100});
    all = names({400, 300});
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), "overlay ui");
    SortingLayer::setLayers({});
}

TEST_F(Physics2DTest, SortingLayerValues) {
    EXPECT_EQ(SortingLayer::getLayerValueFromName("Default"), 0);
    SortingLayer::setLayers({"Back", "Front", "Back"});
    // "Default" is put in front when the list lacks it, and the second "Back" is dropped, which
    // leaves "Front" at 2.
    EXPECT_EQ(SortingLayer::layers(), (std::vector<std::string>{"Default", "Back", "Front"}));
    EXPECT_EQ(SortingLayer::getLayerValueFromName("Front"), 2);
    // An unknown name gets the same value as "Default".
    EXPECT_EQ(SortingLayer::getLayerValueFromName("Unknown"), 0);
    SortingLayer::setLayers({});
}

} // namespace

// Pointer callbacks: handlers on collider nodes, driven by the raw pointer through the main camera.

class PointerLog : public Behaviour, public ColliderPointerHandler {
    ENGINE_OBJECT(PointerLog)
public:
    // One log for all handlers, so it shows the order between nodes and outlives a handler that
    // destroys its own.
    static std::vector<std::string>& log() {
        static std::vector<std::string> s_log;
        return s_log;
    }
    void onPointerEnter() override { note("enter"); }
    void onPointerExit() override { note("exit"); }
    void onPointerDown() override {
        note("down");
        // The note is written before this and nothing follows it, because the call destroys the
        // node this handler sits on.
        if (destroyOnDown)
            Object::destroyImmediate(&node());
    }
    void onPointerDrag() override { note("drag"); }
    void onPointerUp() override { note("up"); }
    bool destroyOnDown = false;

private:
    void note(const char* what) { log().push_back(node().name() + " " + what); }
};
ENGINE_DEFINE_TYPE(PointerLog, {.fullName = "tests.PointerLog", .base = &Behaviour::staticType})

class ColliderPointerTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        camera->node().setTag("MainCamera");
        // The log is static and may still hold entries from an earlier test.
        PointerLog::log().clear();
    }
    static PointerLog& handled(const char* name, Vector3 position) {
        BoxCollider2D& box = collider(name, position);
        return *box.node().addComponent<PointerLog>();
    }
    // One frame with the pointer at a screen point and the primary button as given.
    static void frame(Vector2 screen, bool held) {
        // Input is set before the step, so this frame already sees it.
        Input::setMousePosition(screen);
        Input::setMouseButton(0, held);
        Engine::step(0.02f);
    }
    // Empties the log as it returns it, so each check sees only the events since the last one.
    static std::vector<std::string> take() { return std::exchange(PointerLog::log(), {}); }
};

TEST_F(ColliderPointerTest, EnterDownDragOffTheBoxAndUpGoToThePressedCollider) {
    handled("near", {0, 0, 0});
    handled("far", {0, 0, 5}); // behind "near" along the camera's ray
    handled("side", {3, 0, 0}); // 180 pixels right of the centre
    // The screen's corner is about (-6.7, -5) in the world, clear of all three boxes.
    frame({0, 0}, false);
    EXPECT_TRUE(take().empty());
    frame({400, 300}, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"near enter"})) << "only the nearest hit is hovered";
    frame({400, 300}, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"near down"}));
    frame({580, 300}, true);
    // Hover changes are reported before the drag. Hover follows the pointer to "side", while the
    // drag stays with "near".
    EXPECT_EQ(take(), (std::vector<std::string>{"near exit", "side enter", "near drag"}))
        << "the drag stays with the pressed collider";
    frame({0, 0}, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"side exit", "near drag"}));
    frame({580, 300}, false);
    // The button goes up over "side", but the event goes to "near", where it went down.
    EXPECT_EQ(take(), (std::vector<std::string>{"side enter", "near up"}));
    frame({580, 300}, true);
    frame({580, 300}, false);
    // Hover has not changed, so a press and release over two frames gives no enter, and no drag in
    // between.
    EXPECT_EQ(take(), (std::vector<std::string>{"side down", "side up"}));
}

TEST_F(ColliderPointerTest, DisabledCollidersAndHandlersHearNothingAndAHandlerMayDestroyItsNode) {
    PointerLog& off = handled("off", {0, 0, 0});
    off.setEnabled(false);
    PointerLog& hidden = handled("hidden", {3, 0, 0});
    // The two cases differ: "off" has a disabled handler on a working collider, "hidden" a working
    // handler on a disabled collider.
    hidden.node().getComponent<BoxCollider2D>()->setEnabled(false);
    frame({400, 300}, false);
    frame({580, 300}, false);
    EXPECT_TRUE(take().empty());

    PointerLog& doomed = handled("doomed", {-3, 0, 0});
    doomed.destroyOnDown = true;
    // The plain reference is of no use after the press, so a weak one watches the node.
    WeakRef<Node> node(doomed.node());
    frame({220, 300}, false);
    frame({220, 300}, true);
    EXPECT_FALSE(node);
    // With the button still held, this is the frame in which a drag would be due; the next one
    // would bring the up.
    frame({220, 300}, true);
    frame({220, 300}, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"doomed enter", "doomed down"}))
        << "a destroyed collider gets no exit, drag or up";
    EXPECT_EQ(hoveredCollider(), nullptr);
}

TEST(PlaneRaycast, ParallelRaysAndHitsBehindTheOrigin) {
    // The plane faces -z and passes through z = 2.
    const Plane plane({0, 0, -1}, {0, 0, 2});
    struct Row {
        Ray ray;
        bool hit;
        float enter;
    };
    // enter is the signed distance along the ray: from -8 to 2 it is 10, from 12 it is -10.
    // Starting on the plane gives 0 and counts as a miss. In the last row the distance is 10 /
    // 1e-20 = 1e21.
    const Row rows[] = {
        {Ray({0, 0, -8}, {0, 0, 1}), true, 10.0f},
        {Ray({0, 0, 12}, {0, 0, 1}), false, -10.0f},
        {Ray({0, 0, 2}, {0, 0, 1}), false, 0.0f},
        {Ray({0, 0, -8}, {1, 0, 0}), false, 0.0f},
        {Ray({0, 0, -8}, {1, 0, 1e-20f}), true, 1e21f}, // nearly parallel still meets
    };
    for (const Row& row : rows) {
        // A value that no row expects, which shows that a miss writes enter too.
        float enter = 99.0f;
        EXPECT_EQ(plane.raycast(row.ray, enter), row.hit);
        // The tolerance grows with the expected value, since a fixed one would mean nothing at
        // 1e21; rows that expect 0 must match exactly.
        EXPECT_NEAR(enter, row.enter, std::fabs(row.enter) * 1e-3f);
    }
}
