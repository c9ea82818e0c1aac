/*
 * Checks how canvases get their scale, size and place, and how rectangle helpers and canvas groups
 * build on them. A scaler works out a factor from screen size or density, a canvas update applies
 * it to the root rectangle, and children are laid out in the resulting units. Tests therefore
 * change settings first, then call forceUpdateCanvases or Engine::step, and only then read
 * positions and sizes. The screen is shared state, set again before each test.
 */
#include "platform/engine/canvas.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "tests/platform/engine/maths_expect.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using engine::testing::expectNear;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;
using Unit = CanvasScaler::Unit;

class CanvasTest : public enginetest::EngineTest {
protected:
    // 1920 by 1080 puts the centre at (960, 540), the origin from which many expected values below
    // are counted.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setResolution(1920, 1080, true);
        Screen::setDpi(160);
    }
    static Canvas& makeCanvas(const char* name = "canvas") {
        Node& n = Node::create(name);
        return *n.addComponent<Canvas>();
    }
};

TEST_F(CanvasTest, ScaleFactorForEachScaleModeAndMatchValue) {
    // One scaler set-up and the factor it must give. Fields that a mode does not use are still
    // filled in and must have no effect: the match value for Expand, for example.
    struct Row {
        const char* name;
        Mode mode;
        Match match;
        float matchValue;
        Unit unit;
        float dpi;
        float expected;
    };
    // Screen 1920 x 1080 against the reference 800 x 600: width ratio 2.4, height ratio 1.8.
    const Row rows[] = {
        {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 0, Unit::Points, 160, 2.0f},
        {"match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, Unit::Points, 160, 2.4f},
        {"match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1, Unit::Points, 160, 1.8f},
        {"half way is the geometric mean", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, Unit::Points,
         160, std::sqrt(2.4f * 1.8f)},
        {"a quarter", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.25f, Unit::Points, 160,
         std::pow(2.4f, 0.75f) * std::pow(1.8f, 0.25f)},
        {"match beyond 1 clamps", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 2, Unit::Points, 160, 1.8f},
        {"expand takes the smaller", Mode::ScaleWithScreenSize, Match::Expand, 0, Unit::Points, 160, 1.8f},
        {"shrink takes the larger", Mode::ScaleWithScreenSize, Match::Shrink, 0, Unit::Points, 160, 2.4f},
        {"physical points", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Points, 160, 160 / 72.0f},
        {"physical inches", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Inches, 160, 160.0f},
        {"physical centimetres", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Centimeters, 160,
         160 / 2.54f},
        {"physical picas", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Picas, 160, 160 / 6.0f},
        {"unknown density falls back", Mode::ConstantPhysicalSize, Match::MatchWidthOrHeight, 0, Unit::Points, 0,
         96 / 72.0f},
    };
    // Worked from the ratios 2.4 and 1.8: half way gives sqrt(2.4 * 1.8) = 2.08 and a quarter
    // 2.4^0.75 * 1.8^0.25 = 2.23, since the match value blends exponents and not the ratios
    // themselves. Physical units divide the density by units per inch, so 160 / 72 = 2.22 pixels
    // per point. A density of 0 counts as 96.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The canvas update gets its density from the screen, so it must agree with the one passed
        // to computeScaleFactor below.
        Screen::setDpi(row.dpi);
        Canvas& canvas = makeCanvas();
        CanvasScaler* scaler = canvas.node().addComponent<CanvasScaler>();
        // Set for every row, though only the constant pixel size row should give 2. The others
        // show that their mode ignores it.
        scaler->setScaleFactor(2.0f);
        scaler->setUiScaleMode(row.mode);
        scaler->setScreenMatchMode(row.match);
        scaler->setMatchWidthOrHeight(row.matchValue);
        scaler->setPhysicalUnit(row.unit);
        // The calculation is checked by itself first, then once more through the canvas after an
        // update has applied it.
        EXPECT_NEAR(scaler->computeScaleFactor({1920, 1080}, row.dpi), row.expected, 1e-4f);
        Canvas::forceUpdateCanvases();
        EXPECT_NEAR(canvas.scaleFactor(), row.expected, 1e-4f);
    }
}

TEST_F(CanvasTest, RootCanvasRectangleIsTheScreenOverTheScaleFactor) {
    Canvas& canvas = makeCanvas();
    auto* scaler = canvas.node().addComponent<CanvasScaler>();
    scaler->setUiScaleMode(Mode::ScaleWithScreenSize);
    // Matching height gives 1080 / 600 = 1.8, so the root is 600 units high and 1920 / 1.8 =
    // 1066.67 wide.
    scaler->setMatchWidthOrHeight(1);
    Node& child = Node::create("stretched", &canvas.node());
    auto* rt = child.addComponent<RectTransform>();
    // Anchors at opposite corners with no size delta make the child exactly as large as its
    // parent, so its size follows the root's.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({0, 0});
    Engine::step(0.016f);
    auto& root = *canvas.node().transform().asRectTransform();
    EXPECT_NEAR(root.rect().width, 1920 / 1.8f, 1e-3f);
    EXPECT_NEAR(root.rect().height, 600.0f, 1e-3f);
    expectNear(root.localScale(), {1.8f, 1.8f, 1.8f}, 1e-5f);
    expectNear(root.position(), {960, 540, 0}, 1e-3f);
    EXPECT_NEAR(rt->rect().width, 1920 / 1.8f, 1e-3f);
    // World units of an overlay are screen pixels: the child's corners are the screen's.
    auto corners = rt->worldCorners();
    // Corner 0 is the bottom left and corner 2 the top right.
    expectNear(corners[0], {0, 0, 0}, 1e-2f);
    expectNear(corners[2], {1920, 1080, 0}, 1e-2f);

    // Turned upright, the factor becomes 1920 / 600 = 3.2 and the width 1080 / 3.2 = 337.5. The
    // second step lets the canvas pick up the new resolution.
    Screen::setResolution(1080, 1920, true);
    Engine::step(0.016f);
    EXPECT_NEAR(root.rect().height, 600.0f, 1e-3f) << "match height keeps 600 units high";
    EXPECT_NEAR(root.rect().width, 1080 / (1920 / 600.0f), 1e-3f);
}

TEST_F(CanvasTest, CameraModeFacesTheCameraAtThePlaneDistance) {
    Node& camNode = Node::create("camera");
    camNode.transform().setPosition({0, 0, -10});
    Camera* cam = camNode.addComponent<Camera>();
    Canvas& canvas = makeCanvas();
    canvas.setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas.setWorldCamera(cam);
    canvas.setPlaneDistance(100);
    Canvas::forceUpdateCanvases();
    auto& root = *canvas.node().transform().asRectTransform();
    // The camera stands at z = -10 and looks along +z, so a distance of 100 puts the canvas at z =
    // 90.
    expectNear(root.position(), {0, 0, 90}, 1e-3f);
    // The height seen at distance 100 with a 60 degree field of view: 2 * 100 * tan(30 degrees) =
    // 115.47. Scale times rectangle height must fill it.
    float viewHeight = 2 * 100 * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_NEAR(root.localScale().y * root.rect().height, viewHeight, 1e-3f);
    // The canvas's corner lands on the screen's corner.
    Vector3 corner = root.worldCorners()[2];
    expectNear(cam->worldToScreenPoint(corner), {1920, 1080, 100}, 0.05f);

    // The render mode is left as it was. Only the missing camera brings back the overlay position
    // at the screen centre.
    canvas.setWorldCamera(nullptr);
    Canvas::forceUpdateCanvases();
    expectNear(root.position(), {960, 540, 0}, 1e-3f); // no camera: drawn as an overlay
}

TEST_F(CanvasTest, NestedCanvasesFindTheirRootAndShareItsScale) {
    Canvas& root = makeCanvas("root");
    // This node has no canvas, so the search for a parent canvas has to climb past it.
    Node& middle = Node::create("middle", &root.node());
    Node& inner = Node::create("inner", &middle);
    Canvas* nested = inner.addComponent<Canvas>();
    root.setScaleFactor(3);
    EXPECT_EQ(nested->rootCanvas(), &root);
    EXPECT_EQ(nested->parentCanvas(), &root);
    EXPECT_EQ(root.parentCanvas(), nullptr);
    EXPECT_TRUE(root.isRootCanvas());
    EXPECT_FALSE(nested->isRootCanvas());
    // Read without an update in between: a nested canvas reports its root's factor and not one of
    // its own.
    EXPECT_EQ(nested->scaleFactor(), 3.0f);
}

TEST_F(CanvasTest, ANonPositiveScaleFactorIsRefused) {
    LogCapture log;
    Canvas& canvas = makeCanvas();
    auto* scaler = canvas.node().addComponent<CanvasScaler>();
    scaler->setUiScaleMode(Mode::ScaleWithScreenSize);
    // Dividing the screen size by a zero reference gives no usable factor, so the canvas has to
    // keep its 1.
    scaler->setReferenceResolution({0, 0});
    scaler->setMatchWidthOrHeight(0.5f);
    Canvas::forceUpdateCanvases();
    Engine::step(0.016f);
    Engine::step(0.016f);
    EXPECT_EQ(canvas.scaleFactor(), 1.0f);
    // One update and two steps have run by now, each meeting the same bad factor.
    EXPECT_EQ(log.count(LogLevel::Warning, "scale factor"), 1u) << "reported once, not every frame";
    // The rectangle is the screen divided by the factor, so a bad one let through would show up
    // here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(canvas.node().transform().asRectTransform()->rect().width));
    canvas.setScaleFactor(-2);
    // A refused value leaves the previous one in place.
    EXPECT_EQ(canvas.scaleFactor(), 1.0f);
    EXPECT_EQ(log.count(LogLevel::Warning, "is refused"), 1u);
}

TEST_F(CanvasTest, ScreenPointsMeetRectanglePlanes) {
    Canvas& canvas = makeCanvas();
    Canvas::forceUpdateCanvases();
    Node& n = Node::create("panel", &canvas.node());
    auto* rt = n.addComponent<RectTransform>();
    rt->setSizeDelta({200, 100});
    Vector2 local;
    // The panel is centred on (960, 540), so its top right corner is at (1060, 590), which is
    // (100, 50) from the centre. With no camera, screen points are used as world points.
    ASSERT_TRUE(RectTransformUtility::screenPointToLocalPointInRectangle(*rt, {1060, 590}, nullptr, local));
    EXPECT_NEAR(local.x, 100, 1e-3f);
    EXPECT_NEAR(local.y, 50, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::rectangleContainsScreenPoint(*rt, {960, 540}, nullptr));
    // The right edge is at x = 1060, so this point is one pixel outside.
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(*rt, {1061, 540}, nullptr));
    EXPECT_EQ(RectTransformUtility::worldToScreenPoint(nullptr, {3, 4, 5}), (Vector2{3, 4}));
}

TEST_F(CanvasTest, PixelPerfectCanvasesSnapRectanglesToWholePixels) {
    Canvas& canvas = makeCanvas();
    Canvas::forceUpdateCanvases();
    Node& n = Node::create("panel", &canvas.node());
    auto* rt = n.addComponent<RectTransform>();
    rt->setSizeDelta({10.4f, 20.6f});
    rt->setAnchoredPosition({0.25f, 0});
    // Corners on the screen: x 955.05 .. 965.45, y 529.7 .. 550.3.
    EXPECT_EQ(RectTransformUtility::pixelAdjustRect(*rt, &canvas), rt->rect()) << "not pixel perfect";
    canvas.setPixelPerfect(true);
    // Edges go to the nearest whole pixel: 955.05 to 955, 965.45 to 965, 529.7 to 530 and 550.3 to
    // 550. The result is local, hence the subtraction of the panel's centre (960.25, 540) below.
    Rect snapped = RectTransformUtility::pixelAdjustRect(*rt, &canvas);
    EXPECT_NEAR(snapped.xMin(), 955 - 960.25f, 1e-3f);
    EXPECT_NEAR(snapped.xMax(), 965 - 960.25f, 1e-3f);
    EXPECT_NEAR(snapped.yMin(), 530 - 540.0f, 1e-3f);
    EXPECT_NEAR(snapped.yMax(), 550 - 540.0f, 1e-3f);
    // Pixel perfect is still on here, yet a canvas in world space is not snapped.
    canvas.setRenderMode(RenderMode::WorldSpace);
    EXPECT_EQ(RectTransformUtility::pixelAdjustRect(*rt, &canvas), rt->rect());
}

TEST_F(CanvasTest, CanvasGroupAlphaMultipliesUpToAGroupThatIgnoresItsParents) {
    Node& a = Node::create("a");
    Node& b = Node::create("b", &a);
    Node& c = Node::create("c", &b);
    a.addComponent<CanvasGroup>()->setAlpha(0.5f);
    b.addComponent<CanvasGroup>()->setAlpha(0.5f);
    // c has no group of its own and takes 0.5 * 0.5 from b and a. Once b ignores its parents, b's
    // own 0.5 still counts but a's does not.
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(c), 0.25f);
    b.getComponent<CanvasGroup>()->setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(c), 0.5f);
}

} // namespace
