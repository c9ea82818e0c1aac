// Toggles, sliders and scrollbars. Parts, in this order (registered in the widget's NvGropeRoot):
//
// Toggle (the toggle on the root):
//   "<Background>"   image of backgroundSprite, white (clear without a sprite), sliced; centred
//                    at backgroundOffsetMin, size backgroundSize; the toggle's tint target   Background
//   "<UncheckMark>"  under the background, only with a resolved uncheckSprite: white simple
//                    image; stretched, offsetMin = checkImageOffsetMin - backgroundOffsetMin,
//                    offsetMax = checkImageOffsetMin + checkImageSize - backgroundSize      UnheckMark
//   "<CheckMark>"    the same with checkedSprite; the toggle's graphic                      CheckMark
//   "<Mount>"                                                                              MountTrunk
// The initial state is set before the marks are bound (they show it at once) and before any
// listener exists, so it is not reported. The uncheck mark follows every change at once.
//
// Slider (the slider on the root, no transition unless it has a handle image):
//   "<Background>"   as the toggle's                                                        Background
//   "<FillArea>"     stretched, offsetMin = fillAreaOffset,
//                    offsetMax = fillAreaOffset + slideAreaSize - size                      FillArea
//   "<FillMount>"    in the fill area, image of defaultFillSprite, white or clear, sliced,
//                    stretched; the slider's fill                                           MountFill
//   "<HandleArea>"   as the fill area with handleAreaOffset                                 HandleArea
//   "<HandleMount>"  in the handle area, centred, the size of the handle sprite's rectangle
//                    (0 without one); with a sprite a white simple image, the slider's tint
//                    target; the slider's handle                                           MountHandle
//   "<Mount>"                                                                              MountTrunk
// interactable is received and not applied: a new slider is interactable as the engine makes it.
//
// Scrollbar (the scrollbar and a white image of assetSprite on the root, no transition unless it
// has a handle image):
//   "<HandleArea>"   as the slider's, with slideAreaOffset                                  HandleArea
//   "<HandleMount>"  as the slider's, its image sliced                                     MountHandle
//   "<Mount>"                                                                              MountTrunk

#include "entry/widgets/interface_object_create.h"

#include "entry/widgets/widget_create_parts.h"
#include "objects/widget_event_table.h"
#include "platform/engine/image.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/slider.h"
#include "platform/engine/sprite.h"
#include "platform/engine/toggle.h"

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetParts;
using Config::ImageTypeMode;
using Config::NodeGropePattern;
using Config::WidgetEventType;
using engine::Node;
using engine::Vector2;

namespace {

const engine::Color kClear(0.0f, 0.0f, 0.0f, 0.0f);

// "<Background>" of a toggle or slider: its image (white when the sprite resolved, else clear),
// centred at offset with the size; registered.
engine::Image* buildBackground(Node& widget, InterfaceRegister::StrZeroTrmt spriteHandle, Vector2 offset, Vector2 size) {
    Node& background = addPart(widget, "<Background>");
    auto sprite = spriteOf(spriteHandle);
    const engine::Color color = sprite ? kWhite : kClear;
    engine::Image* image = background.addComponent<engine::Image>();
    if (!adjustPlainImage(image, std::move(sprite), color, ImageTypeMode::StretchedSlice) ||
        !NWM::adjustSizeNative(&background, engine::Vector3(offset.x, offset.y, 0.0f), size))
        return nullptr;
    registerPart(widget, NodeGropePattern::Background, background);
    return image;
}

// "<HandleMount>" in its area: centred, the size of the handle sprite's rectangle; with a sprite
// a white image of the type that is the control's colour-tint target. Registered by the caller.
Node& buildHandleMount(Node& area, engine::Selectable& control, InterfaceRegister::StrZeroTrmt spriteHandle,
                       ImageTypeMode type) {
    Node& handle = addPart(area, "<HandleMount>");
    Vector2 half(0.0f, 0.0f);
    if (auto sprite = spriteOf(spriteHandle)) {
        const engine::Rect r = sprite->rect();
        half = Vector2(r.width / 2.0f, r.height / 2.0f);
        engine::Image* image = handle.addComponent<engine::Image>();
        adjustPlainImage(image, std::move(sprite), kWhite, type);
        NWM::adjustForSelectableTransition(&control, 1, image);
    }
    anchorPart(handle, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(-half.x, -half.y), half);
    return handle;
}

// A slide area ("<FillArea>", "<HandleArea>") from offset, of the slide size, in a widget of size.
Node& buildSlideArea(Node& widget, const char* name, NodeGropePattern pattern, Vector2 offset, Vector2 slideSize,
                     Vector2 size) {
    return buildPart(widget, widget, name, pattern, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), offset,
                     offset + slideSize - size);
}

} // namespace

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateMountToggle(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    int32_t toggleTransition, NativeBool isOnOff, StrZeroTrmt backgroundSprite, FloatPoint2D backgroundOffsetMin,
    FloatPoint2D backgroundSize, StrZeroTrmt checkedSprite, StrZeroTrmt uncheckSprite,
    FloatPoint2D checkImageOffsetMin, FloatPoint2D checkImageSize, StrZeroTrmt valueChangeMessageCode,
    intptr_t valueChangeContextPtr) {
    engine::Toggle* toggle = nullptr;
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            toggle = node.addComponent<engine::Toggle>();
            return NWM::adjustForToggleBasic(toggle, toggleTransition) &&
                   NWM::adjustForSwitchableValue(toggle, bool(isOnOff));
        },
        [&](Node& node) {
            const Vector2 backgroundOffset = backgroundOffsetMin.toVector2();
            const Vector2 backgroundExtent = backgroundSize.toVector2();
            engine::Image* backgroundImage = buildBackground(node, backgroundSprite, backgroundOffset, backgroundExtent);
            if (backgroundImage == nullptr || !NWM::adjustForSelectableTransition(toggle, 1, backgroundImage))
                return false;
            Node& background = backgroundImage->node();
            // The upper offset takes off the background's size only.
            const Vector2 markMin = checkImageOffsetMin.toVector2() - backgroundOffset;
            const Vector2 markMax = checkImageOffsetMin.toVector2() + checkImageSize.toVector2() - backgroundExtent;
            auto buildMark = [&](StrZeroTrmt spriteHandle, const char* partName, NodeGropePattern pattern,
                                 engine::Image*& out) {
                auto sprite = spriteOf(spriteHandle);
                if (sprite == nullptr)
                    return true;
                Node& mark = addPart(background, partName);
                out = mark.addComponent<engine::Image>();
                adjustPlainImage(out, std::move(sprite), kWhite, ImageTypeMode::Simple);
                if (!NWM::adjustAnchorNative(&mark, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), markMin, markMax))
                    return false;
                registerPart(node, pattern, mark);
                return true;
            };
            engine::Image* uncheckImage = nullptr;
            engine::Image* checkImage = nullptr;
            if (!buildMark(uncheckSprite, "<UncheckMark>", NodeGropePattern::UnheckMark, uncheckImage) ||
                !buildMark(checkedSprite, "<CheckMark>", NodeGropePattern::CheckMark, checkImage) ||
                !NWM::adjustForToggleBinding(toggle, checkImage, uncheckImage, true))
                return false;
            buildMount(node);
            return bindEvent(node, WidgetEventType::ToggleValueChange, valueChangeMessageCode, valueChangeContextPtr);
        });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateMountSlider(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    NativeBool /*interactable*/, float minValue, float maxValue, NativeBool isWholeNumbers, float currentValue,
    int32_t directionMode, StrZeroTrmt backgroundSprite, FloatPoint2D backgroundOffsetMin, FloatPoint2D backgroundSize,
    FloatPoint2D slideAreaSize, StrZeroTrmt defaultFillSprite, FloatPoint2D fillAreaOffset,
    StrZeroTrmt defaultHandleSprite, FloatPoint2D handleAreaOffset, StrZeroTrmt valueChangeMessageCode,
    intptr_t valueChangeContextPtr) {
    engine::Slider* slider = nullptr;
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            slider = node.addComponent<engine::Slider>();
            return NWM::adjustForSliderBasic(slider, minValue, maxValue, bool(isWholeNumbers), directionMode) &&
                   NWM::adjustForSelectableTransition(slider, 0, nullptr) &&
                   NWM::adjustForScrollableValue(slider, currentValue);
        },
        [&](Node& node) {
            if (buildBackground(node, backgroundSprite, backgroundOffsetMin.toVector2(), backgroundSize.toVector2()) ==
                nullptr)
                return false;
            Node& fillArea = buildSlideArea(node, "<FillArea>", NodeGropePattern::FillArea, fillAreaOffset.toVector2(),
                                            slideAreaSize.toVector2(), size.toVector2());
            Node& fill = addPart(fillArea, "<FillMount>");
            auto fillSprite = spriteOf(defaultFillSprite);
            const engine::Color fillColor = fillSprite ? kWhite : kClear;
            adjustPlainImage(fill.addComponent<engine::Image>(), std::move(fillSprite), fillColor,
                             ImageTypeMode::StretchedSlice);
            if (!NWM::adjustAnchorNative(&fill, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f),
                                         Vector2(0.0f, 0.0f)))
                return false;
            registerPart(node, NodeGropePattern::MountFill, fill);
            Node& handleArea = buildSlideArea(node, "<HandleArea>", NodeGropePattern::HandleArea,
                                              handleAreaOffset.toVector2(), slideAreaSize.toVector2(), size.toVector2());
            Node& handle = buildHandleMount(handleArea, *slider, defaultHandleSprite, ImageTypeMode::Simple);
            registerPart(node, NodeGropePattern::MountHandle, handle);
            if (!NWM::adjustForSliderBinding(slider, rectOf(fill), rectOf(handle), false))
                return false;
            buildMount(node);
            return bindEvent(node, WidgetEventType::ScrollValueChange, valueChangeMessageCode, valueChangeContextPtr);
        });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageScrollbar(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    float handleSizeRate, float currentValue, int32_t directionMode, int32_t numberOfSteps, StrZeroTrmt assetSprite,
    int32_t imageTypeMode, FloatPoint2D slideAreaOffset, FloatPoint2D slideAreaSize, StrZeroTrmt defaultHandleSprite,
    StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) {
    engine::Scrollbar* bar = nullptr;
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            bar = node.addComponent<engine::Scrollbar>();
            return NWM::adjustForScrollbarBasic(bar, handleSizeRate, directionMode, numberOfSteps) &&
                   adjustPlainImage(node.addComponent<engine::Image>(), spriteOf(assetSprite), kWhite,
                                    static_cast<ImageTypeMode>(imageTypeMode)) &&
                   NWM::adjustForSelectableTransition(bar, 0, nullptr) &&
                   NWM::adjustForScrollableValue(bar, currentValue);
        },
        [&](Node& node) {
            Node& area = buildSlideArea(node, "<HandleArea>", NodeGropePattern::HandleArea, slideAreaOffset.toVector2(),
                                        slideAreaSize.toVector2(), size.toVector2());
            Node& handle = buildHandleMount(area, *bar, defaultHandleSprite, ImageTypeMode::StretchedSlice);
            registerPart(node, NodeGropePattern::MountHandle, handle);
            if (!NWM::adjustForScrollbarBinding(bar, rectOf(handle), false))
                return false;
            buildMount(node);
            return bindEvent(node, WidgetEventType::ScrollValueChange, valueChangeMessageCode, valueChangeContextPtr);
        });
}

} // namespace NativeImplement::ObjectsInvoke
