/*
 * Exercises the NativeWidgetMethod functions on real engine components and checks what they leave
 * on the component or hand back through reference parameters. A setting travels as a plain number:
 * a fit or adjust function turns it into engine enums and fields, and a fetch or restore function
 * turns those back into the number, so the round-trip tests compare both ends. Starting values are
 * often chosen to differ from the expected ones, which makes an unwritten output show up as a
 * failure. The last tests cover failing readers, which share process-wide state: the last error,
 * the overlay list and the trace switch. That state and the time scale outlive a test, so the
 * fixture resets them after each one.
 */
#include "objects/native_widget_method.h"

#include "assets/native_asset_manager.h"
#include "objects/nv_event_listener.h"
#include "host/gui_log.h"
#include "host/launcher.h"
#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/content_size_fitter.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/log.h"
#include "platform/engine/mask.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"
#include "platform/engine/toggle.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace NWM = NativeWidgetMethod;
using Config::CanvasScaleMatchMode;
using Config::ImageTypeMode;
using Config::LayoutWrapMode;
using engine::Color;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

// Used both as a coordinate and as a fade duration. Ordered comparisons with NaN are false, so it
// passes through a "below 0" test as not negative and through an "above 0" test as not positive.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Supplies small factories that build a fresh node on each call, so loops over a table don't
// inherit settings from the row before.
class NativeWidgetMethodTest : public enginetest::UiTest {
protected:
    // The trace switch, last error, overlay list and time scale are static, so a test that changes
    // one would alter the tests after it. They are put back before the base class does its own
    // teardown.
    void TearDown() override {
        Launcher::setTraceExpectionLog(false);
        NativeAssetManager::setLastError(std::nullopt);
        GUILog::resetForTesting();
        engine::Time::setTimeScale(1.0f);
        UiTest::TearDown();
    }
    // The nullptr is the parent, so the image is a root; its 100 by 40 extent gives size tests a
    // known start.
    engine::Image& image(const std::string& name = "image") { return imageNode(name, nullptr, {0, 0}, {100, 40}); }
    template <class T>
    T& widget(const std::string& name = "widget") {
        // The node gets its rectangle first and the component second, so a control that works on
        // its rectangle finds one there.
        return *rectNode(name, {0, 0}, {100, 40}).node().addComponent<T>();
    }
    // The texture measures 256 by 128, so w and h must stay within that for the sprite's rectangle
    // to lie on it.
    static std::shared_ptr<engine::Sprite> sprite(float w, float h) {
        return engine::Sprite::create(engine::Texture2D::create(256, 128), {0, 0, w, h}, {0.5f, 0.5f}, 100, 0,
                                      engine::SpriteMeshType::Tight, {});
    }
    // Reads the colour on the canvas renderer, not the graphic's own colour property. Fades and
    // toggle marks change the renderer's colour, so their tests have to look here.
    static Color rendered(engine::Graphic& g) { return g.canvasRenderer().color(); }
};

// Enumeration tables.

TEST_F(NativeWidgetMethodTest, CanvasScaleModesSetOnlyTheirSettings) {
    // In the expected columns 9 and 0.3 mean "left alone". Mode 4 writes the scale but neither
    // match setting, mode 6 writes scale and match but keeps the value, and modes 2 and 3 differ
    // just in the value, 0 against 1. The unknown modes 7 and -1 write nothing.
    struct Row {
        int32_t mode;
        int32_t scale, match;
        float value;
    } rows[] = {
        {0, 1, 1, 0.3f}, {1, 1, 2, 0.3f}, {2, 1, 0, 0.0f}, {3, 1, 0, 1.0f},  {4, 0, 9, 0.3f},
        {5, 2, 9, 0.3f}, {6, 1, 0, 0.3f}, {7, 9, 9, 0.3f}, {-1, 9, 9, 0.3f},
    };
    for (const Row& row : rows) {
        // Neither 9 nor 0.3 is a result of any mode, so a parameter that still holds it was not
        // written. They are set again per row to keep rows independent.
        int32_t scale = 9, match = 9;
        float value = 0.3f;
        NWM::fitCanvasScaleMatchModeToParams(static_cast<CanvasScaleMatchMode>(row.mode), scale, match, value);
        EXPECT_EQ(scale, row.scale) << row.mode;
        EXPECT_EQ(match, row.match) << row.mode;
        EXPECT_EQ(value, row.value) << row.mode;
    }
}

TEST_F(NativeWidgetMethodTest, ImageTypeModesWriteTypeMethodAndClockwise) {
    using T = engine::Image::ImageType;
    using M = engine::Image::FillMethod;
    // Modes 5 to 10 pair up by fill method, the odd one clockwise and the even one anticlockwise:
    // 5 and 6 are both Radial90. Modes 0 to 2 change the type and keep the fill method. The
    // unknown modes 11 and -3 leave the starting state, yet the call still answers true.
    struct Row {
        int32_t mode;
        T type;
        M method;
        bool clockwise;
    } rows[] = {
        // Starting from a tiled image, vertical fill, anticlockwise.
        {0, T::Simple, M::Vertical, false},          {1, T::Sliced, M::Vertical, false},
        {2, T::Tiled, M::Vertical, false},           {3, T::Filled, M::Horizontal, false},
        {4, T::Filled, M::Vertical, false},          {5, T::Filled, M::Radial90, true},
        {6, T::Filled, M::Radial90, false},          {7, T::Filled, M::Radial180, true},
        {8, T::Filled, M::Radial180, false},         {9, T::Filled, M::Radial360, true},
        {10, T::Filled, M::Radial360, false},        {11, T::Tiled, M::Vertical, false},
        {-3, T::Tiled, M::Vertical, false},
    };
    for (const Row& row : rows) {
        engine::Image& img = image();
        // Tiled with a vertical fill is the state that the unknown modes must preserve, so it has
        // to be set before the call and not left to the component's defaults.
        img.setImageType(T::Tiled);
        img.setFillMethod(M::Vertical);
        img.setFillClockwise(false);
        EXPECT_TRUE(NWM::adjustForImageType(&img, static_cast<ImageTypeMode>(row.mode)));
        EXPECT_EQ(img.imageType(), row.type) << row.mode;
        EXPECT_EQ(img.fillMethod(), row.method) << row.mode;
        EXPECT_EQ(img.fillClockwise(), row.clockwise) << row.mode;
    }
}

TEST_F(NativeWidgetMethodTest, WrapModesWriteBothOverflows) {
    using H = engine::HorizontalWrapMode;
    using V = engine::VerticalWrapMode;
    // Mode 4 lies outside the four known modes and must keep the starting pair, Overflow with
    // Truncate.
    struct Row {
        int32_t mode;
        H h;
        V v;
    } rows[] = {{0, H::Overflow, V::Truncate}, {1, H::Overflow, V::Overflow}, {2, H::Wrap, V::Overflow},
                {3, H::Wrap, V::Truncate},     {4, H::Overflow, V::Truncate}};
    for (const Row& row : rows) {
        engine::Text& text = widget<engine::Text>();
        text.setHorizontalOverflow(H::Overflow);
        text.setVerticalOverflow(V::Truncate);
        // The font size has to be in place before the arrangement call, which derives the best-fit
        // minimum from it.
        text.setFontSize(20);
        // The last argument is the shrink amount. At 0 best fit goes off and the minimum becomes
        // 20 - 0 = 20, the font size itself.
        NWM::adjustForTextArrangement(&text, 4, static_cast<LayoutWrapMode>(row.mode), 0);
        EXPECT_EQ(text.horizontalOverflow(), row.h) << row.mode;
        EXPECT_EQ(text.verticalOverflow(), row.v) << row.mode;
        EXPECT_FALSE(text.resizeTextForBestFit());
        EXPECT_EQ(text.resizeTextMinSize(), 20);
    }
}

TEST_F(NativeWidgetMethodTest, TextAnchorColumnsGiveTheHorizontalAlignment) {
    // Anchors run row by row, three to a row, so the column is the remainder after division by 3:
    // anchor 5 gives 2 and anchor 6 gives 0.
    const int32_t expected[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int32_t anchor = 0; anchor < 9; ++anchor)
        EXPECT_EQ(NWM::fitTextAnchorToAlignment(anchor), expected[anchor]) << anchor;
    // Numbers outside 0 to 8 fall back to 1, the middle column. A bare remainder would give 0 for
    // 9.
    EXPECT_EQ(NWM::fitTextAnchorToAlignment(9), 1);
    EXPECT_EQ(NWM::fitTextAnchorToAlignment(-1), 1);
}

// Rectangles and transforms.

TEST_F(NativeWidgetMethodTest, NegativeSizeTakesTheImagesNativeSizeThenTheCurrentExtent) {
    engine::Image& img = image();
    img.setSprite(sprite(64, 32));
    // Each axis is resolved by itself: the negative width is replaced by the sprite's 64, while
    // the height of 40 is taken as given.
    EXPECT_TRUE(NWM::adjustSizeNative(&img.node(), {5, 6, 0}, {-1, 40}));
    EXPECT_EQ(img.rectTransform().sizeDelta(), Vector2(64, 40));
    EXPECT_EQ(img.rectTransform().localPosition(), Vector3(5, 6, 0));

    engine::RectTransform& plain = rectNode("plain", {0, 0}, {70, 30});
    // This node has no image to ask for a native size, so both negative axes fall back to the
    // current 70 by 30.
    NWM::adjustSizeNative(&plain.node(), {0, 0, 0}, {-1, -1});
    EXPECT_EQ(plain.sizeDelta(), Vector2(70, 30));

    // -0 is not negative: a width of 0.
    NWM::adjustSizeNative(&plain.node(), {0, 0, 0}, {-0.0f, 40});
    EXPECT_EQ(plain.sizeDelta(), Vector2(0, 40));
}

TEST_F(NativeWidgetMethodTest, SizeOnAStretchedRectangleCentresItsAnchorsAndKeepsThePivot) {
    engine::RectTransform& rect = rectNode("stretched", {0, 0}, {0, 0});
    // Anchors at opposite corners stretch the rectangle with its parent. In that state sizeDelta
    // is a difference from the parent's size, not a size.
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setPivot({0.2f, 0.7f});
    // Both anchors collapse to one point, which makes sizeDelta equal the real size of 120 by 80.
    // The pivot is deliberately off centre here, so a call that reset it to the middle would be
    // noticed.
    NWM::adjustSizeNative(&rect.node(), {1, 2, 3}, {120, 80});
    EXPECT_EQ(rect.anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect.anchorMax(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect.sizeDelta(), Vector2(120, 80));
    EXPECT_EQ(rect.pivot(), Vector2(0.2f, 0.7f));
    EXPECT_EQ(rect.localPosition(), Vector3(1, 2, 3));

    // Repeating the same call must not write any rectangle setting again; the counter catches a
    // redundant write that comparing values could not reveal.
    const uint64_t writes = rect.settingWrites();
    NWM::adjustSizeNative(&rect.node(), {1, 2, 3}, {120, 80});
    EXPECT_EQ(rect.settingWrites(), writes);
}

TEST_F(NativeWidgetMethodTest, NonFiniteSizesAndPositionsAreStoredAsGiven) {
    engine::RectTransform& rect = rectNode("r", {0, 0}, {10, 10});
    // NaN and positive infinity are not below 0, so neither triggers the native-size fallback that
    // a negative size does. They go through to sizeDelta unchanged.
    NWM::adjustSizeNative(&rect.node(), {kNaN, kInf, 0}, {kInf, kNaN});
    EXPECT_TRUE(std::isinf(rect.sizeDelta().x));
    EXPECT_TRUE(std::isnan(rect.sizeDelta().y));
    // The reader gives the position as two values, x and y, so the z passed to the adjuster does
    // not come back here.
    Vector2 position, size, pivot;
    EXPECT_TRUE(NWM::fetchWidgetSizeNative(&rect.node(), position, size, pivot));
    EXPECT_TRUE(std::isnan(position.x));
    EXPECT_TRUE(std::isinf(position.y));

    // Anchors follow the same rule: no clamping to 0 to 1 and no rejection of NaN or infinity.
    NWM::adjustAnchorNative(&rect.node(), {kNaN, 0}, {1, kInf}, {0, 0}, {0, 0});
    Vector2 aMin, aMax, oMin, oMax;
    EXPECT_TRUE(NWM::fetchWidgetAnchorNative(&rect.node(), aMin, aMax, oMin, oMax));
    EXPECT_TRUE(std::isnan(aMin.x));
    EXPECT_TRUE(std::isinf(aMax.y));
}

TEST_F(NativeWidgetMethodTest, GlobalScaleIsDividedByTheParentsLossyScale) {
    Node& parent = Node::create("parent");
    // Unequal axes show that the division is done per axis.
    parent.transform().setLocalScale({2, 4, 1});
    Node& child = Node::create("child", &parent);
    // The true after each vector asks for global values. A global scale of 2 under a parent scaled
    // (2, 4, 1) needs local 2/2 = 1, 2/4 = 0.5 and 2/1 = 2.
    NWM::adjustTransformNative(&child, {10, 0, 0}, true, {0, 90, 0}, true, {2, 2, 2}, true);
    EXPECT_EQ(child.transform().localScale(), Vector3(1, 0.5f, 2));
    EXPECT_EQ(child.transform().position(), Vector3(10, 0, 0));

    // Dividing by a zero parent scale has no usable result, so that axis is skipped. x keeps the 1
    // from the call above, while y and z become 2/1 = 2. The call still answers true.
    parent.transform().setLocalScale({0, 1, 1});
    EXPECT_TRUE(NWM::adjustTransformNative(&child, {0, 0, 0}, false, {0, 0, 0}, false, {2, 2, 2}, true));
    EXPECT_EQ(child.transform().localScale(), Vector3(1, 2, 2)); // the zero axis keeps its local scale
}

TEST_F(NativeWidgetMethodTest, AdjustersFailOnNoneAndTheTwoValueSettersAnswerFalse) {
    // Adjusters given no object throw, so a caller must check first or catch. The switchable and
    // scrollable value setters differ: they accept any control and report false for none or for a
    // kind they don't handle.
    EXPECT_THROW(NWM::adjustSizeNative(nullptr, {}, {1, 1}), engine::MissingObjectError);
    EXPECT_THROW(NWM::adjustForImageFillAmount(nullptr, 1), engine::MissingObjectError);
    engine::Slider& slider = widget<engine::Slider>();
    slider.setValue(0.5f);
    // A slider has no on/off state, so the call is refused and its value must still be 0.5
    // afterwards.
    EXPECT_FALSE(NWM::adjustForSwitchableValue(&slider, true));
    EXPECT_FALSE(NWM::adjustForSwitchableValue(nullptr, true));
    EXPECT_EQ(slider.value(), 0.5f);
    engine::Toggle& toggle = widget<engine::Toggle>("toggle");
    EXPECT_TRUE(NWM::adjustForSwitchableValue(&toggle, false));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(NWM::adjustForScrollableValue(&toggle, 0.3f));
    EXPECT_FALSE(NWM::adjustForScrollableValue(nullptr, 0.3f));
    engine::Scrollbar& bar = widget<engine::Scrollbar>("bar");
    EXPECT_TRUE(NWM::adjustForScrollableValue(&bar, 0.25f));
    EXPECT_EQ(bar.value(), 0.25f);
}

// Canvases.

TEST_F(NativeWidgetMethodTest, ScreenSpaceCanvasGetsScalerAndRaycaster) {
    // The camera must exist, with its tag, before any canvas is adjusted: the camera-space
    // canvases below are expected to pick it up without being handed it.
    Node& camNode = Node::create("Main Camera");
    camNode.setTag("MainCamera");
    engine::Camera* camera = camNode.addComponent<engine::Camera>();
    // Two render modes times eight scale modes makes sixteen canvases. Mode 7 is unknown and
    // checks what the scaler holds when the mode table writes nothing.
    for (bool overlay : {true, false})
        for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
            Node& n = Node::create("root");
            // A bare node is used on purpose: the scaler and raycaster are absent, so finding them
            // later proves the call added them.
            n.addComponent<engine::RectTransform>();
            engine::Canvas* c = n.addComponent<engine::Canvas>();
            EXPECT_TRUE(NWM::adjustForCanvasScreenSpace(c, overlay, {1280, 720},
                                                        static_cast<CanvasScaleMatchMode>(mode), 7));
            EXPECT_EQ(c->renderMode(), overlay ? engine::RenderMode::ScreenSpaceOverlay
                                               : engine::RenderMode::ScreenSpaceCamera);
            EXPECT_EQ(c->sortingOrder(), 7);
            // An overlay canvas draws without a camera, so it must hold none even though a tagged
            // camera is in the scene.
            EXPECT_EQ(c->worldCamera(), overlay ? nullptr : camera);
            auto* scaler = n.getComponent<engine::CanvasScaler>();
            ASSERT_NE(scaler, nullptr);
            // These starting values are what the scaler should hold for settings a mode doesn't
            // write. Mode 4 writes scale 0 alone, so match 0 and value 0 are expected; mode 7
            // leaves 1, 0 and 0.
            int32_t scale = 1, match = 0;
            float value = 0;
            NWM::fitCanvasScaleMatchModeToParams(static_cast<CanvasScaleMatchMode>(mode), scale, match, value);
            EXPECT_EQ(static_cast<int32_t>(scaler->uiScaleMode()), scale) << mode;
            EXPECT_EQ(static_cast<int32_t>(scaler->screenMatchMode()), match) << mode;
            EXPECT_EQ(scaler->matchWidthOrHeight(), value) << mode;
            EXPECT_EQ(scaler->referenceResolution(), Vector2(1280, 720));
            EXPECT_EQ(scaler->referencePixelsPerUnit(), 100.0f);
            ASSERT_NE(n.getComponent<engine::GraphicRaycaster>(), nullptr);
            EXPECT_TRUE(n.getComponent<engine::GraphicRaycaster>()->ignoreReversedGraphics());
        }
}

// Texts.

TEST_F(NativeWidgetMethodTest, TextBasicMovesTheBestFitRangeAndTakesTheDefaultFont) {
    engine::Text& text = widget<engine::Text>();
    text.setResizeTextMinSize(10);
    text.setResizeTextMaxSize(14);
    auto arial = std::make_shared<engine::Font>("Arial", 16);
    text.setFont(arial);
    // The best-fit range keeps its width and its top moves to the new size: 14 - 10 = 4, so size
    // 30 gives 26 to 30. A null font asks for the default, and since the text already uses Arial
    // that same object is kept.
    EXPECT_TRUE(NWM::adjustForTextBasic(&text, nullptr, 2, 30, Color(1, 0, 0, 1), 1.5f));
    EXPECT_EQ(text.font(), arial);
    EXPECT_EQ(text.resizeTextMinSize(), 26);
    EXPECT_EQ(text.resizeTextMaxSize(), 30);
    EXPECT_EQ(text.fontStyle(), engine::FontStyle::Italic);
    EXPECT_EQ(text.lineSpacing(), 1.5f);
    EXPECT_EQ(text.color(), Color(1, 0, 0, 1));

    // With another font in place, null replaces it with a dynamic Arial of size 12. The 12 belongs
    // to the font object and is separate from the text size of 20.
    text.setFont(std::make_shared<engine::Font>("Roboto", 16));
    NWM::adjustForTextBasic(&text, nullptr, 0, 20, Color::white(), 1);
    ASSERT_NE(text.font(), nullptr);
    EXPECT_EQ(text.font()->name(), "Arial");
    EXPECT_EQ(text.font()->fontSize(), 12);
    EXPECT_TRUE(text.font()->dynamic());

    // A wide best-fit range: 10 to 40 at size 30 gives 0 to 30.
    text.setResizeTextMinSize(10);
    text.setResizeTextMaxSize(40);
    NWM::adjustForTextFontFitShrinkOffsetToFontSize(&text, 30);
    EXPECT_EQ(text.resizeTextMinSize(), 0);
    EXPECT_EQ(text.resizeTextMaxSize(), 30);
}

// Graphics.

TEST_F(NativeWidgetMethodTest, GraphicColorComposesChannelGroups) {
    const Color current(0.1f, 0.2f, 0.3f, 0.4f), given(0.9f, 0.8f, 0.7f, 0.6f);
    // The two flags pick independently whether the colour channels and the alpha come from the
    // given colour or stay as they are, so four rows cover every combination.
    struct Row {
        bool rgb, alpha;
        Color expected;
    } rows[] = {{true, true, given},
                {true, false, {0.9f, 0.8f, 0.7f, 0.4f}},
                {false, true, {0.1f, 0.2f, 0.3f, 0.6f}},
                {false, false, current}};
    for (const Row& row : rows) {
        engine::Image& img = image();
        img.setColor(current);
        // The call takes the alpha flag before the rgb flag, the reverse of the order in Row. Two
        // bools in the wrong order still compile, and the two middle rows would then fail.
        EXPECT_TRUE(NWM::adjustForGraphicColor(&img, given, row.alpha, row.rgb));
        EXPECT_EQ(img.color(), row.expected);
    }
}

TEST_F(NativeWidgetMethodTest, CrossColorFadesTheScaledColourInUnscaledTime) {
    engine::Image& a = image("a");
    engine::Image& b = image("b");
    // With the time scale at 0 a fade that ran on scaled time would never advance, so any progress
    // below comes from unscaled time.
    engine::Time::setTimeScale(0.0f);
    // The target is the colour times 0.5, so (0.5, 0.5, 0.5, 0.5), reached over one second. Image
    // b gets false for alpha and must keep its alpha of 1 throughout.
    NWM::adjustForGraphicCrossColor(&a, 0.5f, Color(1, 1, 1, 1), 1.0f, true, true);
    NWM::adjustForGraphicCrossColor(&b, 0.5f, Color(1, 1, 1, 1), 1.0f, false, true);
    // Half of the duration moves each channel half of the way from 1 to 0.5, which is 0.75.
    engine::Engine::step(0.5f);
    EXPECT_NEAR(rendered(a).r, 0.75f, 1e-5f);
    EXPECT_NEAR(rendered(a).a, 0.75f, 1e-5f);
    // The total is now 1.1 seconds, past the end. The colour must stop exactly on the target and
    // not overshoot, hence the exact comparison.
    engine::Engine::step(0.6f);
    EXPECT_EQ(rendered(a), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(rendered(b), Color(0.5f, 0.5f, 0.5f, 1.0f));

    // Not above 0, NaN included: at once.
    engine::Image& c = image("c");
    NWM::adjustForGraphicCrossColor(&c, 1.0f, Color(0, 0, 0, 1), kNaN, true, true);
    EXPECT_EQ(rendered(c), Color(0, 0, 0, 1));
}

// Toggles.

class ToggleBindingTest : public NativeWidgetMethodTest {
protected:
    // The base setup has to run first because the lines after it create nodes. The three marks are
    // children of the toggle; `other` stands by as a replacement mark, and the group sits on a
    // node of its own.
    void SetUp() override {
        NativeWidgetMethodTest::SetUp();
        toggle = &widget<engine::Toggle>("toggle");
        check = &imageNode("check", &toggle->node(), {0, 0}, {10, 10});
        uncheck = &imageNode("uncheck", &toggle->node(), {0, 0}, {10, 10});
        other = &imageNode("other", &toggle->node(), {0, 0}, {10, 10});
        group = &widget<engine::ToggleGroup>("group");
    }
    // Borrowed pointers, filled in by SetUp for each test. The components belong to their nodes,
    // and nothing in this class deletes them.
    engine::Toggle* toggle = nullptr;
    engine::Image* check = nullptr;
    engine::Image* uncheck = nullptr;
    engine::Image* other = nullptr;
    engine::ToggleGroup* group = nullptr;
};

TEST_F(ToggleBindingTest, ForcedBindingShowsTheStateAndTheUncheckMarkFollowsAtOnce) {
    // The expectations for the marks depend on a new toggle starting on, so this is asserted
    // before anything is bound.
    ASSERT_TRUE(toggle->isOn());
    // The final true forces the marks to match the current state now. Without it they could keep
    // their old alpha until the toggle next changes.
    EXPECT_TRUE(NWM::adjustForToggleBinding(toggle, check, uncheck, true));
    EXPECT_EQ(toggle->graphic(), check);
    EXPECT_EQ(rendered(*check).a, 1.0f);
    EXPECT_EQ(rendered(*uncheck).a, 0.0f);
    // No engine step follows, so the uncheck mark has to react inside the change itself and not on
    // a later frame.
    toggle->setIsOn(false);
    EXPECT_EQ(rendered(*uncheck).a, 1.0f);

    engine::Graphic *gotCheck = nullptr, *gotUncheck = nullptr;
    engine::ToggleGroup* gotGroup = group;
    // Joining a group comes after binding and must not disturb the marks; the reader then returns
    // check, uncheck and group together.
    NWM::adjustForToggleMutual(toggle, group);
    EXPECT_TRUE(NWM::fetchForToggleBinding(toggle, gotCheck, gotUncheck, gotGroup));
    EXPECT_EQ(gotCheck, check);
    EXPECT_EQ(gotUncheck, uncheck);
    EXPECT_EQ(gotGroup, group);
}

TEST_F(ToggleBindingTest, ASecondBindingReplacesTheUncheckMark) {
    // The first binding is there to be replaced. If the second were merely added to it, both
    // uncheck marks would follow the toggle.
    NWM::adjustForToggleBinding(toggle, check, uncheck, true);
    NWM::adjustForToggleBinding(toggle, check, other, true);
    toggle->setIsOn(false);
    EXPECT_EQ(rendered(*other).a, 1.0f);
    // An alpha of 0.5 is neither shown nor hidden. Were the old mark still bound, turning the
    // toggle on would set it to 0, so finding 0.5 shows it was let go.
    uncheck->canvasRenderer().setAlpha(0.5f);
    toggle->setIsOn(true);
    EXPECT_EQ(rendered(*other).a, 0.0f);
    EXPECT_EQ(rendered(*uncheck).a, 0.5f);
}

TEST_F(ToggleBindingTest, AnUnboundToggleReadsNoUncheckMarkAndCreatesNothing) {
    // The check mark is set directly on the toggle, bypassing the binding call, so there is a
    // check graphic but no recorded uncheck mark.
    toggle->setGraphic(check);
    // The uncheck and group outputs start non-null, so reading null proves that the reader cleared
    // them and did not just return early.
    engine::Graphic *gotCheck = nullptr, *gotUncheck = other;
    engine::ToggleGroup* gotGroup = group;
    EXPECT_TRUE(NWM::fetchForToggleBinding(toggle, gotCheck, gotUncheck, gotGroup));
    EXPECT_EQ(gotCheck, check);
    EXPECT_EQ(gotUncheck, nullptr);
    EXPECT_EQ(gotGroup, nullptr);
    // Reading must have no side effects: asking about an unbound toggle may not attach a listener
    // to its node.
    EXPECT_EQ(toggle->node().getComponent<NvEventListener>(), nullptr);
}

TEST_F(ToggleBindingTest, MutualReadsTheFirstToggleThatIsOn) {
    engine::Toggle& second = widget<engine::Toggle>("second");
    // The group is told to accept having no toggle on. The last part of the test needs this, since
    // it turns off the one that remains on.
    NWM::adjustForToggleGroup(group, true);
    NWM::adjustForToggleMutual(toggle, group);
    NWM::adjustForToggleMutual(&second, group);
    toggle->setIsOn(false);
    second.setIsOn(true);
    engine::Toggle* selected = nullptr;
    EXPECT_TRUE(NWM::fetchForToggleMutual(group, selected));
    EXPECT_EQ(selected, &second);
    second.setIsOn(false);
    // An empty selection is a valid answer and not a failure: the call returns true and overwrites
    // the previous pointer with null.
    EXPECT_TRUE(NWM::fetchForToggleMutual(group, selected));
    EXPECT_EQ(selected, nullptr);
}

// Input fields and scroll views.

TEST_F(NativeWidgetMethodTest, ContentTypeStepsFirstMatchWins) {
    struct Row {
        int32_t line, input, keyboard, validation, expected;
    } rows[] = {
        {0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 1}, {0, 0, 4, 1, 2},
        {0, 0, 1, 3, 4}, {0, 0, 0, 4, 5}, {0, 0, 7, 5, 6}, {1, 0, 4, 1, 9}, {0, 2, 0, 0, 7},
        {0, 2, 4, 1, 8}, {0, 0, 11, 2, 9}, {1, 2, 0, 0, 9}, {0, 0, 40, 0, 9}, {5, 0, 0, 0, 0},
        {0, 0, 0, 1, 9}, {0, 2, 0, 1, 9}, // integer validation alone is no PIN
    };
    for (const Row& r : rows)
        EXPECT_EQ(NWM::fitInputFieldContentType(r.line, r.input, r.keyboard, r.validation), r.expected)
            << r.line << r.input << r.keyboard << r.validation;
}

TEST_F(NativeWidgetMethodTest, InertiaKeepSetsInertiaAndRate) {
    engine::ScrollRect& scroll = widget<engine::ScrollRect>();
    // The rate is the inverse of keep: 4 gives 1/4 = 0.25. A keep of 0 would divide by zero, so it
    // turns inertia off and stores 0 instead, and -0 compares equal to 0. The same scroll view
    // serves every row, so the last row also shows inertia being switched off again.
    struct Row {
        float keep;
        bool inertia;
        float rate;
    } rows[] = {{0.0f, false, 0.0f}, {4.0f, true, 0.25f}, {-0.0f, false, 0.0f}};
    for (const Row& r : rows) {
        NWM::adjustForScrollRectBasic(&scroll, 1, true, false, 0.2f, r.keep, 3);
        EXPECT_EQ(scroll.inertia(), r.inertia) << r.keep;
        EXPECT_EQ(scroll.decelerationRate(), r.rate) << r.keep;
    }
}

TEST_F(NativeWidgetMethodTest, HardMaskIsAddedOnceAndRemovedDeferred) {
    Node& n = image().node();
    // Turning off a mask that isn't there counts as success and must not create one.
    EXPECT_TRUE(NWM::adjustForHardMask(&n, false, false));
    EXPECT_EQ(n.getComponent<engine::Mask>(), nullptr);
    NWM::adjustForHardMask(&n, true, false);
    // The second call finds the existing mask and updates its show-graphic setting. A second Mask
    // component on the same node would be wrong, so the count is checked.
    NWM::adjustForHardMask(&n, true, true);
    EXPECT_EQ(n.getComponents<engine::Mask>().size(), 1u);
    EXPECT_TRUE(n.getComponent<engine::Mask>()->showMaskGraphic());
    // A weak reference tests false once its object is destroyed, which lets the test look at the
    // mask after removal without touching freed memory.
    engine::WeakRef<engine::Mask> mask = n.getComponent<engine::Mask>();
    NWM::adjustForHardMask(&n, false, false);
    EXPECT_TRUE(mask); // still there until the end of the frame
    // Finishing a frame carries out the pending destruction. Code that runs earlier in the same
    // frame can still find the mask.
    engine::Engine::step(0.016f);
    EXPECT_FALSE(mask);
}

// Layouts.

TEST_F(NativeWidgetMethodTest, FitSizeChangesOnlyTheAskedAxes) {
    engine::RectTransform& rect = rectNode("fit", {0, 0}, {50, 50});
    // Width and height get different preferred values, and the height also has a minimum, so a
    // result shows which axis and which measure was used.
    engine::LayoutElement* element = rect.node().addComponent<engine::LayoutElement>();
    element->setPreferredWidth(120);
    element->setPreferredHeight(90);
    element->setMinHeight(30);
    // Per axis, 0 leaves the size alone, 1 takes the minimum and 2 the preferred size. Here x
    // stays 50 and y becomes 90; the next call gives x 120 and y 30.
    EXPECT_TRUE(NWM::adjustForLayoutElementFitSize(element, &rect, 0, 2));
    EXPECT_EQ(rect.sizeDelta(), Vector2(50, 90));
    NWM::adjustForLayoutElementFitSize(element, &rect, 2, 1);
    EXPECT_EQ(rect.sizeDelta(), Vector2(120, 30));
}

TEST_F(NativeWidgetMethodTest, RefreshNowLaysOutTheChildrenAtOnce) {
    engine::RectTransform& parent = rectNode("row", {0, 0}, {200, 50});
    auto* group = parent.node().addComponent<engine::HorizontalLayoutGroup>();
    engine::RectTransform& a = rectNode("a", &parent.node(), {0, 0}, {10, 10});
    engine::RectTransform& b = rectNode("b", &parent.node(), {0, 0}, {10, 10});
    NWM::adjustForAxisLayoutGroupBasic(group, 0, true, true);
    // No engine step runs before the children are measured, so the layout must happen within this
    // call. Two children share the parent's 200 evenly, 100 each.
    EXPECT_TRUE(NWM::adjustForLayoutGroupRefreshNow(group, true, false));
    EXPECT_EQ(a.rect().width, 100.0f);
    EXPECT_EQ(b.rect().width, 100.0f);
    // Starting from -1 shows that the 0 for a horizontal group was really written.
    int32_t axis = -1;
    EXPECT_TRUE(NWM::restoreAxisTypeFromLayoutGroup(group, axis));
    EXPECT_EQ(axis, 0);
    auto* grid = rectNode("grid", {0, 0}, {1, 1}).node().addComponent<engine::GridLayoutGroup>();
    // A grid is not an axis layout, so the answer is false, but the output is still set to 1.
    // Callers must go by the return value and not by the axis. A null group also answers false and
    // does not throw.
    EXPECT_FALSE(NWM::restoreAxisTypeFromLayoutGroup(grid, axis));
    EXPECT_EQ(axis, 1);
    EXPECT_FALSE(NWM::restoreAxisTypeFromLayoutGroup(nullptr, axis));
}

// Round trips: adjust, then read back in the same form.

TEST_F(NativeWidgetMethodTest, ImageAndTextRoundTrip) {
    engine::Image& img = image();
    auto s = sprite(32, 32);
    NWM::adjustForImageBasic(&img, s, Color(0.5f, 0.5f, 0.5f, 1), nullptr, ImageTypeMode::filledAnticlockwise180,
                             true, false, 2);
    NWM::adjustForImageFillAmount(&img, 0.3f);
    std::shared_ptr<engine::Sprite> gotSprite;
    std::shared_ptr<engine::Material> material;
    Color color;
    // The outputs start with values other than the expected ones, such as aspect false and centre
    // true, so an output that is skipped fails its check.
    int32_t mode = -1, origin = -1;
    bool aspect = false, centre = true;
    float amount = 0;
    ASSERT_TRUE(NWM::fetchForImageBasic(&img, gotSprite, color, material, mode, aspect, centre, origin, amount));
    EXPECT_EQ(gotSprite, s);
    EXPECT_EQ(color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(material, nullptr);
    EXPECT_EQ(mode, 8);
    EXPECT_TRUE(aspect);
    EXPECT_FALSE(centre);
    EXPECT_EQ(origin, 2); // set before the type, kept across the change of method
    EXPECT_FLOAT_EQ(amount, 0.3f);

    engine::Text& text = widget<engine::Text>();
    // The size of 24 must be set before the arrangement: the shrink of 4 is stored as a best-fit
    // minimum of 24 - 4 = 20, and the reader recovers it as 24 - 20.
    NWM::adjustForTextBasic(&text, nullptr, 0, 24, Color::white(), 1);
    // Alignment 12 is outside the nine anchors and is expected back unchanged, so neither
    // direction clamps it.
    NWM::adjustForTextArrangement(&text, 12, LayoutWrapMode::MultiLine, 4);
    NWM::adjustForTextContent(&text, "hello", true);
    int32_t alignment = 0, wrap = 0, shrink = 0;
    ASSERT_TRUE(NWM::fetchForTextArrangement(&text, alignment, wrap, shrink));
    EXPECT_EQ(alignment, 12);
    EXPECT_EQ(wrap, 2);
    EXPECT_EQ(shrink, 4); // best fit 20 to 24
    std::string content;
    bool rich = false;
    ASSERT_TRUE(NWM::fetchForTextContent(&text, content, rich));
    EXPECT_EQ(content, "hello");
    EXPECT_TRUE(rich);
    // With best fit off the shrink reads as 0, even though the minimum size of 20 is still 4 below
    // the font size.
    text.setResizeTextForBestFit(false);
    NWM::fetchForTextArrangement(&text, alignment, wrap, shrink);
    EXPECT_EQ(shrink, 0);
    text.setHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text.setVerticalOverflow(engine::VerticalWrapMode::Truncate);
    NWM::fetchForTextArrangement(&text, alignment, wrap, shrink);
    EXPECT_EQ(wrap, 0);
}

TEST_F(NativeWidgetMethodTest, ControlsRoundTripWithOutOfRangeNumbersAsGiven) {
    engine::Toggle& toggle = widget<engine::Toggle>("toggle");
    NWM::adjustForToggleBasic(&toggle, 1);
    bool on = false;
    int32_t transition = -1;
    ASSERT_TRUE(NWM::fetchForToggleBasic(&toggle, on, transition));
    EXPECT_TRUE(on);
    EXPECT_EQ(transition, 1);
    // Transition 9 is no known value, yet it is stored as given and not replaced by a default. The
    // direction, visibility and corner numbers further down follow the same rule.
    NWM::adjustForSelectableTransition(&toggle, 9, nullptr);
    EXPECT_EQ(static_cast<int>(toggle.transition()), 9);

    engine::Slider& slider = widget<engine::Slider>("slider");
    NWM::adjustForSliderBasic(&slider, 2, 8, true, 7);
    // The value goes in after the range and the whole-number setting. 5 is whole and lies between
    // 2 and 8, so it comes back unaltered.
    NWM::adjustForScrollableValue(&slider, 5);
    float mn = 0, mx = 0, value = 0;
    bool whole = false;
    int32_t direction = 0;
    ASSERT_TRUE(NWM::fetchForSliderBasic(&slider, mn, mx, whole, value, direction));
    EXPECT_EQ(mn, 2);
    EXPECT_EQ(mx, 8);
    EXPECT_TRUE(whole);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(direction, 7);

    engine::Scrollbar& bar = widget<engine::Scrollbar>("bar");
    NWM::adjustForScrollbarBasic(&bar, 0.4f, 2, 5);
    float size = 0, barValue = 1;
    int32_t barDirection = 0, steps = 0;
    ASSERT_TRUE(NWM::fetchForScrollbarBasic(&bar, size, barValue, barDirection, steps));
    EXPECT_FLOAT_EQ(size, 0.4f);
    EXPECT_EQ(barDirection, 2);
    EXPECT_EQ(steps, 5);

    engine::ScrollRect& scroll = widget<engine::ScrollRect>("scroll");
    NWM::adjustForScrollRectBasic(&scroll, -1, false, true, 0.3f, 4, 2);
    // The horizontal side gets a bar and the unknown visibility 7, the vertical side has no bar;
    // different numbers on each side would expose the two being swapped.
    NWM::adjustForScrollRectBinding(&scroll, nullptr, nullptr, 7, &bar, 3, 1, nullptr, 4, true);
    Vector2 position;
    int32_t movement = 0;
    bool h = true, v = false;
    float elasticity = 0, keep = 0, sensitivity = 0;
    // The keep of 4 was stored as a rate of 0.25 and is read back as 1/0.25 = 4, which is exact in
    // binary floating point.
    ASSERT_TRUE(NWM::fetchForScrollRectBasic(&scroll, position, movement, h, v, elasticity, keep, sensitivity));
    EXPECT_EQ(movement, -1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(v);
    EXPECT_EQ(keep, 4);
    EXPECT_EQ(sensitivity, 2);
    engine::RectTransform *content = nullptr, *viewport = nullptr;
    int32_t hVis = 0, vVis = 0;
    // The vertical bar output starts at a real scrollbar, so the null read later proves that the
    // missing bar was reported.
    engine::Scrollbar *hBar = nullptr, *vBar = &bar;
    float hSpace = 0, vSpace = 0;
    ASSERT_TRUE(NWM::fetchForScrollRectBinding(&scroll, content, viewport, hVis, hBar, hSpace, vVis, vBar, vSpace));
    EXPECT_EQ(hVis, 7);
    EXPECT_EQ(hBar, &bar);
    EXPECT_EQ(hSpace, 3);
    EXPECT_EQ(vVis, 1);
    EXPECT_EQ(vBar, nullptr);
    // A stored rate of 0 has no inverse; the reader answers 0 for it and not infinity, matching
    // the keep of 0 that would have produced it.
    scroll.setDecelerationRate(0.0f);
    NWM::fetchForScrollRectBasic(&scroll, position, movement, h, v, elasticity, keep, sensitivity);
    EXPECT_EQ(keep, 0);

    auto* grid = rectNode("grid", {0, 0}, {1, 1}).node().addComponent<engine::GridLayoutGroup>();
    NWM::adjustForGridLayoutGroupBasic(grid, {10, 20}, {1, 2}, 9, 1, 2, 3);
    const engine::RectOffset padding{1, 2, 3, 4};
    // Padding and alignment are shared by the layout groups, so they have their own adjuster and
    // reader, apart from the grid's cell settings.
    NWM::adjustForLayoutGroupCommon(grid, &padding, 12);
    Vector2 cell, spacing;
    int32_t corner = 0, axis = 0, constraint = 0, count = 0, alignment = 0;
    ASSERT_TRUE(NWM::fetchForGridLayoutGroupBasic(grid, cell, spacing, corner, axis, constraint, count));
    EXPECT_EQ(cell, Vector2(10, 20));
    EXPECT_EQ(corner, 9);
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(constraint, 2);
    EXPECT_EQ(count, 3);
    engine::RectOffset gotPadding;
    ASSERT_TRUE(NWM::fetchForLayoutGroupCommon(grid, gotPadding, alignment));
    EXPECT_EQ(gotPadding, padding);
    EXPECT_EQ(alignment, 12);
    grid->calculateLayoutInputHorizontal(); // an unknown corner lays out in a defined way
    // No result is compared after these passes; they have to run to the end with corner 9 and
    // alignment 12 in place.
    grid->setLayoutHorizontal();
    grid->setLayoutVertical();
}

TEST_F(NativeWidgetMethodTest, InputFieldReadsTheFourSettingsOfItsContentType) {
    // The first four numbers are written and the array is what must be read back. Known content
    // types may supply their own settings, while a custom one must return what was stored,
    // including the out-of-range keyboard 40.
    struct Row {
        int32_t line, input, keyboard, validation;
        int32_t read[4];
    } rows[] = {
        {0, 2, 4, 1, {0, 2, 4, 1}},   // PIN
        {2, 1, 0, 0, {2, 1, 0, 0}},   // auto-corrected keeps its line type
        {0, 0, 11, 2, {0, 0, 11, 2}}, // custom: as stored
        {1, 0, 40, 3, {1, 0, 40, 3}}, // custom, out-of-range keyboard
    };
    for (const Row& r : rows) {
        engine::InputField& field = widget<engine::InputField>();
        NWM::adjustForInputFieldBasic(&field, 8, r.line, r.input, r.keyboard, r.validation, 0.5f, 2, true,
                                      Color(1, 0, 0, 1), Color(0, 1, 0, 1), true);
        // The flags begin opposite to what is expected: readOnly starts true and must read false,
        // because the basic adjuster doesn't make a field read-only. That has its own setter,
        // called further down.
        bool readOnly = true, custom = false, hide = false;
        int32_t limit = 0, got[4] = {}, width = 0;
        float blink = 0;
        Color caret, selection;
        ASSERT_TRUE(NWM::fetchForInputFieldBasic(&field, readOnly, limit, got[0], got[1], got[2], got[3], blink,
                                                 width, custom, caret, selection, hide));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], r.read[i]) << r.keyboard << " setting " << i;
        EXPECT_FALSE(readOnly);
        EXPECT_TRUE(NWM::adjustForInputableReadOnly(&field, true));
        EXPECT_TRUE(field.readOnly());
        EXPECT_EQ(limit, 8);
        EXPECT_EQ(blink, 0.5f);
        EXPECT_EQ(width, 2);
        EXPECT_TRUE(custom);
        EXPECT_EQ(caret, Color(1, 0, 0, 1));
        EXPECT_EQ(selection, Color(0, 1, 0, 1));
        EXPECT_TRUE(hide);
    }
    // A PIN field reads its content type's settings whatever is stored.
    int32_t line = 2, input = 0, keyboard = 0, validation = 0;
    // Content type 8 overwrites all four inputs, so the line type of 2 becomes 0. The result {0,
    // 2, 4, 1} is the same combination that fitInputFieldContentType maps to 8, so the two
    // functions agree in both directions.
    NWM::restoreInputFieldContentType(8, line, input, keyboard, validation);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(input, 2);
    EXPECT_EQ(keyboard, 4);
    EXPECT_EQ(validation, 1);
}

TEST_F(NativeWidgetMethodTest, RestoredImageTypeModes) {
    // The reverse of the earlier mode table: type 3 is filled, and its method and direction pick
    // the mode, so method 2 gives 5 clockwise and 6 anticlockwise. An unknown fill method, 7, or
    // an unknown type, 6, falls back to mode 0.
    struct Row {
        int32_t type, method;
        bool clockwise;
        int32_t mode;
    } rows[] = {{0, 3, true, 0}, {1, 0, false, 1}, {2, 0, false, 2}, {3, 0, false, 3}, {3, 1, true, 4},
                {3, 2, true, 5}, {3, 2, false, 6}, {3, 3, true, 7},  {3, 3, false, 8}, {3, 4, true, 9},
                {3, 4, false, 10}, {3, 7, true, 0}, {6, 0, true, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(static_cast<int32_t>(NWM::restoreImageTypeModeFromParams(r.type, r.method, r.clockwise)), r.mode);
}

TEST_F(NativeWidgetMethodTest, GlobalRotationReadsInDegreesFrom0To360) {
    Node& n = Node::create("n");
    // The rotation is written as local and read as global; the node has no parent, so the two are
    // the same. -90 comes back as -90 + 360 = 270.
    NWM::adjustTransformNative(&n, {}, false, {-90, 0, 0}, true, {1, 1, 1}, false);
    Vector3 p, r, s;
    ASSERT_TRUE(NWM::fetchWidgetTransformNative(&n, p, true, r, true, s, true));
    EXPECT_NEAR(r.x, 270.0f, 1e-3f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LT(r.z, 360.0f);
}

// The readers' guard.

TEST_F(NativeWidgetMethodTest, ReadersGivenNoneAnswerFalseWithTheirNameLeadingTheLastError) {
    bool on = false;
    int32_t transition = 0;
    // Unlike the adjusters, readers don't let the missing-object exception out: they return false
    // and record it, with the reader's name in brackets in front.
    EXPECT_FALSE(NWM::fetchForToggleBasic(nullptr, on, transition));
    ASSERT_TRUE(NativeAssetManager::lastError().has_value());
    EXPECT_TRUE(NativeAssetManager::lastError()->starts_with("(fetchForToggleBasic)engine::MissingObjectError:"))
        << *NativeAssetManager::lastError();
    // The trace switch is off here, so the failure goes to the last error and adds no line to the
    // overlay.
    EXPECT_TRUE(GUILog::getAllItems().empty());

    Vector2 a, b, c;
    // A plain node has no rectangle. The reader treats that as a failure, since adding one would
    // change the object it was asked to describe.
    EXPECT_FALSE(NWM::fetchWidgetSizeNative(&Node::create("plain"), a, b, c)); // no rectangle is added
    EXPECT_TRUE(NativeAssetManager::lastError()->starts_with("(fetchWidgetSizeNative)"));

    // No report for another control.
    NativeAssetManager::setLastError("before");
    float value = 9;
    // A toggle is a real object of a kind without a scrollable value, so this is an ordinary "no":
    // false, the output set to 0 and nothing recorded. That differs from the null case above.
    EXPECT_FALSE(NWM::fetchForScrollableValue(&widget<engine::Toggle>(), value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(NativeAssetManager::lastError(), "before");
}

TEST_F(NativeWidgetMethodTest, TraceSwitchPutsTheFullFailureOnTheOverlayAndInTheLog) {
    // TearDown switches this off again; left on, it would put overlay lines into later tests that
    // expect none.
    Launcher::setTraceExpectionLog(true);
    // The capture has to exist before the failing call to see the messages it logs.
    engine::LogCapture log;
    bool allow = false;
    EXPECT_FALSE(NWM::fetchForToggleGroup(nullptr, allow));
    const auto lines = GUILog::getAllItems();
    // One failure makes one overlay line. With tracing on it also makes two log entries, the
    // failure text at Info and the name-prefixed text at Warning, each counted once at its own
    // level.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0]->text().find("engine::MissingObjectError"), std::string::npos);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "engine::MissingObjectError"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "(fetchForToggleGroup)engine::MissingObjectError:"), 1u);
}

} // namespace
