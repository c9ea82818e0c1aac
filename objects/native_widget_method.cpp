/*
 * Applies and reads back the settings of UI components: rectangles, canvases, images, texts,
 * toggles, sliders, scroll views, input fields and layouts. A writer resolves its target first and
 * lets the missing-object failure reach the caller, while the two that accept a general selectable
 * and look for its real kind answer false instead. A reader fills its output parameters inside
 * guarded, which turns a failure into a recorded last error and false; the scrollable value reader
 * works without it. Between them stand converters that fold several engine settings into one mode
 * number and unfold it again, so a change to one direction needs the same change in the other.
 */
#include "objects/native_widget_method.h"

#include "assets/assets_invoke.h"
#include "assets/native_asset_manager.h"
#include "host/launcher.h"
#include "objects/events_invoke.h"
#include "objects/node_scale.h"
#include "objects/widget_event_type.h"
#include "platform/engine/button.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/content_size_fitter.h"
#include "platform/engine/font.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/layout_group.h"
#include "platform/engine/mask.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/text.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <utility>

namespace NativeWidgetMethod {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// The object, or the engine's missing-object failure for none or a destroyed one.
template <class T>
T& need(T* p) {
    // Classes derived from engine::Object are tested in place, which saves a weak reference on
    // each call. Other types go through a temporary WeakRef, whose dereference raises the failure.
    // The branch is chosen at compile time, so T must be a complete type here.
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        // What a weak reference to p would throw, without making one.
        if (engine::Object::isMissing(p))
            engine::detail::throwMissing(engine::detail::typeNameOf<T>(), true);
        return *p;
    } else {
        return *engine::WeakRef<T>(p);
    }
}

// The comparison is negated on purpose: with a NaN in either vector the less-than test is false,
// so the vectors count as different and the setter is called. Writing it as "greater or equal"
// would silently skip such a value. The limit applies to the squared distance, so no square root
// is needed.
bool differs(Vector2 a, Vector2 b) { return !((a - b).sqrMagnitude() < kVectorEqualSqr); }
// The same rule for three axes, written out by components, again with NaN counting as a
// difference.
bool differs(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return !(dx * dx + dy * dy + dz * dz < kVectorEqualSqr);
}

// The node's rectangle transform; one is added when it has none.
engine::RectTransform& ensureRect(engine::Node& node) {
    // The lookup comes first, so a second component is never added to a node that already has a
    // rectangle.
    if (engine::RectTransform* rect = node.transform().asRectTransform())
        return *rect;
    return *node.addComponent<engine::RectTransform>();
}

// A plain cast without a range check: a number that matches no enumerator reaches the engine
// setter as it is.
template <class E>
E as(int32_t number) {
    return static_cast<E>(number);
}
// The reverse of as, used by the readers and converters to hand engine enumerators out as numbers.
template <class E>
int32_t number(E value) {
    return static_cast<int32_t>(value);
}

// Runs read inside the readers' guard: a failure becomes the last error under the reader's name.
template <class F>
bool guarded(std::string_view reader, F&& read) {
    // Outputs assigned before the failure keep their new values and the later ones keep what the
    // caller had, so after false the outputs can be a mixture. Catching everything keeps
    // exceptions of any type from leaving a reader.
    try {
        read();
        return true;
    } catch (...) {
        NativeAssetManager::handleException(reader, std::current_exception(), false, Launcher::traceExpectionLog());
        return false;
    }
}

// Calls f with the slider or the scrollbar that s is; false, without a call, for any other
// control and for none.
template <class F>
bool onScrollable(engine::Selectable* s, F&& f) {
    // The weak reference turns a destroyed control into null, and both casts then give null, so a
    // missing control ends in false without an exception. f is called with the concrete type, so
    // it has to be a generic callable that compiles for a slider as well as for a scrollbar.
    s = engine::WeakRef<engine::Selectable>(s).get();
    if (auto* slider = dynamic_cast<engine::Slider*>(s)) {
        f(*slider);
        return true;
    }
    if (auto* bar = dynamic_cast<engine::Scrollbar*>(s)) {
        f(*bar);
        return true;
    }
    return false;
}

// The one alpha cross-fade that the toggle marks use.
void fadeAlphaAtOnce(engine::Graphic* graphic, float alpha, bool ignoreTimeScale) {
    // Duration 0 makes the fade immediate. Only null is tested here; ValueChangedForUnckeckGrapic
    // therefore maps a destroyed graphic to null before it calls this.
    if (graphic != nullptr)
        graphic->crossFadeAlpha(alpha, 0.0f, ignoreTimeScale);
}

// Reflection host of the toggle's push action.
class WidgetMethodReflection final : public engine::Object {
    // The type exists only so that a free function can be found through reflection and bound as an
    // event handler.
    ENGINE_OBJECT(WidgetMethodReflection)
public:
    static void registerMembers(engine::MemberTable<WidgetMethodReflection>& table) {
        // The name has to stay the same as the one looked up in uncheckGraphicPushMethod,
        // otherwise that lookup finds no member and its at(0) fails.
        table.method("ValueChangedForUnckeckGrapic", &ValueChangedForUnckeckGrapic);
    }
};

} // namespace
} // namespace NativeWidgetMethod

// The reflected name is that of the namespace, not of the class, so reflection shows the push
// action as a static method of a type called "NativeWidgetMethod".
ENGINE_DEFINE_TYPE(NativeWidgetMethod::WidgetMethodReflection,
                   {.fullName = "NativeWidgetMethod", .base = &engine::Object::staticType})
ENGINE_DEFINE_MEMBERS(NativeWidgetMethod::WidgetMethodReflection)

namespace NativeWidgetMethod {

// Rectangles and transforms.

bool adjustSizeNative(engine::Node* o, Vector3 localPostion, Vector2 size) {
    // Sets size and local position with both anchors in the middle of the parent. A node without a
    // rectangle transform gets one. Each write is skipped when the present value is already equal
    // within the tolerance, so repeated calls with the same numbers do not touch the component.
    engine::RectTransform& rect = ensureRect(need(o));
    // Remembered before anything is changed, so that the pivot can be put back at the end if one
    // of the steps moved it.
    const Vector2 pivot = rect.pivot();
    // A negative component means "use the natural size on this axis". With size (-1, 40) the
    // graphic, if there is one, first takes its native size, the width is then read from the
    // rectangle, and the height stays 40. A NaN is not below zero, so it is written as given.
    if (size.x < 0.0f || size.y < 0.0f) {
        if (engine::Graphic* graphic = rect.node().getComponent<engine::Graphic>())
            graphic->setNativeSize();
        // Read after setNativeSize, to pick up its result, and before the anchors move, because
        // the extent of a stretched rectangle depends on its anchors.
        const engine::Rect current = rect.rect();
        if (size.x < 0.0f)
            size.x = current.width;
        if (size.y < 0.0f)
            size.y = current.height;
    }
    const Vector2 centre{0.5f, 0.5f};
    if (differs(rect.anchorMin(), centre))
        rect.setAnchorMin(centre);
    if (differs(rect.anchorMax(), centre))
        rect.setAnchorMax(centre);
    // With both anchors on the same point, sizeDelta is the size itself. Under stretched anchors
    // the same number would be added to the parent's extent instead, so the anchors have to be set
    // first.
    if (differs(rect.sizeDelta(), size))
        rect.setSizeDelta(size);
    if (differs(rect.pivot(), pivot))
        rect.setPivot(pivot);
    // The position goes last because changes of anchors, size or pivot can shift the local
    // position.
    if (differs(rect.localPosition(), localPostion))
        rect.setLocalPosition(localPostion);
    return true;
}

bool adjustPivotNative(engine::Node* o, Vector2 pivot) {
    // Writes only the pivot and only when it differs beyond the tolerance; a rectangle transform
    // is added when the node has none.
    engine::RectTransform& rect = ensureRect(need(o));
    if (differs(rect.pivot(), pivot))
        rect.setPivot(pivot);
    return true;
}

bool adjustAnchorNative(engine::Node* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    // The offsets are distances from the anchors, so they have a meaning only together with the
    // anchors set just before. Anchors (0, 0) and (1, 1) with offsets (10, 10) and (-10, -10) give
    // the parent's area reduced by 10 on each side. Unlike adjustSizeNative, the four values are
    // written without a comparison.
    engine::RectTransform& rect = ensureRect(need(o));
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setOffsetMin(offsetMin);
    rect.setOffsetMax(offsetMax);
    return true;
}

bool adjustTransformNative(engine::Node* o, Vector3 position, bool positionIsGlobal, Vector3 rotation,
                           bool rotationIsGlobal, Vector3 scale, bool scaleIsGlobal) {
    // Works on the transform the node has and adds no rectangle transform. Each of the three parts
    // chooses global or local space by its own flag, and rotations are Euler angles in both cases.
    engine::Transform& t = need(o).transform();
    if (positionIsGlobal)
        t.setPosition(position);
    else
        t.setLocalPosition(position);
    if (rotationIsGlobal)
        t.setRotation(engine::Quaternion::euler(rotation));
    else
        t.setLocalEulerAngles(rotation);
    // There is no setter for a global scale here, so the matching local scale is computed. This
    // happens after position and rotation were written, so the computation sees the transform in
    // its new pose.
    t.setLocalScale(scaleIsGlobal ? localScaleForGlobal(t, scale) : scale);
    return true;
}

// Canvases.

void fitCanvasScaleMatchModeToParams(Config::CanvasScaleMatchMode typeMode, int32_t& scaleMode,
                                     int32_t& screenMatchMode, float& matchWidthOrHeight) {
    using Mode = Config::CanvasScaleMatchMode;
    using Scale = engine::CanvasScaler::ScaleMode;
    using Match = engine::CanvasScaler::ScreenMatchMode;
    // The three references are both input and output: a mode writes only what it decides. The
    // constant modes change the scale mode alone, RatioMatchWidthOrHeight keeps the caller's
    // ratio, and a number outside the enumeration changes nothing. The caller must therefore fill
    // all three beforehand.
    switch (typeMode) {
    case Mode::Expand:
        scaleMode = number(Scale::ScaleWithScreenSize);
        screenMatchMode = number(Match::Expand);
        break;
    case Mode::Shrink:
        scaleMode = number(Scale::ScaleWithScreenSize);
        screenMatchMode = number(Match::Shrink);
        break;
    case Mode::MatchWidth:
        scaleMode = number(Scale::ScaleWithScreenSize);
        screenMatchMode = number(Match::MatchWidthOrHeight);
        // In a canvas scaler a match of 0 follows the width and 1 follows the height; values
        // between them blend the two.
        matchWidthOrHeight = 0.0f;
        break;
    case Mode::MatchHeight:
        scaleMode = number(Scale::ScaleWithScreenSize);
        screenMatchMode = number(Match::MatchWidthOrHeight);
        matchWidthOrHeight = 1.0f;
        break;
    case Mode::ConstantPixelSize: scaleMode = number(Scale::ConstantPixelSize); break;
    case Mode::ConstantPhysicalSize: scaleMode = number(Scale::ConstantPhysicalSize); break;
    case Mode::RatioMatchWidthOrHeight:
        scaleMode = number(Scale::ScaleWithScreenSize);
        screenMatchMode = number(Match::MatchWidthOrHeight);
        break;
    }
}

bool adjustForCanvasScreenSpace(engine::Canvas* mainCanvas, bool isOverlay, Vector2 resolution,
                                Config::CanvasScaleMatchMode canvasScaleMode, int32_t sortingOrder) {
    // Sets up the canvas and then its scaler and raycaster, adding either component when the node
    // lacks it. Calling it again reuses them, so no duplicates pile up.
    engine::Canvas& canvas = need(mainCanvas);
    canvas.setRenderMode(isOverlay ? engine::RenderMode::ScreenSpaceOverlay : engine::RenderMode::ScreenSpaceCamera);
    canvas.setSortingOrder(sortingOrder);
    // Camera and plane distance matter only to a canvas drawn by a camera. In overlay mode
    // whatever was set before stays.
    if (!isOverlay) {
        canvas.setWorldCamera(engine::Camera::main());
        canvas.setPlaneDistance(100.0f);
    }
    engine::Node& node = canvas.node();
    engine::CanvasScaler* scaler = node.getComponent<engine::CanvasScaler>();
    if (scaler == nullptr)
        scaler = node.addComponent<engine::CanvasScaler>();
    // The start values decide what happens to settings the mode leaves open. The scale mode falls
    // back to ScaleWithScreenSize, while screen match mode and ratio come from the scaler and are
    // written back unchanged. With RatioMatchWidthOrHeight a stored ratio of 0.5 thus remains 0.5.
    int32_t scaleMode = number(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    int32_t screenMatchMode = number(scaler->screenMatchMode());
    float match = scaler->matchWidthOrHeight();
    fitCanvasScaleMatchModeToParams(canvasScaleMode, scaleMode, screenMatchMode, match);
    scaler->setUiScaleMode(as<engine::CanvasScaler::ScaleMode>(scaleMode));
    scaler->setReferenceResolution(resolution);
    scaler->setReferencePixelsPerUnit(100.0f);
    scaler->setScreenMatchMode(as<engine::CanvasScaler::ScreenMatchMode>(screenMatchMode));
    scaler->setMatchWidthOrHeight(match);
    engine::GraphicRaycaster* raycaster = node.getComponent<engine::GraphicRaycaster>();
    if (raycaster == nullptr)
        raycaster = node.addComponent<engine::GraphicRaycaster>();
    raycaster->setIgnoreReversedGraphics(true);
    return true;
}

bool adjustForCanvasBinding(engine::Canvas* mainCanvas, engine::Camera* worldCamera) {
    // The camera is passed on unchecked, null included; only the canvas has to exist.
    need(mainCanvas).setWorldCamera(worldCamera);
    return true;
}

// Images.

bool adjustForImageBasic(engine::Image* mainImage, std::shared_ptr<engine::Sprite> sprite, Color baseColor,
                         std::shared_ptr<engine::Material> material, Config::ImageTypeMode imageModeType,
                         bool preserveAspect, bool fillSliceCenter, int32_t fillOrigin) {
    engine::Image& image = need(mainImage);
    image.setSprite(std::move(sprite));
    image.setColor(baseColor);
    image.setMaterial(std::move(material));
    image.setFillCenter(fillSliceCenter);
    image.setPreserveAspect(preserveAspect);
    image.setFillOrigin(fillOrigin);
    // Type, fill method and direction are packed in one mode, so they are left to
    // adjustForImageType. The fill amount is not touched here and has its own function.
    return adjustForImageType(&image, imageModeType);
}

bool adjustForImageType(engine::Image* mainImage, Config::ImageTypeMode imageModeType) {
    using Mode = Config::ImageTypeMode;
    using Type = engine::Image::ImageType;
    using Method = engine::Image::FillMethod;
    engine::Image& image = need(mainImage);
    // All three values start from the image's present state, because a mode rarely decides all of
    // them. Simple keeps fill method and direction, and FilledHorizontal keeps the direction. A
    // mode outside the enumeration writes everything back as it was.
    Type type = image.imageType();
    Method method = image.fillMethod();
    bool clockwise = image.fillClockwise();
    // Every filled mode needs both the type and a method; setting them together keeps a fill
    // method from being chosen without the type that uses it.
    auto filled = [&](Method m) {
        type = Type::Filled;
        method = m;
    };
    switch (imageModeType) {
    case Mode::Simple: type = Type::Simple; break;
    case Mode::StretchedSlice: type = Type::Sliced; break;
    case Mode::TiledSlice: type = Type::Tiled; break;
    case Mode::FilledHorizontal: filled(Method::Horizontal); break;
    case Mode::FilledVertical: filled(Method::Vertical); break;
    // The radial modes also carry the direction: filledAnticlockwise180, for instance, becomes
    // Filled, Radial180 and clockwise false. The comma only joins two statements in one case.
    case Mode::filledClockwise90: filled(Method::Radial90), clockwise = true; break;
    case Mode::filledAnticlockwise90: filled(Method::Radial90), clockwise = false; break;
    case Mode::filledClockwise180: filled(Method::Radial180), clockwise = true; break;
    case Mode::filledAnticlockwise180: filled(Method::Radial180), clockwise = false; break;
    case Mode::filledClockwise360: filled(Method::Radial360), clockwise = true; break;
    case Mode::filledAnticlockwise360: filled(Method::Radial360), clockwise = false; break;
    }
    image.setImageType(type);
    image.setFillMethod(method);
    image.setFillClockwise(clockwise);
    return true;
}

bool adjustForImageFillAmount(engine::Image* mainImage, float fillAmount) {
    // The amount is handed on without a range check.
    need(mainImage).setFillAmount(fillAmount);
    return true;
}

// Texts.

bool adjustForTextBasic(engine::Text* mainText, std::shared_ptr<engine::Font> font, int32_t fontStyle,
                        int32_t fontSize, Color fontColor, float lineSpacing) {
    engine::Text& text = need(mainText);
    text.setColor(fontColor);
    // With no font given, AssetsInvoke chooses one and is told the font the text has now, so this
    // has to run before setFont replaces it.
    if (!font)
        font = NativeImplement::AssetsInvoke::prepareFontAsset(std::nullopt, text.font());
    text.setFont(std::move(font));
    text.setFontStyle(as<engine::FontStyle>(fontStyle));
    text.setFontSize(fontSize);
    text.setLineSpacing(lineSpacing);
    // The best-fit limits are separate from the font size, so they must follow it; otherwise best
    // fit would go on working between the limits of the old size.
    return adjustForTextFontFitShrinkOffsetToFontSize(&text, fontSize);
}

bool adjustForTextFontFitShrinkOffsetToFontSize(engine::Text* mainText, int32_t fontSize) {
    engine::Text& text = need(mainText);
    // Both limits are read before either is written, since the distance between them is what has
    // to survive. With maximum 40, minimum 28 and a new size of 30, the maximum becomes 30 and the
    // minimum 30 + 28 - 40 = 18, so the text can still shrink by 12.
    const int64_t max = text.resizeTextMaxSize();
    const int64_t min = text.resizeTextMinSize();
    // In 64 bits: the native module's sizes are not checked, and the sum must not overflow.
    const int64_t newMin = int64_t{fontSize} + min - max;
    text.setResizeTextMaxSize(fontSize);
    text.setResizeTextMinSize(static_cast<int>(std::clamp<int64_t>(newMin, INT32_MIN, INT32_MAX)));
    return true;
}

bool adjustForTextArrangement(engine::Text* mainText, int32_t alignment, Config::LayoutWrapMode wrapMode,
                              int32_t sizeFitShrinkOffset) {
    using H = engine::HorizontalWrapMode;
    using V = engine::VerticalWrapMode;
    engine::Text& text = need(mainText);
    // The alignment number is not checked. The overflow modes below start from the present ones,
    // so LayoutWrapMode::Default, or a number outside the enumeration, leaves them alone.
    text.setAlignment(as<engine::TextAnchor>(alignment));
    H horizontal = text.horizontalOverflow();
    V vertical = text.verticalOverflow();
    switch (wrapMode) {
    case Config::LayoutWrapMode::Default: break;
    case Config::LayoutWrapMode::SingleLine: horizontal = H::Overflow, vertical = V::Overflow; break;
    case Config::LayoutWrapMode::MultiLine: horizontal = H::Wrap, vertical = V::Overflow; break;
    case Config::LayoutWrapMode::ClippedMultiLine: horizontal = H::Wrap, vertical = V::Truncate; break;
    }
    text.setHorizontalOverflow(horizontal);
    text.setVerticalOverflow(vertical);
    // An offset of 0 switches best fit off, and any other value, a negative one too, switches it
    // on.
    text.setResizeTextForBestFit(sizeFitShrinkOffset != 0);
    // The minimum is measured from the font size, so the size has to be set before this call. Size
    // 30 with offset 12 gives 18; offset 0 gives 30. The maximum is left to
    // adjustForTextFontFitShrinkOffsetToFontSize, which makes it equal to the font size. The
    // subtraction is done in 64 bits because an extreme offset would overflow in 32.
    const int64_t min = int64_t{text.fontSize()} - sizeFitShrinkOffset;
    text.setResizeTextMinSize(static_cast<int>(std::clamp<int64_t>(min, INT32_MIN, INT32_MAX)));
    return true;
}

bool adjustForTextContent(engine::Text* mainText, const std::optional<std::string>& text, bool enableRichMode) {
    engine::Text& t = need(mainText);
    // An absent string clears the text instead of keeping the old one.
    t.setText(text.value_or(std::string()));
    t.setSupportRichText(enableRichMode);
    return true;
}

int32_t fitTextAnchorToAlignment(int32_t anchor) {
    // The nine anchors run row by row, three to a row, so the remainder by 3 is the column: 0
    // left, 1 centre, 2 right. Anchor 5, the right end of the middle row, gives 2. Numbers outside
    // 0 to 8 fall back to the centre; without the test a negative one would give a negative
    // remainder.
    if (anchor < 0 || anchor > 8)
        return 1;
    return anchor % 3;
}

// Graphics.

bool adjustForGraphicColor(engine::Graphic* mainGraphic, Color color, bool useAlpha, bool useRGB) {
    engine::Graphic& graphic = need(mainGraphic);
    // The present colour goes into the computation so that channels not selected by useAlpha or
    // useRGB have a value to come from.
    graphic.setColor(adjustedGraphicColor(graphic.color(), color, useAlpha, useRGB));
    return true;
}

bool adjustForGraphicCrossColor(engine::Graphic* mainGraphic, float sourceMultiplier, Color color, float duration,
                                bool useAlpha, bool useRGB) {
    // The multiplier applies to all four channels, alpha included, and nothing is clamped: white
    // at 0.5 fades towards 0.5 in each channel. Which of them really fade is decided by the two
    // flags in the call below.
    const Color target{color.r * sourceMultiplier, color.g * sourceMultiplier, color.b * sourceMultiplier,
                       color.a * sourceMultiplier};
    // The literal true makes the fade ignore the time scale, so it also runs while the game time
    // is stopped.
    need(mainGraphic).crossFadeColor(target, duration, true, useAlpha, useRGB);
    return true;
}

// Selectables and buttons.

bool adjustForSelectableEnable(engine::Selectable* mainSelectable, bool isEnable) {
    need(mainSelectable).setInteractable(isEnable);
    return true;
}

bool adjustForSelectableTransition(engine::Selectable* mainSelectable, int32_t transition, engine::Image* mainImage) {
    // The image becomes the graphic on which the transition is shown. It may be null and is passed
    // on as it is.
    engine::Selectable& s = need(mainSelectable);
    s.setTransition(as<engine::Selectable::Transition>(transition));
    s.setTargetGraphic(mainImage);
    return true;
}

bool adjustForButtonBasic(engine::Button* mainButton) {
    need(mainButton).onClick();
    return true;
}

// Toggles.

bool adjustForToggleBasic(engine::Toggle* mainToggle, int32_t toggleTransition) {
    need(mainToggle).setToggleTransition(as<engine::Toggle::ToggleTransition>(toggleTransition));
    return true;
}

// The handler behind the unchecked mark: it shows the opposite of the toggle. A value of 1 (on)
// gives alpha 0 and a value of 0 gives alpha 1. A graphic destroyed since the binding is ignored,
// so the event does not fail because of it.
void ValueChangedForUnckeckGrapic(engine::Graphic* graphic, double value) {
    fadeAlphaAtOnce(engine::WeakRef<engine::Graphic>(graphic).get(), static_cast<float>(1.0 - value), false);
}

// The same member pointer serves to bind the handler in adjustForToggleBinding and to find it
// again in fetchForToggleBinding, so both have to obtain it here.
const engine::MemberInfo* uncheckGraphicPushMethod() {
    // Looked up once and kept. If the lookup throws, the static stays uninitialised and the next
    // call tries again.
    static const engine::MemberInfo* const method =
        engine::findMembers(WidgetMethodReflection::staticType(), "ValueChangedForUnckeckGrapic",
                            engine::BindingFlags::Static | engine::BindingFlags::Public)
            .at(0);
    return method;
}

bool adjustForToggleBinding(engine::Toggle* mainToggle, engine::Graphic* checkMark, engine::Graphic* uncheckMark,
                            bool forceRefresh) {
    // The checked mark belongs to the toggle itself, but the toggle has no place for an unchecked
    // mark. That one is kept as the target of an event handler that fades it against the toggle's
    // value.
    engine::Toggle& toggle = need(mainToggle);
    // The handler reacts only to later changes, so the marks are brought to the present state by
    // hand when the caller asks for it. An "on" toggle gets alpha 1 for the checked mark and 0 for
    // the other; a null mark is skipped.
    if (forceRefresh) {
        const bool on = toggle.isOn();
        fadeAlphaAtOnce(checkMark, on ? 1.0f : 0.0f, true);
        fadeAlphaAtOnce(uncheckMark, on ? 0.0f : 1.0f, true);
    }
    toggle.setGraphic(checkMark);
    namespace EI = NativeImplement::EventsInvoke;
    // Without a listener or a handler the unchecked mark stays unbound and the result is still
    // true. When there is a handler, its target is replaced, and a null mark clears it.
    if (NvEventListener* listener = EI::instanceMatchListener(toggle.node(), Config::WidgetEventType::ToggleValueChange))
        if (auto handler = EI::instanceBindingPushEvent(listener, uncheckGraphicPushMethod()))
            handler->setTarget(uncheckMark);
    return true;
}

bool adjustForToggleMutual(engine::Toggle* mainToggle, engine::ToggleGroup* toggleGroup) {
    need(mainToggle).setGroup(toggleGroup);
    return true;
}

bool adjustForToggleGroup(engine::ToggleGroup* mainGroup, bool allowSwitchOff) {
    need(mainGroup).setAllowSwitchOff(allowSwitchOff);
    return true;
}

bool adjustForSwitchableValue(engine::Selectable* mainSelectable, bool onOff) {
    // A missing control and one that is not a toggle are treated alike: false, and no exception.
    // The caller can therefore try this on any selectable.
    auto* toggle = dynamic_cast<engine::Toggle*>(engine::WeakRef<engine::Selectable>(mainSelectable).get());
    if (toggle == nullptr)
        return false;
    toggle->setIsOn(onOff);
    return true;
}

// Sliders and scrollbars.

bool adjustForSliderBasic(engine::Slider* mainSlider, float minValue, float maxValue, bool isWholeNumbers,
                          int32_t directionMode) {
    // The current value is not part of this call. It is set through adjustForScrollableValue,
    // which belongs after this one, since a slider keeps its value within its range.
    engine::Slider& slider = need(mainSlider);
    slider.setMinValue(minValue);
    slider.setMaxValue(maxValue);
    slider.setWholeNumbers(isWholeNumbers);
    slider.setDirection(as<engine::Slider::Direction>(directionMode));
    return true;
}

bool adjustForSliderBinding(engine::Slider* mainSlider, engine::RectTransform* fillRect,
                            engine::RectTransform* handleRect, bool forceRefresh) {
    engine::Slider& slider = need(mainSlider);
    // Setting a reference it already holds may count as no change for the component. Clearing it
    // first makes the following assignment a real change even when the rectangle is the same.
    if (forceRefresh)
        slider.setFillRect(nullptr);
    slider.setFillRect(fillRect);
    slider.setHandleRect(handleRect);
    return true;
}

bool adjustForScrollbarBasic(engine::Scrollbar* mainScrollbar, float handleSizeRate, int32_t directionMode,
                             int32_t numberOfSteps) {
    // Handle size, direction and step count are written as given; the value is set separately
    // through adjustForScrollableValue.
    engine::Scrollbar& bar = need(mainScrollbar);
    bar.setSize(handleSizeRate);
    bar.setDirection(as<engine::Scrollbar::Direction>(directionMode));
    bar.setNumberOfSteps(numberOfSteps);
    return true;
}

bool adjustForScrollbarBinding(engine::Scrollbar* mainScrollbar, engine::RectTransform* handleRect, bool forceRefresh) {
    engine::Scrollbar& bar = need(mainScrollbar);
    // Cleared first for the same reason as the slider's fill rectangle: the same handle is then
    // taken up afresh.
    if (forceRefresh)
        bar.setHandleRect(nullptr);
    bar.setHandleRect(handleRect);
    return true;
}

bool adjustForScrollableValue(engine::Selectable* mainSelectable, float value) {
    // One generic lambda covers both control types. The result is false, with nothing written, for
    // other controls and for a missing one.
    return onScrollable(mainSelectable, [&](auto& control) { control.setValue(value); });
}

// Scroll views and masks.

bool adjustForScrollRectBasic(engine::ScrollRect* mainScrollRect, int32_t movementType, bool horizontal,
                              bool vertical, float elasticity, float inertiaKeep, float scrollSensitivity) {
    engine::ScrollRect& scroll = need(mainScrollRect);
    scroll.setMovementType(as<engine::ScrollRect::MovementType>(movementType));
    scroll.setHorizontal(horizontal);
    scroll.setVertical(vertical);
    scroll.setElasticity(elasticity);
    // Inertia is two settings in the engine but one number here, so the conversion stays in one
    // place and can also be used alone.
    adjustForScrollRectInertiaKeep(&scroll, inertiaKeep);
    scroll.setScrollSensitivity(scrollSensitivity);
    return true;
}

bool adjustForScrollRectInertiaKeep(engine::ScrollRect* mainScrollRect, float inertiaKeep) {
    engine::ScrollRect& scroll = need(mainScrollRect);
    // The factor is the reciprocal of the deceleration rate: 4 gives inertia on with a rate of
    // 0.25. Zero means no inertia and must not reach the division. fetchForScrollRectBasic inverts
    // this, turning 0.25 back into 4.
    const bool inertia = inertiaKeep != 0.0f; // -0 too; NaN keeps inertia on with a NaN rate
    scroll.setInertia(inertia);
    scroll.setDecelerationRate(inertia ? 1.0f / inertiaKeep : 0.0f);
    return true;
}

bool adjustForScrollRectBinding(engine::ScrollRect* mainScrollRect, engine::RectTransform* contentRect,
                                engine::RectTransform* viewportRect, int32_t horizontalVisibility,
                                engine::Scrollbar* horizontalBar, float horizontalSpacing, int32_t verticalVisibility,
                                engine::Scrollbar* verticalBar, float verticalSpacing, bool forceRefresh) {
    using Visibility = engine::ScrollRect::ScrollbarVisibility;
    engine::ScrollRect& scroll = need(mainScrollRect);
    // Content and both scrollbars are detached before they are assigned again, so that a refresh
    // with the same objects still connects them anew.
    if (forceRefresh) {
        scroll.setContent(nullptr);
        scroll.setHorizontalScrollbar(nullptr);
        scroll.setVerticalScrollbar(nullptr);
    }
    scroll.setContent(contentRect);
    scroll.setViewport(viewportRect);
    scroll.setHorizontalScrollbarVisibility(as<Visibility>(horizontalVisibility));
    scroll.setHorizontalScrollbar(horizontalBar);
    scroll.setHorizontalScrollbarSpacing(horizontalSpacing);
    scroll.setVerticalScrollbarVisibility(as<Visibility>(verticalVisibility));
    scroll.setVerticalScrollbar(verticalBar);
    scroll.setVerticalScrollbarSpacing(verticalSpacing);
    return true;
}

bool adjustForScrollRectValue(engine::ScrollRect* mainScrollRect, Vector2 value) {
    need(mainScrollRect).setNormalizedPosition(value);
    return true;
}

bool adjustForHardMask(engine::Node* mainObject, bool enableMask, bool showMaskGraphic) {
    // Showing and hiding the mask is done by adding and destroying the component, not by a switch
    // on it. An existing mask is reused, so enabling twice does not add a second one; disabling
    // without a mask does nothing, and showMaskGraphic then plays no part.
    engine::Node& node = need(mainObject);
    engine::Mask* mask = node.getComponent<engine::Mask>();
    if (enableMask) {
        if (mask == nullptr)
            mask = node.addComponent<engine::Mask>();
        mask->setShowMaskGraphic(showMaskGraphic);
    } else if (mask != nullptr) {
        engine::Object::destroy(mask);
    }
    return true;
}

// Input fields.

int32_t fitInputFieldContentType(int32_t lineType, int32_t inputType, int32_t keyboardType,
                                 int32_t characterValidation) {
    // Finds the preset content type that stands for this combination of the four settings; a
    // combination without a preset gives 9. It has to agree with restoreInputFieldContentType.
    // There is no branch that returns 3.
    const int32_t l = lineType, i = inputType, k = keyboardType, v = characterValidation;
    // The first two presets do not look at the line type, so a field of several lines can have
    // them too. The others require line type 0.
    if (i == 0 && k == 0 && v == 0)
        return 0;
    if (i == 1 && k == 0 && v == 0)
        return 1;
    if (l == 0 && i == 0 && k == 4 && v == 1)
        return 2;
    if (l == 0 && i == 0 && k == 1 && v == 3)
        return 4;
    if (l == 0 && i == 0 && k == 0 && v == 4)
        return 5;
    if (l == 0 && i == 0 && k == 7 && v == 5)
        return 6;
    // Sorts out the remaining combinations with another line type, so the two tests below need not
    // check it. Input 2, keyboard 4 and validation 1 give 8 with line type 0 but 9 with line type
    // 1.
    if (l != 0)
        return 9;
    if (i == 2 && k == 0 && v == 0)
        return 7;
    if (i == 2 && k == 4 && v == 1)
        return 8;
    return 9;
}

bool adjustForInputFieldBasic(engine::InputField* mainInputField, int32_t characterLimit, int32_t lineType,
                              int32_t inputType, int32_t keyboardType, int32_t characterValidation,
                              float caretBlinkRate, int32_t caretWidth, bool caretUseCustomColor,
                              Color customCaretColor, Color selectionColor, bool shouldHideMobileInput) {
    using F = engine::InputField;
    F& field = need(mainInputField);
    field.setCharacterLimit(characterLimit);
    field.setLineType(as<F::LineType>(lineType));
    field.setInputType(as<F::InputType>(inputType));
    field.setKeyboardType(as<F::KeyboardType>(keyboardType));
    field.setCharacterValidation(as<F::CharacterValidation>(characterValidation));
    // The content type comes after its four parts, because changing a part can turn an input
    // field's content type to custom. It is computed from the same arguments, so the preset does
    // not contradict the parts just written.
    field.setContentType(
        as<F::ContentType>(fitInputFieldContentType(lineType, inputType, keyboardType, characterValidation)));
    field.setCaretBlinkRate(caretBlinkRate);
    field.setCaretWidth(caretWidth);
    // Whether a custom caret colour is used and the colour itself are separate settings; the
    // colour is stored even when the flag is off.
    field.setCustomCaretColor(caretUseCustomColor);
    field.setCaretColor(customCaretColor);
    field.setSelectionColor(selectionColor);
    field.setShouldHideMobileInput(shouldHideMobileInput);
    return true;
}

bool adjustForInputFieldContent(engine::InputField* mainInputField, const std::optional<std::string>& text) {
    // As with texts, an absent string empties the field.
    need(mainInputField).setText(text.value_or(std::string()));
    return true;
}

bool adjustForInputFieldBinding(engine::InputField* mainInputField, engine::Text* displayText,
                                engine::Graphic* placeHolderGraphic, bool forceRefresh) {
    engine::InputField& field = need(mainInputField);
    // Detached first so that assigning the same text component again takes effect.
    if (forceRefresh)
        field.setTextComponent(nullptr);
    field.setTextComponent(displayText);
    field.setPlaceholder(placeHolderGraphic);
    return true;
}

bool adjustForInputableReadOnly(engine::InputField* mainInputField, bool isReadOnly) {
    need(mainInputField).setReadOnly(isReadOnly);
    return true;
}

// Layouts.

bool adjustForAxisLayoutGroupBasic(engine::HorizontalOrVerticalLayoutGroup* mainAxisLayoutGroup, float spacing,
                                   bool forceExpandWidth, bool forceExpandHeight) {
    // Serves both the horizontal and the vertical group through their common base class; padding
    // and child alignment are left to adjustForLayoutGroupCommon.
    engine::HorizontalOrVerticalLayoutGroup& group = need(mainAxisLayoutGroup);
    group.setSpacing(spacing);
    group.setChildForceExpandWidth(forceExpandWidth);
    group.setChildForceExpandHeight(forceExpandHeight);
    return true;
}

bool adjustForLayoutGroupCommon(engine::LayoutGroup* mainLayoutGroup, const engine::RectOffset* padding,
                                int32_t childAlignment) {
    engine::LayoutGroup& group = need(mainLayoutGroup);
    // A null padding resets the group to a default RectOffset and does not keep the previous one.
    group.setPadding(padding ? *padding : engine::RectOffset{});
    group.setChildAlignment(as<engine::TextAnchor>(childAlignment));
    return true;
}

bool adjustForGridLayoutGroupBasic(engine::GridLayoutGroup* mainGridLayoutGroup, Vector2 cellSize, Vector2 spacing,
                                   int32_t startCorner, int32_t startAxis, int32_t constraint,
                                   int32_t constraintCount) {
    using G = engine::GridLayoutGroup;
    // Corner, axis and constraint arrive as plain numbers and are cast without a check; the count
    // is written whatever the constraint is.
    G& grid = need(mainGridLayoutGroup);
    grid.setCellSize(cellSize);
    grid.setSpacing(spacing);
    grid.setStartCorner(as<G::Corner>(startCorner));
    grid.setStartAxis(as<G::Axis>(startAxis));
    grid.setConstraint(as<G::Constraint>(constraint));
    grid.setConstraintCount(constraintCount);
    return true;
}

bool adjustForLayoutGroupRefreshNow(engine::LayoutGroup* mainLayoutGroup, bool refreshHorizontal,
                                    bool refreshVertical) {
    // Runs the layout steps of this one group immediately. On each axis the inputs must be
    // calculated before they are applied, otherwise the children would be placed by the sizes of
    // an earlier pass. The horizontal axis goes first because heights, of wrapped text for
    // instance, can depend on the widths.
    engine::LayoutGroup& group = need(mainLayoutGroup);
    if (refreshHorizontal) {
        group.calculateLayoutInputHorizontal();
        group.setLayoutHorizontal();
    }
    if (refreshVertical) {
        group.calculateLayoutInputVertical();
        group.setLayoutVertical();
    }
    return true;
}

bool adjustForLayoutElementFitSize(engine::ILayoutElement* mainLayoutElement, engine::RectTransform* targetTransform,
                                   int32_t horizontalFit, int32_t verticalFit) {
    // The element is an interface pointer, so only null is tested here, and the failure raised is
    // the same kind that need gives.
    if (mainLayoutElement == nullptr)
        engine::detail::throwMissing(engine::ILayoutElement::staticType().name().c_str(), true);
    engine::ILayoutElement& element = *mainLayoutElement;
    engine::RectTransform& rect = need(targetTransform);
    using Axis = engine::RectTransform::Axis;
    // On each axis 0 leaves the size alone, 2 takes the preferred size and any other number the
    // minimum size. Horizontal 2 with vertical 1 therefore gives the preferred width and the
    // minimum height.
    if (horizontalFit != 0)
        rect.setSizeWithCurrentAnchors(Axis::Horizontal,
                                       horizontalFit == 2 ? element.preferredWidth() : element.minWidth());
    // The height is asked for only after the new width was applied, so an element whose height
    // depends on its width answers for the final width.
    if (verticalFit != 0)
        rect.setSizeWithCurrentAnchors(Axis::Vertical,
                                       verticalFit == 2 ? element.preferredHeight() : element.minHeight());
    return true;
}

// Restoring converters.

Config::ImageTypeMode restoreImageTypeModeFromParams(int32_t imageType, int32_t fillMethod, bool fillClockwise) {
    using Mode = Config::ImageTypeMode;
    // The inverse of adjustForImageType. The fill method counts only for type 3, and the direction
    // only for the radial methods 2 to 4: type 3, method 3 and clockwise false give
    // filledAnticlockwise180. Unknown types and methods become Simple.
    switch (imageType) {
    case 0: return Mode::Simple;
    case 1: return Mode::StretchedSlice;
    case 2: return Mode::TiledSlice;
    case 3:
        switch (fillMethod) {
        case 0: return Mode::FilledHorizontal;
        case 1: return Mode::FilledVertical;
        case 2: return fillClockwise ? Mode::filledClockwise90 : Mode::filledAnticlockwise90;
        case 3: return fillClockwise ? Mode::filledClockwise180 : Mode::filledAnticlockwise180;
        case 4: return fillClockwise ? Mode::filledClockwise360 : Mode::filledAnticlockwise360;
        default: return Mode::Simple;
        }
    default: return Mode::Simple;
    }
}

void restoreInputFieldContentType(int32_t contentType, int32_t& lineType, int32_t& inputType, int32_t& keyboardType,
                                  int32_t& characterValidation) {
    // Leaves the line type out, because presets 0 and 1 allow several line types and must keep the
    // stored one. The other presets reset it to 0 themselves.
    auto set = [&](int32_t input, int32_t keyboard, int32_t validation) {
        inputType = input;
        keyboardType = keyboard;
        characterValidation = validation;
    };
    switch (contentType) {
    case 0: set(0, 0, 0); break;
    case 1: set(1, 0, 0); break;
    case 2: lineType = 0, set(0, 4, 1); break;
    case 4: lineType = 0, set(0, 1, 3); break;
    case 5: lineType = 0, set(0, 0, 4); break;
    case 6: lineType = 0, set(0, 7, 5); break;
    case 7: lineType = 0, set(2, 0, 0); break;
    case 8: lineType = 0, set(2, 4, 1); break;
    default: break; // decimal number, custom and unknown: as stored
    }
}

bool restoreAxisTypeFromLayoutGroup(const engine::LayoutGroup* layoutGroup, int32_t& axisType) {
    // Gives 0 for a horizontal and 1 for a vertical group. For a grid, another kind or a missing
    // group the result is false, though the axis is set to 1 even then, so the caller has to look
    // at the result first.
    const engine::LayoutGroup* group = engine::WeakRef<const engine::LayoutGroup>(layoutGroup).get();
    if (dynamic_cast<const engine::HorizontalLayoutGroup*>(group) != nullptr) {
        axisType = 0;
        return true;
    }
    axisType = 1;
    return dynamic_cast<const engine::VerticalLayoutGroup*>(group) != nullptr;
}

// Readers.

bool fetchWidgetSizeNative(engine::Node* o, Vector2& localPostion, Vector2& size, Vector2& pivot) {
    return guarded("fetchWidgetSizeNative", [&] {
        // Unlike adjustSizeNative, reading adds nothing to the node: a plain transform gives null
        // here, need fails on it, and the reader returns false.
        engine::RectTransform* rect = need(o).transform().asRectTransform();
        engine::RectTransform& r = need(rect);
        localPostion = r.localPosition().xy();
        // The extent comes from the computed rectangle and not from sizeDelta, so it is the real
        // size under stretched anchors too.
        const engine::Rect extent = r.rect();
        size = {extent.width, extent.height};
        pivot = r.pivot();
    });
}

bool fetchWidgetAnchorNative(engine::Node* o, Vector2& anchorMin, Vector2& anchorMax, Vector2& offsetMin,
                             Vector2& offsetMax) {
    return guarded("fetchWidgetAnchorNative", [&] {
        // The inner need checks the node, the outer one its rectangle transform; a failure of
        // either ends in false.
        engine::RectTransform& r = need(need(o).transform().asRectTransform());
        anchorMin = r.anchorMin();
        anchorMax = r.anchorMax();
        offsetMin = r.offsetMin();
        offsetMax = r.offsetMax();
    });
}

bool fetchWidgetBaseStatus(engine::Node* o, std::string& name, bool& activeSelf, bool& isStatic, int32_t& layer,
                           std::string& tag) {
    return guarded("fetchWidgetBaseStatus", [&] {
        engine::Node& node = need(o);
        name = node.name();
        // The node's own flag, which can be true while an inactive parent keeps the node from
        // being shown.
        activeSelf = node.activeSelf();
        isStatic = node.isStatic();
        layer = node.layer();
        tag = node.tag();
    });
}

namespace {
// Degrees brought into [0, 360); NaN and infinities stay as they are (no defined angle).
float positiveDegrees(float degrees) {
    if (!std::isfinite(degrees))
        return degrees;
    // fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -90
    // becomes 270 and 725 becomes 5.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // Adding 360 to a tiny negative remainder rounds to exactly 360 in float, which would lie
    // outside the half-open range, so it becomes 0.
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

bool fetchWidgetTransformNative(engine::Node* o, Vector3& position, bool positionIsGlobal, Vector3& rotation,
                                bool rotationIsGlobal, Vector3& scale, bool scaleIsGlobal) {
    return guarded("fetchWidgetTransformNative", [&] {
        const engine::Transform& t = need(o).transform();
        position = positionIsGlobal ? t.position() : t.localPosition();
        // Only the global angles are normalised; the local ones are passed on as the transform
        // gives them.
        if (rotationIsGlobal) {
            const Vector3 e = t.eulerAngles();
            rotation = {positiveDegrees(e.x), positiveDegrees(e.y), positiveDegrees(e.z)};
        } else {
            rotation = t.localEulerAngles();
        }
        scale = scaleIsGlobal ? t.lossyScale() : t.localScale();
    });
}

bool fetchForImageBasic(engine::Image* mainImage, std::shared_ptr<engine::Sprite>& sprite, Color& baseColor,
                        std::shared_ptr<engine::Material>& material, int32_t& imageTypeMode, bool& preserveAspect,
                        bool& fillSliceCenter, int32_t& fillOrigin, float& fillAmount) {
    return guarded("fetchForImageBasic", [&] {
        const engine::Image& image = need(mainImage);
        sprite = image.sprite();
        baseColor = image.color();
        // An image without a material of its own reports none, so that the engine's default is not
        // mistaken for a chosen one and written back as custom by adjustForImageBasic.
        material = image.hasCustomMaterial() ? image.material() : nullptr;
        // Type, fill method and direction are folded into the one mode number that
        // adjustForImageType takes.
        imageTypeMode = number(restoreImageTypeModeFromParams(number(image.imageType()), number(image.fillMethod()),
                                                              image.fillClockwise()));
        preserveAspect = image.preserveAspect();
        fillSliceCenter = image.fillCenter();
        fillOrigin = image.fillOrigin();
        fillAmount = image.fillAmount();
    });
}

bool fetchForTextBasic(engine::Text* mainText, std::shared_ptr<engine::Font>& assetFont, int32_t& fontStyle,
                       int32_t& fontSize, Color& fontColor, float& lineSpacing) {
    return guarded("fetchForTextBasic", [&] {
        const engine::Text& text = need(mainText);
        assetFont = text.font();
        fontStyle = number(text.fontStyle());
        fontSize = text.fontSize();
        fontColor = text.color();
        lineSpacing = text.lineSpacing();
    });
}

bool fetchForTextArrangement(engine::Text* mainText, int32_t& alignment, int32_t& wrapMode,
                             int32_t& sizeFitShrinkOffset) {
    return guarded("fetchForTextArrangement", [&] {
        using Mode = Config::LayoutWrapMode;
        const engine::Text& text = need(mainText);
        alignment = number(text.alignment());
        const bool wrap = text.horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
        const bool truncate = text.verticalOverflow() == engine::VerticalWrapMode::Truncate;
        // Three of the four combinations have a mode of their own. Horizontal overflow with
        // vertical truncation has none and is reported as Default, which leaves the overflow modes
        // unchanged when it is written back.
        wrapMode = number(wrap ? (truncate ? Mode::ClippedMultiLine : Mode::MultiLine)
                               : (truncate ? Mode::Default : Mode::SingleLine));
        // The distance between the best-fit limits, reported only while best fit is on: maximum 30
        // and minimum 18 give 12. It equals the offset given to adjustForTextArrangement as long
        // as the maximum equals the font size. The difference is taken in 64 bits and clamped, so
        // extreme limits cannot overflow.
        const int64_t offset = int64_t{text.resizeTextMaxSize()} - text.resizeTextMinSize();
        sizeFitShrinkOffset =
            text.resizeTextForBestFit() ? static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)) : 0;
    });
}

bool fetchForTextContent(engine::Text* mainText, std::string& text, bool& enableRichMode) {
    return guarded("fetchForTextContent", [&] {
        const engine::Text& t = need(mainText);
        text = t.text();
        enableRichMode = t.supportRichText();
    });
}

bool fetchForToggleBasic(engine::Toggle* mainToggle, bool& isOnOff, int32_t& toggleTransition) {
    return guarded("fetchForToggleBasic", [&] {
        const engine::Toggle& toggle = need(mainToggle);
        isOnOff = toggle.isOn();
        toggleTransition = number(toggle.toggleTransition());
    });
}

bool fetchForToggleBinding(engine::Toggle* mainToggle, engine::Graphic*& checkMark, engine::Graphic*& uncheckMark,
                           engine::ToggleGroup*& toggleGroup) {
    return guarded("fetchForToggleBinding", [&] {
        namespace EI = NativeImplement::EventsInvoke;
        engine::Toggle& toggle = need(mainToggle);
        checkMark = toggle.graphic();
        toggleGroup = toggle.group();
        // Cleared first, so a toggle without a listener or a bound handler reports no unchecked
        // mark, and no old value of the caller remains.
        uncheckMark = nullptr;
        if (NvEventListener* listener = EI::searchMatchListener(toggle.node(), Config::WidgetEventType::ToggleValueChange)) {
            // The mark is recovered from the handler that adjustForToggleBinding bound. Only the
            // first match is used, and a target that is not a graphic gives null.
            const auto handlers = EI::matchDoubleBindingPushEvent(listener, uncheckGraphicPushMethod());
            if (!handlers.empty())
                uncheckMark = dynamic_cast<engine::Graphic*>(handlers.front()->target());
        }
    });
}

bool fetchForToggleGroup(engine::ToggleGroup* mainGroup, bool& allowSwitchOff) {
    return guarded("fetchForToggleGroup", [&] { allowSwitchOff = need(mainGroup).allowSwitchOff(); });
}

bool fetchForToggleMutual(engine::ToggleGroup* mainGroup, engine::Toggle*& selectedToggle) {
    return guarded("fetchForToggleMutual", [&] {
        // Having no toggle switched on is a valid result: null with true. The pointer is cleared
        // before the group is checked, so it is null after a failure as well.
        selectedToggle = nullptr;
        for (engine::Toggle* toggle : need(mainGroup).activeToggles())
            if (toggle != nullptr && toggle->isOn()) {
                selectedToggle = toggle;
                break;
            }
    });
}

bool fetchForScrollableValue(engine::Selectable* mainSelectable, float& currentValue) {
    // The zero stands when the control is missing or is neither slider nor scrollbar. Such a case
    // is a plain false and, unlike in the guarded readers, is not recorded as a last error.
    currentValue = 0.0f;
    return onScrollable(mainSelectable, [&](auto& control) { currentValue = control.value(); });
}

bool fetchForSliderBasic(engine::Slider* mainSlider, float& minValue, float& maxValue, bool& isWholeNumbers,
                         float& currentValue, int32_t& directionMode) {
    return guarded("fetchForSliderBasic", [&] {
        const engine::Slider& slider = need(mainSlider);
        minValue = slider.minValue();
        maxValue = slider.maxValue();
        isWholeNumbers = slider.wholeNumbers();
        currentValue = slider.value();
        directionMode = number(slider.direction());
    });
}

bool fetchForSliderBinding(engine::Slider* mainSlider, engine::RectTransform*& fillRect,
                           engine::RectTransform*& handleRect) {
    return guarded("fetchForSliderBinding", [&] {
        const engine::Slider& slider = need(mainSlider);
        fillRect = slider.fillRect();
        handleRect = slider.handleRect();
    });
}

bool fetchForScrollbarBasic(engine::Scrollbar* mainScrollbar, float& handleSizeRate, float& currentValue,
                            int32_t& directionMode, int32_t& numberOfSteps) {
    return guarded("fetchForScrollbarBasic", [&] {
        const engine::Scrollbar& bar = need(mainScrollbar);
        handleSizeRate = bar.size();
        currentValue = bar.value();
        directionMode = number(bar.direction());
        numberOfSteps = bar.numberOfSteps();
    });
}

bool fetchForScrollbarBinding(engine::Scrollbar* mainScrollbar, engine::RectTransform*& handleRect) {
    return guarded("fetchForScrollbarBinding", [&] { handleRect = need(mainScrollbar).handleRect(); });
}

bool fetchForScrollRectBasic(engine::ScrollRect* mainScrollRect, Vector2& currentValue, int32_t& movementType,
                             bool& horizontal, bool& vertical, float& elasticity, float& inertiaKeep,
                             float& scrollSensitivity) {
    return guarded("fetchForScrollRectBasic", [&] {
        const engine::ScrollRect& scroll = need(mainScrollRect);
        currentValue = scroll.normalizedPosition();
        movementType = number(scroll.movementType());
        horizontal = scroll.horizontal();
        vertical = scroll.vertical();
        elasticity = scroll.elasticity();
        const float rate = scroll.decelerationRate();
        // Reverses adjustForScrollRectInertiaKeep and keeps a zero rate out of the division.
        // Inertia that is on with a rate of 0 is reported as 0 too, so writing the result back
        // switches inertia off.
        inertiaKeep = !scroll.inertia() || rate == 0.0f ? 0.0f : 1.0f / rate;
        scrollSensitivity = scroll.scrollSensitivity();
    });
}

bool fetchForScrollRectBinding(engine::ScrollRect* mainScrollRect, engine::RectTransform*& contentRect,
                               engine::RectTransform*& viewportRect, int32_t& horizontalVisibility,
                               engine::Scrollbar*& horizontalBar, float& horizontalSpacing,
                               int32_t& verticalVisibility, engine::Scrollbar*& verticalBar, float& verticalSpacing) {
    return guarded("fetchForScrollRectBinding", [&] {
        const engine::ScrollRect& scroll = need(mainScrollRect);
        contentRect = scroll.content();
        viewportRect = scroll.viewport();
        horizontalVisibility = number(scroll.horizontalScrollbarVisibility());
        horizontalBar = scroll.horizontalScrollbar();
        horizontalSpacing = scroll.horizontalScrollbarSpacing();
        verticalVisibility = number(scroll.verticalScrollbarVisibility());
        verticalBar = scroll.verticalScrollbar();
        verticalSpacing = scroll.verticalScrollbarSpacing();
    });
}

bool fetchForInputFieldBasic(engine::InputField* mainInputField, bool& isReadOnly, int32_t& characterLimit,
                             int32_t& lineType, int32_t& inputType, int32_t& keyboardType,
                             int32_t& characterValidation, float& caretBlinkRate, int32_t& caretWidth,
                             bool& caretUseCustomColor, Color& customCaretColor, Color& selectionColor,
                             bool& shouldHideMobileInput) {
    return guarded("fetchForInputFieldBasic", [&] {
        const engine::InputField& field = need(mainInputField);
        isReadOnly = field.readOnly();
        characterLimit = field.characterLimit();
        lineType = number(field.lineType());
        inputType = number(field.inputType());
        keyboardType = number(field.keyboardType());
        characterValidation = number(field.characterValidation());
        // Runs after the four stored parts were read, because it overrides them only for presets
        // it knows; for the rest the stored values are the answer.
        restoreInputFieldContentType(number(field.contentType()), lineType, inputType, keyboardType,
                                     characterValidation);
        caretBlinkRate = field.caretBlinkRate();
        caretWidth = field.caretWidth();
        // The two getters are easily confused: customCaretColor is the flag, caretColor is the
        // colour.
        caretUseCustomColor = field.customCaretColor();
        customCaretColor = field.caretColor();
        selectionColor = field.selectionColor();
        shouldHideMobileInput = field.shouldHideMobileInput();
    });
}

bool fetchForInputFieldContent(engine::InputField* mainInputField, std::string& currentText) {
    return guarded("fetchForInputFieldContent", [&] { currentText = need(mainInputField).text(); });
}

bool fetchForInputFieldBinding(engine::InputField* mainInputField, engine::Text*& displayText,
                               engine::Graphic*& placeHolderGraphic) {
    return guarded("fetchForInputFieldBinding", [&] {
        const engine::InputField& field = need(mainInputField);
        displayText = field.textComponent();
        placeHolderGraphic = field.placeholder();
    });
}

bool fetchForAxisLayoutGroupBasic(engine::HorizontalOrVerticalLayoutGroup* mainAxisLayoutGroup, float& spacing,
                                  bool& forceExpandWidth, bool& forceExpandHeight) {
    return guarded("fetchForAxisLayoutGroupBasic", [&] {
        const engine::HorizontalOrVerticalLayoutGroup& group = need(mainAxisLayoutGroup);
        spacing = group.spacing();
        forceExpandWidth = group.childForceExpandWidth();
        forceExpandHeight = group.childForceExpandHeight();
    });
}

bool fetchForLayoutGroupCommon(engine::LayoutGroup* mainLayoutGroup, engine::RectOffset& padding,
                               int32_t& childAlignment) {
    return guarded("fetchForLayoutGroupCommon", [&] {
        const engine::LayoutGroup& group = need(mainLayoutGroup);
        padding = group.padding();
        childAlignment = number(group.childAlignment());
    });
}

bool fetchForGridLayoutGroupBasic(engine::GridLayoutGroup* mainGridLayoutGroup, Vector2& cellSize, Vector2& spacing,
                                  int32_t& startCorner, int32_t& startAxis, int32_t& constraint,
                                  int32_t& constraintCount) {
    return guarded("fetchForGridLayoutGroupBasic", [&] {
        const engine::GridLayoutGroup& grid = need(mainGridLayoutGroup);
        cellSize = grid.cellSize();
        spacing = grid.spacing();
        startCorner = number(grid.startCorner());
        startAxis = number(grid.startAxis());
        constraint = number(grid.constraint());
        constraintCount = grid.constraintCount();
    });
}

bool fetchForLayoutElementBasic(engine::LayoutElement* mainLayoutElement, float& minWidth, float& minHeight,
                                float& preferredWidth, float& preferredHeight, float& flexibleWidth,
                                float& flexibleHeight, bool& ignoreLayout, int32_t& layoutPriority) {
    return guarded("fetchForLayoutElementBasic", [&] {
        // The values are those set on this component, not the result of a layout pass. A negative
        // size, with which a layout element marks a value as unused, is passed on unchanged.
        const engine::LayoutElement& e = need(mainLayoutElement);
        minWidth = e.minWidth();
        minHeight = e.minHeight();
        preferredWidth = e.preferredWidth();
        preferredHeight = e.preferredHeight();
        flexibleWidth = e.flexibleWidth();
        flexibleHeight = e.flexibleHeight();
        ignoreLayout = e.ignoreLayout();
        layoutPriority = e.layoutPriority();
    });
}

bool fetchForContentSizeFitterBasic(engine::ContentSizeFitter* mainContentSizeFitter, int32_t& horizontalFit,
                                    int32_t& verticalFit) {
    return guarded("fetchForContentSizeFitterBasic", [&] {
        const engine::ContentSizeFitter& fitter = need(mainContentSizeFitter);
        // The fit modes leave as numbers in the form that adjustForLayoutElementFitSize takes for
        // its two fit arguments.
        horizontalFit = number(fitter.horizontalFit());
        verticalFit = number(fitter.verticalFit());
    });
}

} // namespace NativeWidgetMethod
