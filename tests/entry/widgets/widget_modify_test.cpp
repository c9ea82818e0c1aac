// The widget modify operations: the order in which optional inputs apply, references by handle,
// message bindings, layout group switches, and what bad inputs leave.

#include "assets/native_assets.h"
#include "objects/objects_invoke.h"
#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/content_size_fitter.h"
#include "platform/engine/event_system.h"
#include "platform/engine/font.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/slider.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"
#include "platform/engine/texture.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/entry/widgets/widget_modify_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using engine::Vector2;
using nh::test::FakeGame;
using nh::test::ReportCounter;
using nh::test::WidgetModifyHost;

// Wraps the pointer without looking at it, so text(nullptr) is a valid input, and several tests
// below send it as a null handle, code or text.
StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
// Keeps the address of its argument, not a copy. A temporary such as in(int32_t{2}) lives until
// the end of the full expression, so it is fine directly inside a call, but a fetcher stored in a
// variable from a temporary would dangle.
template <class T>
TypeFetcher<T> in(const T& value) {
    return TypeFetcher<T>{&value};
}
// An optional input that is left out. It is not the same as a present zero: the scroll test sends
// in(0.0f) to switch inertia off, while none sends no value at all.
template <class T>
constexpr TypeFetcher<T> none{};

// NaN does not compare equal to itself, so the tests that send it check a converted result or run
// some frames instead of comparing the stored value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using ClickableMessageFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, StrZeroTrmt, intptr_t);
using AxisGroupFn = NativeBool(StrZeroTrmt, int32_t, int32_t, NativeBool, TypeFetcher<float>, TypeFetcher<int32_t>,
                               TypeFetcher<NativeBool>, TypeFetcher<NativeBool>);

// GoogleTest builds a new fixture object for each test. The host is declared first, so it exists
// before the report counter is constructed and is destroyed after it.
class WidgetModifyTest : public ::testing::Test {
protected:
    // Reads the static pointer on each call, so it must be set before a test body uses it. Calls
    // made this way go straight to the implementation, and its exceptions reach the test. The
    // message tests also use the exported functions, by name, through host.game().
    static ExpCanvasObjectModify::Implement& M() { return *ExpCanvasObjectModify::s_implement; }
    Node& widget(const std::string& handle, Vector2 size = {100, 40}) { return host.widget(handle, size); }

    WidgetModifyHost host;
    ReportCounter reports;
};

// Canvases.

TEST_F(WidgetModifyTest, TheScalerTakesTheRatioBeforeTheMatchMode) {
    using Scaler = engine::CanvasScaler;
    // One node serves all the rows, so what a row leaves on the scaler is still there when the
    // next one starts.
    Node& node = widget("scaler");
    // The mode is the input and the last three fields are the expected result. Each row also sends
    // a ratio of 0.3. Mode 3 must end at 1.0 and mode 2 at 0.0, which holds only if the ratio is
    // written first and the mode then overrides it. Mode 6 leaves the 0.3 alone.
    const struct Row {
        const char* name;
        int32_t mode;
        Scaler::ScaleMode scale;
        Scaler::ScreenMatchMode match;
        float ratio;
    } rows[] = {
        {"MatchHeight overrides", 3, Scaler::ScaleMode::ScaleWithScreenSize, Scaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {"MatchWidth overrides", 2, Scaler::ScaleMode::ScaleWithScreenSize, Scaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f},
        {"ratio kept", 6, Scaler::ScaleMode::ScaleWithScreenSize, Scaler::ScreenMatchMode::MatchWidthOrHeight, 0.3f},
        {"unknown mode keeps all", 9, Scaler::ScaleMode::ConstantPixelSize, Scaler::ScreenMatchMode::Expand, 0.3f},
        {"negative mode keeps all", -1, Scaler::ScaleMode::ConstantPixelSize, Scaler::ScreenMatchMode::Expand, 0.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scaler* scaler = node.getComponent<Scaler>();
        // Puts back a known state that differs from what modes 2, 3 and 6 produce. Without it the
        // unknown modes would start from the ScaleWithScreenSize of the row before, and keeping
        // the settings could not be told from writing them. The ratio needs no reset because each
        // row sends it.
        if (scaler != nullptr) {
            scaler->setUiScaleMode(Scaler::ScaleMode::ConstantPixelSize);
            scaler->setScreenMatchMode(Scaler::ScreenMatchMode::Expand);
        }
        EXPECT_TRUE(M().ModifyCanvasScalerBasic(text("scaler"), 0, 0, true, none<float>, in(row.mode), none<float>,
                                                none<FloatPoint2D>, in(0.3f), none<int32_t>, none<float>, none<float>));
        // Looked up again because the pointer from before the call can be null: the call itself
        // adds the scaler when the node has none.
        scaler = node.getComponent<Scaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->uiScaleMode(), row.scale);
        EXPECT_EQ(scaler->screenMatchMode(), row.match);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), row.ratio);
    }
}

TEST_F(WidgetModifyTest, CanvasSettingsApplyAndTheCameraIsNamedByHandleOnly) {
    Node& node = WidgetModifyHost::bare("canvas");
    Node& cameraNode = WidgetModifyHost::bare("cam");
    // The name differs from the handle "cam", so a lookup that fell back to node names would find
    // this camera in the loop below and fail the test.
    cameraNode.setName("camera-by-name");
    auto* camera = cameraNode.addComponent<engine::Camera>();
    // The node is bare, so the call has to add the canvas itself. The 2 selects WorldSpace, the 7
    // is the sorting order and the 1 the target display.
    EXPECT_TRUE(M().ModifyCanvasBasic(text("canvas"), 0, 0, true, in(int32_t{2}), in(NativeBool(true)),
                                      in(NativeBool(true)), in(int32_t{7}), in(int32_t{1})));
    auto* canvas = node.getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::WorldSpace);
    EXPECT_TRUE(canvas->pixelPerfect());
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 7);
    EXPECT_EQ(canvas->targetDisplay(), 1);

    EXPECT_TRUE(M().ModifyCanvasBinding(text("canvas"), 0, 0, text("cam")));
    EXPECT_EQ(canvas->worldCamera(), camera);
    // A node's name, an unknown handle and a null handle are treated alike: the call still answers
    // true and the camera reference is cleared, not kept.
    for (const char* other : {"camera-by-name", "nope", static_cast<const char*>(nullptr)}) {
        // Bound again on each pass, so the null checked below was written by this call and is not
        // left over from the one before.
        canvas->setWorldCamera(camera);
        EXPECT_TRUE(M().ModifyCanvasBinding(text("canvas"), 0, 0, text(other)));
        EXPECT_EQ(canvas->worldCamera(), nullptr) << (other ? other : "null");
    }
}

// Images.

TEST_F(WidgetModifyTest, ImageSettingsApplyWithTheTypeLast) {
    Node& node = WidgetModifyHost::bare("image");
    // Every optional input null: an image as the engine makes it.
    EXPECT_TRUE(M().ModifyImageBasic(text("image"), 0, 0, true, none<StrZeroTrmt>, none<uint32_t>, none<StrZeroTrmt>,
                                     none<int32_t>, none<NativeBool>, none<NativeBool>, none<int32_t>));
    auto* image = node.getComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageType(), engine::Image::ImageType::Simple);
    EXPECT_EQ(image->color(), engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(image->hasCustomMaterial());

    // The single number 9 sets three things: the Filled type, the Radial360 method and the
    // clockwise direction. The origin of 2 sent in the same call must still stand afterwards. The
    // colour is packed with red in the highest byte and alpha in the lowest, so 0x00FF0080 is red
    // 0, green 255, blue 0, alpha 128.
    EXPECT_TRUE(M().ModifyImageBasic(text("image"), 0, 0, false, none<StrZeroTrmt>, in(0x00FF0080u), none<StrZeroTrmt>,
                                     in(int32_t{9}), in(NativeBool(true)), in(NativeBool(false)), in(int32_t{2})));
    EXPECT_EQ(image->imageType(), engine::Image::ImageType::Filled);
    EXPECT_EQ(image->fillMethod(), engine::Image::FillMethod::Radial360);
    EXPECT_TRUE(image->fillClockwise());
    EXPECT_EQ(image->fillOrigin(), 2);
    EXPECT_TRUE(image->preserveAspect());
    EXPECT_FALSE(image->fillCenter());
    // The expected value takes the same route from bytes to floats, since 128 / 255 has no short
    // exact decimal to write here.
    EXPECT_EQ(image->color(), engine::Color32(0, 255, 0, 128).toColor());

    // A number outside the modes keeps type, method and direction.
    EXPECT_TRUE(M().ModifyImageBasic(text("image"), 0, 0, false, none<StrZeroTrmt>, none<uint32_t>, none<StrZeroTrmt>,
                                     in(int32_t{11}), none<NativeBool>, none<NativeBool>, none<int32_t>));
    EXPECT_EQ(image->imageType(), engine::Image::ImageType::Filled);
    EXPECT_EQ(image->fillMethod(), engine::Image::FillMethod::Radial360);
}

TEST_F(WidgetModifyTest, ATextureHandleGivesASpriteOverTheWholeTextureAndANullHandleClearsIt) {
    Node& node = widget("picture");
    // Width and height differ, so a sprite rectangle with the two swapped would not pass.
    auto texture = engine::Texture2D::create(64, 32);
    // The handle must be attached before a call can resolve it. The test stops here on failure,
    // because the checks on the sprite would mean nothing.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(texture, "tex"));
    const StrZeroTrmt handle = text("tex");
    EXPECT_TRUE(M().ModifyImageBasic(text("picture"), 0, 0, true, in(handle), none<uint32_t>, none<StrZeroTrmt>,
                                     none<int32_t>, none<NativeBool>, none<NativeBool>, none<int32_t>));
    auto* image = node.getComponent<engine::Image>();
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->texture(), texture);
    EXPECT_EQ(image->sprite()->rect().width, 64.0f);
    EXPECT_EQ(image->sprite()->rect().height, 32.0f);
    // The optional input is present and the string inside it is null. That is a request to clear
    // the sprite, unlike none<StrZeroTrmt>, which sends no string.
    const StrZeroTrmt nullHandle = text(nullptr);
    EXPECT_TRUE(M().ModifyImageBasic(text("picture"), 0, 0, false, in(nullHandle), none<uint32_t>, none<StrZeroTrmt>,
                                     none<int32_t>, none<NativeBool>, none<NativeBool>, none<int32_t>));
    EXPECT_EQ(image->sprite(), nullptr);
}

// Texts.

TEST_F(WidgetModifyTest, TheBestFitRangeFollowsTheFontSize) {
    Node& node = widget("label");
    auto* label = node.addComponent<engine::Text>();
    const struct Row {
        // The maximum becomes the new font size of 30 and the minimum moves by the same distance.
        // From 10 and 14 the shift is 30 - 14 = 16, so the minimum becomes 26. From 10 and 40 the
        // shift is 30 - 40 = -10, so it becomes 0.
        int min, max, newMin;
    } rows[] = {{10, 14, 26}, {10, 40, 0}};
    for (const Row& row : rows) {
        // Both ends are set again for each row, because the call in the first row leaves the range
        // at 26 to 30.
        label->setResizeTextMinSize(row.min);
        label->setResizeTextMaxSize(row.max);
        EXPECT_TRUE(M().ModifyTextBasic(text("label"), 0, 0, false, none<StrZeroTrmt>, none<int32_t>, in(int32_t{30}),
                                        none<uint32_t>, none<float>, none<NativeBool>));
        EXPECT_EQ(label->fontSize(), 30);
        EXPECT_EQ(label->resizeTextMaxSize(), 30);
        EXPECT_EQ(label->resizeTextMinSize(), row.newMin);
    }
}

TEST_F(WidgetModifyTest, AnUnknownFontGivesTheDefaultFont) {
    Node& node = widget("label");
    auto* label = node.addComponent<engine::Text>();
    // A font other than the default is set first, so finding Arial afterwards proves that the
    // unknown handle replaced the font and did not just leave it.
    label->setFont(engine::Font::createDynamicFontFromOSFont("Courier", 20));
    const StrZeroTrmt unknown = text("no-such-font");
    // The other settings sent along with the unknown font still apply: style 1 is Bold, and
    // 0xFF0000FF is opaque red. The font size is left out, so the 12 checked below belongs to the
    // default font itself.
    EXPECT_TRUE(M().ModifyTextBasic(text("label"), 0, 0, false, in(unknown), in(int32_t{1}), none<int32_t>,
                                    in(0xFF0000FFu), in(1.5f), in(NativeBool(true))));
    ASSERT_NE(label->font(), nullptr);
    EXPECT_EQ(label->font()->name(), "Arial");
    EXPECT_EQ(label->font()->fontSize(), 12);
    EXPECT_EQ(label->fontStyle(), engine::FontStyle::Bold);
    EXPECT_EQ(label->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(label->lineSpacing(), 1.5f);
    EXPECT_TRUE(label->supportRichText());

    EXPECT_TRUE(M().ModifyTextContent(text("label"), 0, 0, text("hello"), none<NativeBool>));
    EXPECT_EQ(label->text(), "hello");
    // A null text is stored as the empty string and the call still succeeds. The rich text flag
    // set to true above goes to false in the same call.
    EXPECT_TRUE(M().ModifyTextContent(text("label"), 0, 0, text(nullptr), in(NativeBool(false))));
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(label->supportRichText());
    // Wrap mode 99 keeps the overflows.
    label->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    EXPECT_TRUE(M().ModifyTextArrangement(text("label"), 0, 0, 4, 99, 0));
    EXPECT_EQ(label->horizontalOverflow(), engine::HorizontalWrapMode::Wrap);
}

// Graphics.

TEST_F(WidgetModifyTest, GraphicColourFlagsAndTheDefaultMaterial) {
    Node& node = widget("g");
    auto* image = node.addComponent<engine::Image>();
    image->setColor(engine::Color(0.2f, 0.4f, 0.6f, 0.8f));
    // The first flag protects red, green and blue, the second protects alpha. With true and false
    // only the alpha byte of 0xFF000000 is written, which is 0, and the red byte of 0xFF is
    // ignored.
    EXPECT_TRUE(M().ModifyGraphicColor(text("g"), 0, 0, 0xFF000000u, true, false));
    EXPECT_EQ(image->color(), engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
    // The flags are the other way round: red is written, while alpha stays at the 0 from the call
    // before although the value carries 0xFF.
    EXPECT_TRUE(M().ModifyGraphicColor(text("g"), 0, 0, 0xFF0000FFu, false, true));
    EXPECT_EQ(image->color(), engine::Color(1.0f, 0.0f, 0.0f, 0.0f));

    auto material = std::make_shared<engine::Material>(nullptr);
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(material, "mat"));
    EXPECT_TRUE(M().ModifyGraphicMaterial(text("g"), 0, 0, text("mat")));
    EXPECT_EQ(image->material(), material);
    // An unknown handle does not keep the material bound just before. The graphic goes back to its
    // default material, and the answer is still true.
    EXPECT_TRUE(M().ModifyGraphicMaterial(text("g"), 0, 0, text("unknown")));
    EXPECT_FALSE(image->hasCustomMaterial());

    EXPECT_TRUE(M().ModifyGraphicRaycastSwitch(text("g"), 0, 0, false));
    EXPECT_FALSE(image->raycastTarget());
}

// Controls.

TEST_F(WidgetModifyTest, InertiaKeepAndScrollSettings) {
    Node& node = widget("scroll");
    // The movement type of -1 is stored as sent, with no range check. The inertia input is turned
    // into a rate by its reciprocal, so 0.25 switches inertia on with a deceleration rate of 1 /
    // 0.25 = 4.
    EXPECT_TRUE(M().ModifyScrollRectBasic(text("scroll"), 0, 0, true, in(int32_t{-1}), none<NativeBool>,
                                          none<NativeBool>, none<float>, in(0.25f), none<float>));
    auto* scroll = node.getComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(static_cast<int32_t>(scroll->movementType()), -1);
    EXPECT_TRUE(scroll->inertia());
    EXPECT_FLOAT_EQ(scroll->decelerationRate(), 4.0f);
    // Read from the component rather than assumed, so the check after the next call holds whatever
    // the starting value is.
    const bool horizontal = scroll->horizontal();
    // Zero is the special case of the reciprocal: inertia goes off and the rate is stored as 0,
    // not as the result of 1 / 0. The omitted inputs leave the scroll direction unchanged.
    EXPECT_TRUE(M().ModifyScrollRectBasic(text("scroll"), 0, 0, false, none<int32_t>, none<NativeBool>,
                                          none<NativeBool>, none<float>, in(0.0f), none<float>));
    EXPECT_FALSE(scroll->inertia());
    EXPECT_EQ(scroll->decelerationRate(), 0.0f);
    EXPECT_EQ(scroll->horizontal(), horizontal);
    // Non-finite positions are stored; frames afterwards stay clean.
    EXPECT_TRUE(M().ModifyScrollRectValue(text("scroll"), 0, 0, FloatPoint2D{kNaN, kInf}));
    for (int i = 0; i < 3; ++i)
        engine::Engine::step(1.0f / 60.0f);
}

TEST_F(WidgetModifyTest, TheContentTypeIsAlwaysDerivedAnew) {
    using F = engine::InputField;
    Node& node = widget("field");
    // Fetches the component on each use, so the lambda can be defined before the first call has
    // added the input field.
    auto contentType = [&] { return node.getComponent<F>()->contentType(); };
    // The three calls build on each other: each sends only new settings, and the content type is
    // worked out from these together with the ones already stored. Here a 2 in the third optional
    // input is enough for Password.
    EXPECT_TRUE(M().ModifyInputFieldBasic(text("field"), 0, 0, true, none<int32_t>, none<int32_t>, in(int32_t{2}),
                                          none<int32_t>, none<int32_t>, none<float>, none<int32_t>, none<NativeBool>,
                                          none<uint32_t>, none<uint32_t>, none<NativeBool>));
    EXPECT_EQ(contentType(), F::ContentType::Password);
    // The 2 from the first call is still stored. Adding 4 and 1 completes the combination for Pin.
    EXPECT_TRUE(M().ModifyInputFieldBasic(text("field"), 0, 0, false, none<int32_t>, none<int32_t>, none<int32_t>,
                                          in(int32_t{4}), in(int32_t{1}), none<float>, none<int32_t>, none<NativeBool>,
                                          none<uint32_t>, none<uint32_t>, none<NativeBool>));
    EXPECT_EQ(contentType(), F::ContentType::Pin);
    // This 1 in the second optional input, on top of the settings for Pin, fits no preset, so the
    // result is Custom.
    EXPECT_TRUE(M().ModifyInputFieldBasic(text("field"), 0, 0, false, none<int32_t>, in(int32_t{1}), none<int32_t>,
                                          none<int32_t>, none<int32_t>, none<float>, none<int32_t>, none<NativeBool>,
                                          none<uint32_t>, none<uint32_t>, none<NativeBool>));
    EXPECT_EQ(contentType(), F::ContentType::Custom);

    // No optional input: only the content type, from the settings as they are.
    F* field = node.getComponent<F>();
    // The order matters. Standard first brings the separate settings to their standard values,
    // then Custom changes the content type and leaves those settings alone. Deriving it anew must
    // therefore give Standard again.
    field->setContentType(F::ContentType::Standard);
    field->setContentType(F::ContentType::Custom);
    // A value changed by hand, to show that a call without optional inputs does not write a
    // default over it.
    field->setCaretWidth(3);
    EXPECT_TRUE(M().ModifyInputFieldBasic(text("field"), 0, 0, false, none<int32_t>, none<int32_t>, none<int32_t>,
                                          none<int32_t>, none<int32_t>, none<float>, none<int32_t>, none<NativeBool>,
                                          none<uint32_t>, none<uint32_t>, none<NativeBool>));
    EXPECT_EQ(contentType(), F::ContentType::Standard);
    EXPECT_EQ(field->caretWidth(), 3);
}

TEST_F(WidgetModifyTest, ValueSettersAnswerFalseQuietlyForAnotherFirstSelectable) {
    Node& node = widget("button");
    node.addComponent<engine::Image>();
    node.addComponent<engine::Button>();
    // Empties the error, so that "(none)" below speaks for the two value calls and not for the
    // setup.
    host.clearLastError();
    // The button is a selectable but neither a switch nor a slider, so both setters answer false,
    // and they do it without recording an error.
    EXPECT_FALSE(M().ModifySwitchableValue(text("button"), 0, 0, true));
    EXPECT_FALSE(M().ModifyScrollableValue(text("button"), 0, 0, 0.5f));
    EXPECT_EQ(host.lastError(), "(none)");
    // simpleGrey has no effect.
    for (bool grey : {true, false}) {
        EXPECT_TRUE(M().ModifySelectableInteractable(text("button"), 0, 0, false, grey));
        EXPECT_FALSE(node.getComponent<engine::Button>()->interactable());
    }
    // Direction 7 is stored as given.
    Node& sliderNode = widget("slider");
    // The range of 2 to 10 is set before the value, so the 4 sent below lies inside it and is
    // stored unchanged.
    EXPECT_TRUE(M().ModifySliderBasic(text("slider"), 0, 0, true, in(2.0f), in(10.0f), none<NativeBool>,
                                      in(int32_t{7})));
    auto* slider = sliderNode.getComponent<engine::Slider>();
    EXPECT_EQ(static_cast<int32_t>(slider->direction()), 7);
    EXPECT_TRUE(M().ModifyScrollableValue(text("slider"), 0, 0, 4.0f));
    EXPECT_EQ(slider->value(), 4.0f);
}

TEST_F(WidgetModifyTest, ToggleGroupsAndMembership) {
    Node& groupNode = widget("group");
    Node& toggleNode = widget("toggle");
    // Both nodes start without their component, and the calls add the toggle here and the group in
    // the next line. The two must exist before ModifyToggleMutual can join them.
    EXPECT_TRUE(M().ModifyToggleBasic(text("toggle"), 0, 0, true, in(int32_t{0})));
    EXPECT_TRUE(M().ModifyToggleGroup(text("group"), 0, 0, true, true));
    auto* group = groupNode.getComponent<engine::ToggleGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->allowSwitchOff());
    EXPECT_TRUE(M().ModifyToggleMutual(text("toggle"), 0, 0, text("group")));
    EXPECT_EQ(toggleNode.getComponent<engine::Toggle>()->group(), group);
    // A handle that finds no group takes the toggle out of its present group and still answers
    // true.
    EXPECT_TRUE(M().ModifyToggleMutual(text("toggle"), 0, 0, text("no-group")));
    EXPECT_EQ(toggleNode.getComponent<engine::Toggle>()->group(), nullptr);
}

// Layouts.

class AxisGroupTest : public WidgetModifyTest {
protected:
    // Builds the node that modify() addresses by the fixed handle "panel". Width and height
    // expansion are given opposite values, so a mix-up while copying them would show. A test that
    // calls this more than once destroys the node in between, so that the handle names one panel
    // at a time.
    Node& horizontalPanel() {
        Node& node = widget("panel");
        auto* group = node.addComponent<engine::HorizontalLayoutGroup>();
        group->setPadding({5, 5, 5, 5});
        group->setChildAlignment(engine::TextAnchor(4));
        group->setSpacing(8);
        group->setChildForceExpandWidth(false);
        group->setChildForceExpandHeight(true);
        return node;
    }
    // An empty optional becomes an omitted input. The fetchers point into the parameters of this
    // function, which outlive the call. The two expansion inputs are always left out, so after a
    // switch of axis their values can come only from the old group.
    bool modify(bool autoGenerate, std::optional<int32_t> axis, std::optional<float> spacing = std::nullopt) {
        return M().ModifyAxisLayoutGroupBasic(text("panel"), 0, 0, autoGenerate,
                                              spacing ? in(*spacing) : none<float>, axis ? in(*axis) : none<int32_t>,
                                              none<NativeBool>, none<NativeBool>);
    }
};

TEST_F(AxisGroupTest, SwitchingTheAxisCarriesTheSettingsOver) {
    Node& node = horizontalPanel();
    // Axis 1 asks for a vertical group on a node that has a horizontal one. The old group must be
    // gone when the call returns, since no frame runs before the next check, and its settings must
    // be read before it goes.
    EXPECT_TRUE(modify(true, 1));
    EXPECT_EQ(node.getComponent<engine::HorizontalLayoutGroup>(), nullptr);
    auto* vertical = node.getComponent<engine::VerticalLayoutGroup>();
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->padding(), (engine::RectOffset{5, 5, 5, 5}));
    EXPECT_EQ(static_cast<int>(vertical->childAlignment()), 4);
    EXPECT_EQ(vertical->spacing(), 8.0f);
    EXPECT_FALSE(vertical->childForceExpandWidth());
    EXPECT_TRUE(vertical->childForceExpandHeight());
}

TEST_F(AxisGroupTest, TheAxisCases) {
    {
        SCOPED_TRACE("other axis without autoGenerate: the group is gone, false");
        Node& node = horizontalPanel();
        // False does not mean that nothing happened: the old group is removed before it turns out
        // that no new one may be added.
        EXPECT_FALSE(modify(false, 1));
        EXPECT_EQ(node.getComponent<engine::LayoutGroup>(), nullptr);
        // Destroyed at once and not at the end of a frame, so the handle is free for the next
        // case.
        engine::Object::destroyImmediate(&node);
    }
    // The panel keeps its group; the spacing of 3 sent with the call is set in the first case and
    // left at 8 in the second.
    struct Kept {
        const char* name;
        bool autoGenerate;
        int32_t axis;
        bool result;
        float spacing;
    };
    // Axis 0 matches the horizontal group, so the call goes on to write the spacing. Axis 2 names
    // no group type, and the call gives up before writing it, which is why 8 remains.
    for (const Kept& c : {Kept{"same axis: kept, spacing changed", false, 0, true, 3.0f},
                          Kept{"axis 2 with a group: kept, false", true, 2, false, 8.0f}}) {
        SCOPED_TRACE(c.name);
        Node& node = horizontalPanel();
        // Remembered to compare pointers after the call: the same address shows that the group was
        // kept and not removed and built again.
        auto* group = node.getComponent<engine::HorizontalLayoutGroup>();
        EXPECT_EQ(modify(c.autoGenerate, c.axis, 3.0f), c.result);
        EXPECT_EQ(node.getComponent<engine::HorizontalLayoutGroup>(), group);
        EXPECT_EQ(group->spacing(), c.spacing);
        EXPECT_EQ(group->padding(), (engine::RectOffset{5, 5, 5, 5}));
        engine::Object::destroyImmediate(&node);
    }
    // autoGenerate alone is not enough to add a group. Without a usable axis there is no type to
    // choose, and the answer is a quiet false with no error recorded.
    for (std::optional<int32_t> axis : {std::optional<int32_t>(2), std::optional<int32_t>()}) {
        SCOPED_TRACE("bare node, autoGenerate, axis 2 or none: nothing added, false");
        Node& node = widget("panel");
        host.clearLastError();
        EXPECT_FALSE(modify(true, axis));
        EXPECT_EQ(node.getComponent<engine::LayoutGroup>(), nullptr);
        EXPECT_EQ(host.lastError(), "(none)");
        engine::Object::destroyImmediate(&node);
    }
    // Checked once at the end for all the cases above: the false answers are ordinary return
    // values and none of them may raise a report.
    EXPECT_EQ(reports.silent + reports.ordinary, 0);
}

TEST_F(WidgetModifyTest, PaddingsAreTruncatedTowardZeroAndCheckedAtTheEnds) {
    Node& node = widget("panel");
    auto* grid = node.addComponent<engine::GridLayoutGroup>();
    // Starts each side at 1, so a side whose input is left out can be recognised by keeping that
    // value.
    grid->setPadding({1, 1, 1, 1});
    // Truncation goes toward zero: 3.9 becomes 3 and -2.5 becomes -2, not -3. The inputs do not
    // follow the order of the RectOffset fields: the first goes to field one, the second to field
    // four, the third to field two and the fourth to field three.
    EXPECT_TRUE(M().ModifyLayoutGroupCommon(text("panel"), 0, 0, in(3.9f), none<float>, none<float>, in(-2.5f),
                                            in(int32_t{8})));
    EXPECT_EQ(grid->padding(), (engine::RectOffset{3, 1, -2, 1}));
    EXPECT_EQ(static_cast<int>(grid->childAlignment()), 8);
    // Values that int32_t cannot hold are settled explicitly: NaN gives 0, infinity and 3e9 give
    // the largest value, negative infinity the smallest. By the order of the inputs, negative
    // infinity lands in the second field and 3e9 in the third.
    EXPECT_TRUE(M().ModifyLayoutGroupCommon(text("panel"), 0, 0, in(kNaN), in(kInf), in(-kInf), in(3e9f),
                                            none<int32_t>));
    EXPECT_EQ(grid->padding(), (engine::RectOffset{0, INT32_MIN, INT32_MAX, INT32_MAX}));
}

TEST_F(WidgetModifyTest, FittersStartPreferredAndFitSizeTakesThePreferredWidth) {
    using Fit = engine::ContentSizeFitter::FitMode;
    Node& node = WidgetModifyHost::bare("fitter");
    // The horizontal input is left out, so the new fitter shows its starting mode of
    // PreferredSize, while the vertical 1 selects MinSize.
    EXPECT_TRUE(M().ModifyContentSizeFitterBasic(text("fitter"), 0, 0, true, none<int32_t>, in(int32_t{1})));
    auto* fitter = node.getComponent<engine::ContentSizeFitter>();
    ASSERT_NE(fitter, nullptr);
    EXPECT_EQ(fitter->horizontalFit(), Fit::PreferredSize);
    EXPECT_EQ(fitter->verticalFit(), Fit::MinSize);
    EXPECT_TRUE(M().ModifyContentSizeFitterBasic(text("fitter"), 0, 0, false, in(int32_t{0}), in(int32_t{2})));
    EXPECT_EQ(fitter->horizontalFit(), Fit::Unconstrained);
    EXPECT_EQ(fitter->verticalFit(), Fit::PreferredSize);

    Node& labelNode = widget("label", {10, 10});
    auto* label = labelNode.addComponent<engine::Text>();
    label->setText("a longer line of text");
    auto* rect = labelNode.transform().asRectTransform();
    // The 2 makes the width follow the preferred width of the text. The 0 leaves the height alone,
    // so it stays at the 10 the node was created with.
    EXPECT_TRUE(M().ModifyLayoutElementFitSize(text("label"), 0, 0, 2, 0));
    EXPECT_FLOAT_EQ(rect->rect().width, label->preferredWidth());
    EXPECT_FLOAT_EQ(rect->rect().height, 10.0f);
}

// Message bindings.

class WidgetMessageTest : public WidgetModifyTest {
protected:
    // Prepares what a simulated tap needs: a recorder for the events, an event system with an
    // input module, and a button with an image that the pointer can hit. The canvases are updated
    // at once, so the button is laid out before the first tap.
    void SetUp() override {
        host.game().exportWidgetEventRecorder();
        Node& es = Node::create("EventSystem");
        es.addComponent<engine::StandaloneInputModule>();
        Node& node = widget("ok");
        node.addComponent<engine::Image>();
        node.addComponent<engine::Button>();
        engine::Canvas::forceUpdateCanvases();
    }
    // Goes through the exported function by its name, as the game module does, and not through
    // M(). True appends a binding, false drops the existing ones first.
    NativeBool clickable(bool appendOrReset, const char* code, intptr_t context) {
        return host.game().call<ClickableMessageFn>("NativeInterface.ObjectsInvoke.ModifyClickableMessage", text("ok"),
                                                    0, 0, NativeBool(appendOrReset), text(code), context);
    }
    // Returns only the codes caused by this one tap. The recorder is never emptied, so the count
    // taken before the tap marks where the new events begin. The position must lie on the "ok"
    // button. A null code is written as "(null)" to keep it apart from an empty one.
    std::vector<std::string> codesOfATap() {
        const size_t before = host.game().widgetEvents().size();
        driver.tap({400, 300});
        std::vector<std::string> out;
        for (size_t i = before; i < host.game().widgetEvents().size(); ++i)
            out.push_back(host.game().widgetEvents()[i].code.value_or("(null)"));
        return out;
    }
    engine::UiInputDriver driver;
};

TEST_F(WidgetMessageTest, AppendsAddUpAndAResetKeepsOnlyItsOwn) {
    EXPECT_TRUE(clickable(true, "A", 1));
    // The same code bound twice is not merged: one tap reports it twice, in the order of binding,
    // so the last event carries context 2.
    EXPECT_TRUE(clickable(true, "A", 2));
    EXPECT_EQ(codesOfATap(), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(host.game().widgetEvents().back().context, 2);
    EXPECT_TRUE(clickable(false, "B", 3));
    EXPECT_EQ(codesOfATap(), (std::vector<std::string>{"B"}));
    // A reset with a null code removes the bindings and adds none, so the next tap reports
    // nothing.
    EXPECT_TRUE(clickable(false, nullptr, 0));
    EXPECT_TRUE(codesOfATap().empty());
}

TEST_F(WidgetMessageTest, InsideItsOwnClickTheModuleResetsTheBindingsAndSwitchesAGroup) {
    Node& panel = widget("panel");
    panel.addComponent<engine::HorizontalLayoutGroup>();
    EXPECT_TRUE(clickable(true, "A", 1));
    // Runs inside the tap, while the click event of the button is still being delivered. The
    // bindings and the layout group are therefore changed in the middle of the call that came from
    // them.
    host.game().onWidgetEvent = [&](FakeGame& game, const FakeGame::WidgetEvent& event) {
        // Acts on the first binding only. The second tap reports B, and without this test it would
        // reset the bindings and switch the group again.
        if (event.code != std::optional<std::string>("A"))
            return;
        game.call<ClickableMessageFn>("NativeInterface.ObjectsInvoke.ModifyClickableMessage", text("ok"), 0, 0,
                                      NativeBool(false), text("B"), 2);
        // The axis has a name because the fetcher holds its address, and it must stay alive for
        // the whole call.
        const int32_t axis = 1;
        game.call<AxisGroupFn>("NativeInterface.ObjectsInvoke.ModifyAxisLayoutGroupBasic", text("panel"), 0, 0,
                               NativeBool(true), none<float>, in(axis), none<NativeBool>, none<NativeBool>);
        EXPECT_EQ(panel.getComponent<engine::HorizontalLayoutGroup>(), nullptr);
    };
    // The reset made during the click does not change the click in progress: this tap still
    // reports A alone, and B is first heard on the next one.
    EXPECT_EQ(codesOfATap(), (std::vector<std::string>{"A"}));
    EXPECT_NE(panel.getComponent<engine::VerticalLayoutGroup>(), nullptr);
    EXPECT_EQ(codesOfATap(), (std::vector<std::string>{"B"}));
    // The callback refers to local variables of this test, while the host lives on until the
    // fixture is destroyed.
    host.game().onWidgetEvent = nullptr;
}

TEST_F(WidgetMessageTest, ClearingTheToggleEventDropsTheUncheckMarkUntilBoundAgain) {
    Node& toggleNode = widget("t");
    auto* toggle = toggleNode.addComponent<engine::Toggle>();
    Node& checkNode = widget("check");
    auto* check = checkNode.addComponent<engine::Image>();
    Node& uncheckNode = widget("uncheck");
    auto* uncheck = uncheckNode.addComponent<engine::Image>();
    // Switched on before the binding is made, so the binding itself has to bring the uncheck mark
    // to the present state: transparent while the toggle is on.
    toggle->setIsOn(true);
    EXPECT_TRUE(M().ModifyToggleBinding(text("t"), 0, 0, text("check"), text("uncheck"), true));
    EXPECT_EQ(toggle->graphic(), check);
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 0.0f);
    EXPECT_TRUE(M().ModifySwitchableValue(text("t"), 0, 0, false));
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 1.0f);

    // The uncheck mark follows the toggle through a listener on the same value event that carries
    // the messages. Resetting that event with a null code removes this listener too, so the mark
    // stays visible at alpha 1 when the toggle goes on again.
    EXPECT_TRUE(M().ModifySwitchableMessage(text("t"), 0, 0, false, text(nullptr), 0));
    EXPECT_TRUE(M().ModifySwitchableValue(text("t"), 0, 0, true));
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 1.0f);

    EXPECT_TRUE(M().ModifyToggleBinding(text("t"), 0, 0, text("check"), text("uncheck"), false));
    // The toggle is already on at this point. Going off first makes the next call a real change,
    // which the newly bound mark can follow.
    EXPECT_TRUE(M().ModifySwitchableValue(text("t"), 0, 0, false));
    EXPECT_TRUE(M().ModifySwitchableValue(text("t"), 0, 0, true));
    EXPECT_EQ(uncheck->canvasRenderer().color().a, 0.0f);
}

TEST_F(WidgetMessageTest, MessagesNeedTheirControl) {
    host.clearLastError();
    WidgetModifyHost::bare("plain");
    // On a node without the control the answer is false and no error is recorded, even though the
    // codes sent are usable.
    EXPECT_FALSE(M().ModifyScrollRectMessage(text("plain"), 0, 0, false, text("x"), 1, text(nullptr), 0));
    EXPECT_FALSE(M().ModifyInputFieldMessage(text("plain"), 0, 0, true, text(nullptr), 0, text("end"), 0));
    EXPECT_EQ(host.lastError(), "(none)");
    Node& field = widget("field");
    field.addComponent<engine::InputField>();
    // With the control present, one of the two codes may be null and the call still succeeds. The
    // scroll call below does the same with its second code.
    EXPECT_TRUE(M().ModifyInputFieldMessage(text("field"), 0, 0, true, text(nullptr), 0, text("end"), 0));
    Node& scroll = widget("scroll");
    scroll.addComponent<engine::ScrollRect>();
    EXPECT_TRUE(M().ModifyScrollRectMessage(text("scroll"), 0, 0, false, text("x"), 1, text(nullptr), 0));
}

// Locating.

TEST_F(WidgetModifyTest, KeysThatFindNothingAndHandlesOfEndingNodes) {
    widget("alive");
    Node& pending = widget("pending");
    Node& gone = widget("gone");
    engine::Object::destroyImmediate(&gone);
    // Unlike destroyImmediate, this destruction waits for the end of the frame. No frame has run
    // when the pivot calls are made, so the handle "pending" still finds its node while "gone"
    // finds nothing.
    engine::Object::destroy(&pending);
    auto pivot = [&](const char* key, int32_t match) {
        return M().ModifyRectPivot(text(key), match, 0, FloatPoint2D{0, 1});
    };
    EXPECT_TRUE(pivot("pending", 0));
    // A key that finds no node is not answered with false: the lookup throws, and the direct call
    // through M() lets the exception through to the test.
    EXPECT_THROW(pivot("gone", 0), InterfaceRegisterUtility::SilentException);
    EXPECT_THROW(pivot("[u]Go12345", 0), InterfaceRegisterUtility::SilentException);
    EXPECT_THROW(pivot("a/b", 1), InterfaceRegisterUtility::SilentException);
    // Sizes stored as given, also when not finite; frames afterwards stay clean.
    EXPECT_TRUE(M().ModifyRectAnchor(text("alive"), 0, 0, FloatPoint2D{kNaN, 0}, FloatPoint2D{1, kInf},
                                     FloatPoint2D{0, 0}, FloatPoint2D{0, 0}));
    EXPECT_TRUE(M().ModifyRectSize(text("alive"), 0, 0, kNaN, kInf));
    WidgetModifyHost::bare("faded").addComponent<engine::Image>();
    EXPECT_TRUE(M().ModifyGraphicCrossColor(text("faded"), 0, 0, 1.0f, 0u, kNaN, true, true));
    EXPECT_TRUE(M().ModifyGraphicCrossColor(text("faded"), 0, 0, kInf, 0xFFFFFFFFu, kInf, true, true));
    // Lets layout and colour fades work on the values stored above. It must come after the lookup
    // of "pending", because the end of a frame completes the delayed destruction.
    for (int i = 0; i < 3; ++i)
        engine::Engine::step(1.0f / 60.0f);
}

TEST_F(WidgetModifyTest, ModifyRectSizeKeepsTheLocalPosition) {
    Node& node = widget("r");
    auto* rect = node.transform().asRectTransform();
    // Anchors stretched over the parent make the size depend on the parent. The call brings both
    // anchors to the centre at 0.5, so that 30 by 20 is the actual size.
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    // Set after the anchors, because moving them can shift the rectangle. Changing anchors and
    // size inside the call could shift it in the same way, so the call has to preserve 12, -7
    // itself.
    rect->setLocalPosition({12, -7, 0});
    EXPECT_TRUE(M().ModifyRectSize(text("r"), 0, 0, 30, 20));
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->anchorMax(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rect->rect().width, 30.0f);
    EXPECT_EQ(rect->rect().height, 20.0f);
    EXPECT_EQ(rect->localPosition().xy(), Vector2(12, -7));
}

} // namespace
