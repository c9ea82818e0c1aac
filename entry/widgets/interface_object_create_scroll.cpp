// Scroll views and input fields. Parts, in this order (registered in the widget's NvGropeRoot):
//
// Scroll view (the scroll view and an image of assetSprite in color32 on the root):
//   "<viewport>"       pivot (0, 1), stretched; with maskByViewport a white image without sprite
//                      and a stencil mask that hides it, else only its rectangle             Viewport
//   "<content>"        in the viewport, pivot (0, 1), both anchors at its upper-left corner,
//                      offsetMin (0, 0), offsetMax contentSize                               Content
//   "<BarHorizontal>"  only when horizontalBarHeight > 0 or one of its two sprites resolves:
//                      a scrollbar (size 0, left to right, no steps) and a white sliced image of
//                      the background sprite; pivot (0, 0), along the bottom edge, height H  HorizontalBar
//     "<HandleArea>"   stretched, offsetMin (w/2, H/2), offsetMax (-w/2, -H/2)               HorizontalArea
//       "<HandleMount>" centred, w x h, a white sliced image of the handle sprite (also
//                      without one), the bar's tint target and handle                      HorizontalHandle
//   "<BarVertical>"    the same along the right edge (pivot (1, 1), width W, bottom to top),
//                      its area inset (W/2, h/2)                         VerticalBar, VerticalArea, VerticalHandle
//   "<Mount>"                                                                                MountTrunk
// (w, h) is the bar's handle sprite's size (0 without one); H is horizontalBarHeight, or, when
// that is not above 0 and the background sprite resolves, that sprite's height; W likewise with
// verticalBarWidth and the width.
//
// Input field (the field and an image of assetSprite in color32 on the root, its tint target):
//   "<PlaceHolder>"    only when placeHolderContent is not null (empty included): a text of the
//                      placeholder settings, clipped multi-line, no best fit, no rich text;
//                      stretched, offsetMin = contentOffset,
//                      offsetMax = contentOffset + contentSize - size                        PlaceHolder
//   "<Text>"           the same with the text settings and no content; the field's display  MainText
//   "<Mount>"                                                                                MountTrunk
//
// The initial position and text are set before the message codes are bound, so they are not
// reported (the scroll view raises its position event at once when the position is set).

#include "entry/widgets/interface_object_create.h"

#include "entry/widgets/widget_create_parts.h"
#include "objects/widget_event_table.h"
#include "platform/engine/image.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/scrollbar.h"
#include "platform/engine/sprite.h"
#include "platform/engine/text.h"

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using namespace WidgetParts;
using Config::ImageTypeMode;
using Config::NodeGropePattern;
using Config::WidgetEventType;
using engine::Node;
using engine::Vector2;
using InterfaceRegisterUtility::NativeText;
using InterfaceRegisterUtility::ToText;

namespace {


// One bar of a scroll view: which axis, its names and patterns, its geometry.
struct BarLayout {
    const char* name;
    NodeGropePattern bar, area, handle;
    int32_t direction;
    Vector2 pivot, anchorMin, anchorMax;
    bool vertical;
};

const BarLayout kHorizontalBar{"<BarHorizontal>", NodeGropePattern::HorizontalBar, NodeGropePattern::HorizontalArea,
                               NodeGropePattern::HorizontalHandle, 0, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f),
                               Vector2(1.0f, 0.0f), false};
const BarLayout kVerticalBar{"<BarVertical>", NodeGropePattern::VerticalBar, NodeGropePattern::VerticalArea,
                             NodeGropePattern::VerticalHandle, 2, Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f),
                             Vector2(1.0f, 1.0f), true};

// Builds the bar when its thickness is above 0 or one of its sprites resolves. Out: the bar's
// scrollbar, or none when it is not built. False when a step failed.
bool buildScrollBar(Node& widget, const BarLayout& layout, InterfaceRegister::StrZeroTrmt backgroundHandle,
                    InterfaceRegister::StrZeroTrmt handleHandle, float thicknessArgument, engine::Scrollbar*& out) {
    out = nullptr;
    auto background = spriteOf(backgroundHandle);
    auto handleSprite = spriteOf(handleHandle);
    if (!(thicknessArgument > 0.0f) && background == nullptr && handleSprite == nullptr)
        return true;
    float thickness = thicknessArgument;
    if (!(thickness > 0.0f) && background != nullptr)
        thickness = layout.vertical ? background->rect().width : background->rect().height;
    Vector2 handleSize(0.0f, 0.0f);
    if (handleSprite != nullptr)
        handleSize = Vector2(handleSprite->rect().width, handleSprite->rect().height);
    const Vector2 half = handleSize * 0.5f;

    Node& barNode = addPart(widget, layout.name);
    engine::Scrollbar* bar = barNode.addComponent<engine::Scrollbar>();
    if (!NWM::adjustForScrollbarBasic(bar, 0.0f, layout.direction, 0) ||
        !adjustPlainImage(barNode.addComponent<engine::Image>(), std::move(background), kWhite,
                          ImageTypeMode::StretchedSlice) ||
        !NWM::adjustPivotNative(&barNode, layout.pivot))
        return false;
    const Vector2 barMin = layout.vertical ? Vector2(-thickness, 0.0f) : Vector2(0.0f, 0.0f);
    const Vector2 barMax = layout.vertical ? Vector2(0.0f, 0.0f) : Vector2(0.0f, thickness);
    if (!NWM::adjustAnchorNative(&barNode, layout.anchorMin, layout.anchorMax, barMin, barMax))
        return false;
    registerPart(widget, layout.bar, barNode);

    // The area is a line along the bar, inset by half the handle's length at both ends.
    const Vector2 inset = layout.vertical ? Vector2(thickness / 2.0f, half.y) : Vector2(half.x, thickness / 2.0f);
    Node& area = buildPart(widget, barNode, "<HandleArea>", layout.area, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f),
                           inset, Vector2(-inset.x, -inset.y));

    Node& handle = addPart(area, "<HandleMount>");
    engine::Image* handleImage = handle.addComponent<engine::Image>();
    if (!adjustPlainImage(handleImage, std::move(handleSprite), kWhite, ImageTypeMode::StretchedSlice) ||
        !NWM::adjustAnchorNative(&handle, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(-half.x, -half.y), half) ||
        !NWM::adjustForSelectableTransition(bar, 1, handleImage) ||
        !NWM::adjustForScrollbarBinding(bar, rectOf(handle), false))
        return false;
    registerPart(widget, layout.handle, handle);
    out = bar;
    return true;
}

// A text part of an input field: its settings, clipped multi-line, no best fit, no rich text.
engine::Text* buildFieldText(Node& part, InterfaceRegister::StrZeroTrmt font, int32_t fontStyle, int32_t fontSize,
                             uint32_t color32, int32_t alignment, const std::optional<std::string>& content) {
    engine::Text* text = part.addComponent<engine::Text>();
    auto fontAsset = AssetsInvoke::prepareUnityAsset<engine::Font>(ToText(font));
    if (!NWM::adjustForTextBasic(text, std::move(fontAsset), fontStyle, fontSize, colorOf(color32), 1.0f) ||
        !NWM::adjustForTextArrangement(text, alignment, Config::LayoutWrapMode::ClippedMultiLine, 0) ||
        !NWM::adjustForTextContent(text, content, false))
        return nullptr;
    return text;
}

} // namespace

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageScrollRect(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    FloatPoint2D currentValue, int16_t movementType, NativeBool horizontal, NativeBool vertical, float elasticity,
    float inertiaKeep, float scrollSensitivity, StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode,
    NativeBool maskByViewport, FloatPoint2D contentSize, StrZeroTrmt horizontalBarBackgroundSprite,
    StrZeroTrmt horizontalBarHandleSprite, float horizontalBarHeight, int32_t horizontalBarVisibility,
    float horizontalBarSpacing, StrZeroTrmt verticalBarBackgroundSprite, StrZeroTrmt verticalBarHandleSprite,
    float verticalBarWidth, int32_t verticalBarVisibility, float verticalBarSpacing,
    StrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr, StrZeroTrmt yValueChangeMessageCode,
    intptr_t yValueChangeContextPtr) {
    engine::ScrollRect* scroll = nullptr;
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            scroll = node.addComponent<engine::ScrollRect>();
            return NWM::adjustForScrollRectBasic(scroll, int32_t(movementType), bool(horizontal), bool(vertical),
                                                 elasticity, inertiaKeep, scrollSensitivity) &&
                   adjustPlainImage(node.addComponent<engine::Image>(), spriteOf(assetSprite), colorOf(color32),
                                    static_cast<ImageTypeMode>(imageTypeMode));
        },
        [&](Node& node) {
            Node& viewport = addPart(node, "<viewport>");
            if (!NWM::adjustPivotNative(&viewport, Vector2(0.0f, 1.0f)) ||
                !NWM::adjustAnchorNative(&viewport, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f),
                                         Vector2(0.0f, 0.0f)))
                return false;
            if (maskByViewport &&
                (!adjustPlainImage(viewport.addComponent<engine::Image>(), nullptr, kWhite, ImageTypeMode::Simple) ||
                 !NWM::adjustForHardMask(&viewport, true, false)))
                return false;
            registerPart(node, NodeGropePattern::Viewport, viewport);

            Node& content = addPart(viewport, "<content>");
            if (!NWM::adjustPivotNative(&content, Vector2(0.0f, 1.0f)) ||
                !NWM::adjustAnchorNative(&content, Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f), Vector2(0.0f, 0.0f),
                                         contentSize.toVector2()))
                return false;
            registerPart(node, NodeGropePattern::Content, content);

            engine::Scrollbar* horizontalBar = nullptr;
            engine::Scrollbar* verticalBar = nullptr;
            if (!buildScrollBar(node, kHorizontalBar, horizontalBarBackgroundSprite, horizontalBarHandleSprite,
                                horizontalBarHeight, horizontalBar) ||
                !buildScrollBar(node, kVerticalBar, verticalBarBackgroundSprite, verticalBarHandleSprite,
                                verticalBarWidth, verticalBar))
                return false;
            if (!NWM::adjustForScrollRectBinding(scroll, rectOf(content), rectOf(viewport), horizontalBarVisibility,
                                                 horizontalBar, horizontalBarSpacing, verticalBarVisibility,
                                                 verticalBar, verticalBarSpacing, false) ||
                !NWM::adjustForScrollRectValue(scroll, currentValue.toVector2()))
                return false;
            buildMount(node);
            return bindEvent(node, WidgetEventType::ScrollRectXChange, xValueChangeMessageCode,
                             xValueChangeContextPtr) &&
                   bindEvent(node, WidgetEventType::ScrollRectYChange, yValueChangeMessageCode, yValueChangeContextPtr);
        });
}

InterfaceRegister::StrBuff InterfaceObjectCreate::CreateImageInputField(
    StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
    FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
    StrZeroTrmt text, NativeBool isReadOnly, int32_t characterLimit, int32_t lineType, int32_t inputType,
    int32_t keyboardType, int32_t characterValidation, float caretBlinkRate, int32_t caretWidth,
    NativeBool caretUseCustomColor, uint32_t customCaretColor, uint32_t selectionColor,
    NativeBool shouldHideMobileInput, StrZeroTrmt assetSprite, uint32_t color32, int32_t imageTypeMode,
    FloatPoint2D contentOffset, FloatPoint2D contentSize, StrZeroTrmt textAssetFont, int32_t textFontStyle,
    int32_t textFontSize, uint32_t textColor32, int32_t textAlignment, StrZeroTrmt placeHolderContent,
    StrZeroTrmt placeHolderAssetFont, int32_t placeHolderFontStyle, int32_t placeHolderFontSize,
    uint32_t placeHolderColor32, int32_t placeHolderAlignment, StrZeroTrmt textChangeMessageCode,
    intptr_t textChangeContextPtr, StrZeroTrmt endEditMessageCode, intptr_t endEditContextPtr) {
    engine::InputField* field = nullptr;
    return createUnderParent(
        parentStr, parentMatch, gropePattern, expectHandle, localPosition, name, reconcileMode, size, pivot,
        [&](Node& node) {
            field = node.addComponent<engine::InputField>();
            if (!NWM::adjustForInputFieldBasic(field, characterLimit, lineType, inputType, keyboardType,
                                               characterValidation, caretBlinkRate, caretWidth,
                                               bool(caretUseCustomColor), colorOf(customCaretColor),
                                               colorOf(selectionColor), bool(shouldHideMobileInput)) ||
                !NWM::adjustForInputableReadOnly(field, bool(isReadOnly)))
                return false;
            engine::Image* image = node.addComponent<engine::Image>();
            return adjustPlainImage(image, spriteOf(assetSprite), colorOf(color32),
                                    static_cast<ImageTypeMode>(imageTypeMode)) &&
                   NWM::adjustForSelectableTransition(field, 1, image);
        },
        [&](Node& node) {
            const Vector2 offsetMin = contentOffset.toVector2();
            const Vector2 offsetMax = contentOffset.toVector2() + contentSize.toVector2() - size.toVector2();
            engine::Text* placeHolder = nullptr;
            if (const auto content = ToText(placeHolderContent)) {
                Node& part = anchoredPart(node, "<PlaceHolder>", Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), offsetMin,
                                          offsetMax);
                placeHolder = buildFieldText(part, placeHolderAssetFont, placeHolderFontStyle, placeHolderFontSize,
                                             placeHolderColor32, placeHolderAlignment, std::string(*content));
                if (placeHolder == nullptr)
                    return false;
                registerPart(node, NodeGropePattern::PlaceHolder, part);
            }
            Node& textPart =
                anchoredPart(node, "<Text>", Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), offsetMin, offsetMax);
            engine::Text* display = buildFieldText(textPart, textAssetFont, textFontStyle, textFontSize, textColor32,
                                                   textAlignment, std::string());
            if (display == nullptr)
                return false;
            registerPart(node, NodeGropePattern::MainText, textPart);
            const auto initial = ToText(text);
            if (!NWM::adjustForInputFieldBinding(field, display, placeHolder, false) ||
                !NWM::adjustForInputFieldContent(field, initial ? std::optional<std::string>(*initial) : std::nullopt))
                return false;
            buildMount(node);
            return bindEvent(node, WidgetEventType::InputFieldTextChange, textChangeMessageCode,
                             textChangeContextPtr) &&
                   bindEvent(node, WidgetEventType::InputFieldEndEdit, endEditMessageCode, endEditContextPtr);
        });
}

} // namespace NativeImplement::ObjectsInvoke
