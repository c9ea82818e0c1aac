/*
 * Checks the conversions between screen, world and local points, the position of a screen point
 * within a rectangle, pixel adjustment and the colour sampled from a texture. The conversions
 * depend on which camera applies: the one of the root canvas, the one passed in, the main camera
 * or none, and the tests build a scene for each case. Most go to the world and back, so that both
 * directions must agree. The scene is global state, so each fixture test ends by shutting the
 * engine down.
 */
#include "util/unity_extend_utility_screen.h"

#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using namespace engine;
using namespace UnityExtendUtility;

// Compares by component within a tolerance, because results that pass through float matrices
// seldom come back exactly.
void expectNear(Vector3 got, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}
void expectNear(Vector2 got, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
}

// Screens are 1920 x 1080 by default; the overlay canvas maps world units to screen pixels.
class ScreenTest : public ::testing::Test {
protected:
    // Removes the nodes of the test. A main camera left behind would break the test that expects
    // an error when there is none.
    void TearDown() override { Engine::shutdown(); }

    // With main set to false the camera stays untagged. A test that uses such a camera proves that
    // the code took the one it was given, or the canvas's own, and did not fall back to the main
    // camera.
    Camera& makeCamera(Vector3 position, bool orthographic, bool main = true) {
        Node& node = Node::create("camera");
        if (main)
            node.setTag(Camera::kMainCameraTag);
        node.transform().setPosition(position);
        Camera& camera = *node.addComponent<Camera>();
        camera.setOrthographic(orthographic);
        return camera;
    }
    // A canvas root with a 100 x 50 rectangle child at its centre.
    RectTransform& makeCanvas(RenderMode mode, Camera* camera = nullptr) {
        Node& root = Node::create("canvas");
        canvas = root.addComponent<Canvas>();
        canvas->setRenderMode(mode);
        canvas->setWorldCamera(camera);
        // Matters in camera mode only: with a camera at z = -10 looking along +z, the canvas plane
        // lies at z = -5.
        canvas->setPlaneDistance(5);
        Node& child = Node::create("panel", &root);
        auto& rect = *child.addComponent<RectTransform>();
        rect.setSizeDelta({100, 50});
        // The tests step no frame before they convert points, so the canvas has to be placed here,
        // after its mode, camera and child are set.
        Canvas::forceUpdateCanvases();
        return rect;
    }
    // Set by makeCanvas and null before it; the node owns the component.
    Canvas* canvas = nullptr;
};

TEST_F(ScreenTest, CanvasLookup) {
    Node& outer = Node::create("outer");
    Canvas& outerCanvas = *outer.addComponent<Canvas>();
    Node& inner = Node::create("inner", &outer);
    inner.addComponent<Canvas>();
    // The nearest canvas above this node is the inner one, but that is nested, so the lookups go
    // on to the outer canvas.
    Node& leaf = Node::create("leaf", &inner);

    EXPECT_EQ(GetRootParentCanvas(outer), nullptr); // its own canvas does not count
    EXPECT_EQ(GetRootParentCanvas(inner), &outerCanvas);
    EXPECT_EQ(GetRootParentCanvas(leaf), &outerCanvas); // the root of the nearest
    EXPECT_EQ(GetScreenSpaceCamera(leaf), nullptr);      // overlay

    Camera& camera = makeCamera({0, 0, -10}, false);
    outerCanvas.setRenderMode(RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(GetScreenSpaceCamera(leaf), nullptr); // camera mode without a camera
    outerCanvas.setWorldCamera(&camera);
    EXPECT_EQ(GetScreenSpaceCamera(leaf), &camera);
    // The world camera is still assigned, so the null result below comes from the mode alone.
    outerCanvas.setRenderMode(RenderMode::WorldSpace);
    EXPECT_EQ(GetScreenSpaceCamera(leaf), nullptr);
}

TEST_F(ScreenTest, OverlayCanvasRoundTrip) {
    makeCamera({0, 0, -10}, false); // present, but an overlay does not use it
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceOverlay);
    // The panel's centre is at the screen's centre, (960, 540), so this point is (10, 5) from it
    // in local units.
    const Vector2 screen{970, 545};

    const Vector3 world = ScreenPointToWorldPoint(screen, &panel, nullptr);
    expectNear(world, {970, 545, 0});
    expectNear(WorldToScreenPosition(world, &panel, nullptr), screen);
    expectNear(screenPointToLocal(panel, screen, nullptr), {10, 5, 0});
    // The overload that takes a node must give the same answer as the one that takes the
    // rectangle.
    expectNear(screenPointToLocal(panel.node(), screen, nullptr), {10, 5, 0});
}

TEST_F(ScreenTest, CameraCanvasRoundTrip) {
    // Not tagged as the main camera. The calls below that pass a null camera can therefore succeed
    // only by finding the canvas's camera.
    Camera& camera = makeCamera({0, 0, -10}, false, false);
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceCamera, &camera);
    ASSERT_EQ(GetScreenSpaceCamera(panel.node()), &camera);
    const Vector2 screen{1000, 600};

    const Vector3 world = ScreenPointToWorldPoint(screen, &panel, nullptr);
    EXPECT_NEAR(world.z, -5, 1e-3f); // on the canvas plane, planeDistance in front of the camera
    expectNear(WorldToScreenPosition(world, &panel, nullptr), screen);
    const Vector3 local = screenPointToLocal(panel, screen, &camera);
    // Compared exactly: a local point on the rectangle has no depth, not even a rounding error.
    EXPECT_EQ(local.z, 0);
    // Taking the local point back through the panel's transform must meet the world point found by
    // the other function.
    expectNear(panel.transformPoint(local), world);
}

TEST_F(ScreenTest, WorldCanvasProjectsAsAnOverlay) {
    Camera& camera = makeCamera({0, 0, -10}, false);
    // The camera is assigned to the canvas and also passed to the calls, yet neither use may
    // affect the result.
    RectTransform& panel = makeCanvas(RenderMode::WorldSpace, &camera);
    canvas->node().transform().setPosition({5, 5, 3});
    // No screen-space camera: the screen point goes straight along +z onto the rectangle's plane.
    const Vector3 world = ScreenPointToWorldPoint({7, 8}, &panel, &camera);
    expectNear(world, {7, 8, 3});
    // Seen through the camera, x = 7 would lie to the right of the screen's centre, beyond 960.
    // Getting 7 back shows that no projection took place.
    expectNear(WorldToScreenPosition(world, &panel, &camera), {7, 8});
}

TEST_F(ScreenTest, PlainNodeRoundTripsThroughEachProjection) {
    for (bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera& camera = makeCamera({0, 0, -10}, orthographic, false);
        Node& node = Node::create("target");
        node.transform().setPosition({3, 2, 0});

        const Vector2 screen = WorldToScreenPosition({3, 2, 0}, &node.transform(), &camera);
        // With no canvas above the node, the result must be the plain projection of the camera
        // passed in.
        expectNear(screen, camera.worldToScreenPoint({3, 2, 0}).xy());
        // The depth is the camera's distance to the node's projection on the forward axis: 10.
        expectNear(ScreenPointToWorldPoint(screen, &node.transform(), &camera), {3, 2, 0});
        // The point is the node's own position, so it is the origin of its local space.
        expectNear(screenPointToLocal(node, screen, &camera), {0, 0, 0});
        // Both are removed at once, so the perspective pass starts without the nodes of the
        // orthographic one.
        Object::destroyImmediate(&camera.node());
        Object::destroyImmediate(&node);
    }
}

TEST_F(ScreenTest, MissingCamerasFallBackToTheMainCamera) {
    // These two come before any camera is made; with no canvas, no argument and no main camera,
    // the helpers throw instead of guessing.
    EXPECT_THROW(ScreenPointToWorldPoint({0, 0}, nullptr, nullptr), MissingObjectError);
    EXPECT_THROW(WorldToScreenPosition({0, 0, 0}, nullptr, nullptr), MissingObjectError);

    makeCamera({0, 0, -10}, false);
    // No transform: depth = the main camera's distance from the world origin.
    expectNear(ScreenPointToWorldPoint({960, 540}, nullptr, nullptr), {0, 0, 0});
    // The origin is straight ahead of the camera, so it projects to the middle of the screen: 1920
    // / 2 and 1080 / 2.
    expectNear(WorldToScreenPosition({0, 0, 0}, nullptr, nullptr), {960, 540});
}

TEST_F(ScreenTest, RectInterpolation) {
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceOverlay);
    struct Case {
        const char* name;
        Vector2 screen;
        Vector2 expected;
    };
    // The panel spans (910, 515) to (1010, 565) on the screen.
    const Case cases[] = {
        {"min corner", {910, 515}, {0, 0}},
        {"max corner", {1010, 565}, {1, 1}},
        {"centre", {960, 540}, {0.5f, 0.5f}},
        {"beyond the max corner", {1060, 590}, {1.5f, 1.5f}},
    };
    // The result is not clamped: for (1060, 590) it is (1060 - 910) / 100 = 1.5 and (590 - 515) /
    // 50 = 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start value that no case expects, so an output that was not written is noticed.
        Vector2 interpolation{-9, -9};
        EXPECT_TRUE(caculateRectInterpolationForLerp(canvas, &panel, c.screen, nullptr, interpolation));
        expectNear(interpolation, c.expected);
    }

    Vector2 interpolation{-9, -9};
    // A null rectangle is a miss that also resets the output to zero, unlike the empty rectangles
    // in the next test, which leave it alone.
    EXPECT_FALSE(caculateRectInterpolationForLerp(canvas, nullptr, {0, 0}, nullptr, interpolation));
    EXPECT_EQ(interpolation, Vector2(0, 0));

    // Turned edge-on to the overlay's straight rays, the panel's plane is never met: a miss.
    panel.setEulerAngles({0, 90, 0});
    interpolation = {-9, -9};
    EXPECT_FALSE(caculateRectInterpolationForLerp(canvas, &panel, {960, 540}, nullptr, interpolation));
}

TEST_F(ScreenTest, RectInterpolationOfAnEmptyRectangleIsAMiss) {
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceOverlay);
    // Zero width, zero height and infinite width: sizes by which a position cannot be divided to
    // give a usable fraction.
    for (Vector2 size : {Vector2{0, 50}, Vector2{100, 0}, Vector2{std::numeric_limits<float>::infinity(), 50}}) {
        SCOPED_TRACE(size.x);
        panel.setSizeDelta(size);
        Vector2 interpolation{-9, -9};
        EXPECT_FALSE(caculateRectInterpolationForLerp(canvas, &panel, {960, 540}, nullptr, interpolation));
        // On these misses the caller's value must survive, so it is compared exactly with the
        // start value.
        EXPECT_EQ(interpolation, Vector2(-9, -9));
    }
}

TEST_F(ScreenTest, RectInterpolationOfAGraphic) {
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceOverlay);
    Image& image = *panel.node().addComponent<Image>();
    Vector2 interpolation;
    // The canvas and rectangle are taken from the graphic. The point gives (935 - 910) / 100 =
    // 0.25 and (540 - 515) / 50 = 0.5.
    EXPECT_TRUE(caculateRectInterpolationForLerp(image, {935, 540}, nullptr, interpolation));
    expectNear(interpolation, {0.25f, 0.5f});
}

TEST_F(ScreenTest, PixelAdjustedRectOnlyForPixelPerfectScreenCanvases) {
    RectTransform& panel = makeCanvas(RenderMode::ScreenSpaceOverlay);
    // A fractional width gives the pixel adjustment something to change.
    panel.setSizeDelta({100.4f, 50});
    EXPECT_EQ(getPixelAdjustedRect(nullptr, panel), panel.rect());
    EXPECT_EQ(getPixelAdjustedRect(canvas, panel), panel.rect()); // not pixel perfect
    canvas->setPixelPerfect(true);
    EXPECT_EQ(getPixelAdjustedRect(canvas, panel), RectTransformUtility::pixelAdjustRect(panel, canvas));
    // Pixel perfect stays switched on here; world space alone must be enough to return the plain
    // rectangle.
    canvas->setRenderMode(RenderMode::WorldSpace);
    EXPECT_EQ(getPixelAdjustedRect(canvas, panel), panel.rect());
}

TEST(LerpedPixelColor, SamplesATwoByTwoTexture) {
    auto texture = Texture2D::create(2, 2, TextureFormat::RGBA32, false);
    // Keeps samples at the border from blending with the opposite edge, which the corner cases
    // rely on.
    texture->setWrapMode(TextureWrapMode::Clamp);
    texture->setPixel(0, 0, {1, 0, 0, 1}); // red, bottom left
    texture->setPixel(1, 0, {0, 1, 0, 1}); // green, bottom right
    texture->setPixel(0, 1, {0, 0, 1, 1}); // blue, top left
    texture->setPixel(1, 1, {1, 1, 1, 0}); // clear white, top right
    struct Case {
        const char* name;
        Vector2 interpolation;
        // In pixels of the texture; without a value the whole texture is used.
        std::optional<Rect> spriteRect;
        Color expected;
    };
    // Interpolation is first clamped to 0..1, so (2, -1) becomes (1, 0). It is then placed in the
    // sprite rectangle: (0.5, 0.5) in the rectangle at (0, 1) of size 1 is pixel position (0.5,
    // 1.5), the middle of the blue pixel. In the centre of the whole texture red is (1 + 0 + 0 +
    // 1) / 4 = 0.5 and alpha is (1 + 1 + 1 + 0) / 4 = 0.75.
    const Case cases[] = {
        {"min corner", {0, 0}, std::nullopt, {1, 0, 0, 1}},
        {"clamped to (max x, min y)", {2, -1}, std::nullopt, {0, 1, 0, 1}},
        {"centre mixes all four", {0.5f, 0.5f}, std::nullopt, {0.5f, 0.5f, 0.5f, 0.75f}},
        {"centre of the top-left pixel", {0.5f, 0.5f}, Rect{0, 1, 1, 1}, {0, 0, 1, 1}},
        {"along the bottom row", {0.5f, 0}, Rect{0, 0, 2, 1}, {0.5f, 0.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Color got = getLerpedPixelColor(*texture, c.interpolation, c.spriteRect);
        EXPECT_NEAR(got.r, c.expected.r, 1e-3f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-3f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-3f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-3f);
    }
}

TEST(LerpedPixelColor, UnreadableTextureLogsAndGivesWhite) {
    LogCapture log;
    auto texture = Texture2D::create(2, 2);
    // The second argument gives up the readable copy of the pixels, which is the state under test.
    texture->apply(false, true);
    EXPECT_EQ(getLerpedPixelColor(*texture, {0.5f, 0.5f}), Color::white());
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    // The entry must carry the texture as its context, so that the log leads to the asset at
    // fault.
    EXPECT_EQ(log.entries()[0].context.get(), texture.get());
    EXPECT_TRUE(log.contains("sprite packing"));
}

} // namespace
