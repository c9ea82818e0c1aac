/*
 * Declares the calls that change widgets already built, and lists them for registration. Settings
 * are spread over several kinds of call: the Basic entries take optional inputs, while bindings to
 * other nodes, current values and messages have entries of their own. Optional inputs are applied
 * one by one in parameter order and nothing is rolled back, so a false answer does not mean that
 * the widget is unchanged. Each Basic entry, and ModifyToggleGroup, carries autoGenerate; the
 * binding, value and message entries do not. The implementation header is included last, as in the
 * two sibling families.
 */
#pragma once

// The canvas modify family: the entry points through which the native module changes existing UI
// widgets, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0-2   ModifyRectSize, ModifyRectPivot, ModifyRectAnchor     the layout rectangle (added when missing)
//    3-16  canvases, raycasters, scalers, canvas groups, images, texts and graphics
//    17-40 buttons, toggles, sliders, scrollbars, scroll views, input fields and their messages
//    41-47 layout groups, layout elements and content size fitters
// Every slot begins with the locator (keyStr, keyMatch, gropePattern) and answers true when the
// change was made. Optional inputs are TypeFetcher pointers (null: unchanged). Registered by the
// launcher in its row with the modify object (NativeImplement::ObjectsInvoke::InterfaceObjectModify).

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
// Declared here so that s_implement can name the type; the include at the end completes it.
class InterfaceObjectModify;
}

namespace InterfaceRegister {

struct ExpCanvasObjectModify : EntryFamily<ExpCanvasObjectModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        // Both sizes are plain floats, so there is no way to leave one unchanged: a caller
        // changing the width alone must pass the present height as well, for example from the
        // sizeOut of FetchRectTransform.
        virtual NativeBool ModifyRectSize(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, float width,
            float heigth) = 0;
        virtual NativeBool ModifyRectPivot(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            FloatPoint2D pivot) = 0;
        // The four points are set together. FetchRectTransform gives them back in this order, so
        // read them first when just one is to change.
        virtual NativeBool ModifyRectAnchor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            FloatPoint2D anchorMin, FloatPoint2D anchorMax, FloatPoint2D offsetMin, FloatPoint2D offsetMax) = 0;
        // A null pointer and a pointer to zero differ here: sortingOrder null keeps the present
        // order, while a pointer to 0 sets it to 0. The same holds for the flags, where a pointer
        // to false switches the setting off.
        virtual NativeBool ModifyCanvasBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<int32_t> canvasRenderMode, TypeFetcher<NativeBool> pixelPerfect,
            TypeFetcher<NativeBool> overrideSorting, TypeFetcher<int32_t> sortingOrder,
            TypeFetcher<int32_t> targetDisplay) = 0;
        // The camera is another node, named by its handle, and is therefore kept apart from the
        // plain settings of ModifyCanvasBasic.
        virtual NativeBool ModifyCanvasBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt worldCameraHandle) = 0;
        virtual NativeBool ModifyGraphicRaycasterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<NativeBool> ignoreReversedGraphics) = 0;
        // With eight optional inputs, the order matters when one fails. If resolution cannot be
        // applied, the values given for referencePixelsPerUnit, canvasScaleMatchMode and
        // pixelScaleFactor are already in place and stay so.
        virtual NativeBool ModifyCanvasScalerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> referencePixelsPerUnit,
            TypeFetcher<int32_t> canvasScaleMatchMode, TypeFetcher<float> pixelScaleFactor,
            TypeFetcher<FloatPoint2D> resolution, TypeFetcher<float> matchWidthOrHeightRatio,
            TypeFetcher<int32_t> physicalUnit, TypeFetcher<float> fallbackScreenDPI,
            TypeFetcher<float> defaultSpriteDPI) = 0;
        // Four independent optional inputs; a call giving alpha alone leaves the three flags as
        // they are.
        virtual NativeBool ModifyCanvasGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> alpha, TypeFetcher<NativeBool> interactable,
            TypeFetcher<NativeBool> blocksRaycasts, TypeFetcher<NativeBool> ignoreParentGroups) = 0;
        // Sprite and material have two levels of null. A null TypeFetcher means not given, so the
        // setting stays; a pointer to a null text means given, and the setter receives a text
        // without a value. With assetSprite null, color32 given and assetMaterial pointing to a
        // null text, the sprite is left alone while the colour and material setters both run.
        virtual NativeBool ModifyImageBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetSprite, TypeFetcher<uint32_t> color32,
            TypeFetcher<StrZeroTrmt> assetMaterial, TypeFetcher<int32_t> imageTypeMode,
            TypeFetcher<NativeBool> preserveAspect, TypeFetcher<NativeBool> fillSliceCenter,
            TypeFetcher<int32_t> filledOriginPattern) = 0;
        // The fill amount is the one image setting left out of ModifyImageBasic. It is a plain
        // float, so this call needs no pointer to a value.
        virtual NativeBool ModifyImageFillAmount(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            float filledAmount) = 0;
        // Neither the content nor the arrangement is here. assetFont follows the two-level null
        // rule described at ModifyImageBasic.
        virtual NativeBool ModifyTextBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetFont, TypeFetcher<int32_t> fontStyle,
            TypeFetcher<int32_t> fontSize, TypeFetcher<uint32_t> color32, TypeFetcher<float> lineSpacing,
            TypeFetcher<NativeBool> enableRichMode) = 0;
        // These three are plain values and are replaced together, unlike the optional inputs of
        // ModifyTextBasic.
        virtual NativeBool ModifyTextArrangement(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            int32_t alignment, int32_t wrapMode, int32_t sizeFitShrinkOffset) = 0;
        // The text is always replaced. enableRichMode can also be set through ModifyTextBasic;
        // having it here lets new content and its markup mode change in one call, and null keeps
        // the present mode.
        virtual NativeBool ModifyTextContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt text, TypeFetcher<NativeBool> enableRichMode) = 0;
        // The material is a required argument here, where ModifyImageBasic lets it be left out.
        virtual NativeBool ModifyGraphicMaterial(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt assetMaterial) = 0;
        // useAlpha comes before useRGB and both are NativeBool, so swapping them compiles and acts
        // on the wrong part of the colour.
        virtual NativeBool ModifyGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            uint32_t color32, NativeBool useAlpha, NativeBool useRGB) = 0;
        // Takes the same colour and flags as ModifyGraphicColor, plus two floats that stand on
        // either side of the colour: sourceMultiplier before it and durationTime after it.
        virtual NativeBool ModifyGraphicCrossColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            float sourceMultiplier, uint32_t color32, float durationTime, NativeBool useAlpha, NativeBool useRGB) = 0;
        virtual NativeBool ModifyGraphicRaycastSwitch(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool raycastTarget) = 0;
        // There is no setting to change, so beyond the locator the autoGenerate flag is the whole
        // input. The click message is attached by ModifyClickableMessage.
        virtual NativeBool ModifyButtonBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate) = 0;
        // With appendOrReset true the new handler joins the existing ones, so repeating the call
        // binds the message twice. With false the event's handlers are cleared before the append,
        // so if the append then fails the old handlers are already gone.
        virtual NativeBool ModifyClickableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool appendOrReset, StrZeroTrmt clickMessageCode, intptr_t clickContextPtr) = 0;
        // Two neighbouring flags of the same type: interactable first, simpleGrey second.
        virtual NativeBool ModifySelectableInteractable(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool interactable, NativeBool simpleGrey) = 0;
        // The on or off state is not among these settings; it goes through ModifySwitchableValue.
        virtual NativeBool ModifyToggleBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<int32_t> toggleTransition) = 0;
        // Both handles are plain inputs rather than optional ones. To replace one, get the other
        // from FetchToggleGeneral and pass it back.
        virtual NativeBool ModifyToggleBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt checkedObjectHandle, StrZeroTrmt uncheckedObjectHandle, NativeBool forceRefresh) = 0;
        virtual NativeBool ModifyToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, NativeBool allowSwitchOff) = 0;
        // Called on the toggle, with the group as argument; ModifyToggleGroup is called on the
        // group itself.
        virtual NativeBool ModifyToggleMutual(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt groupObjectHandle) = 0;
        virtual NativeBool ModifySwitchableValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool isOnOff) = 0;
        // Follows the append-or-reset rule described at ModifyClickableMessage, for the value
        // change event.
        virtual NativeBool ModifySwitchableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool appendOrReset, StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) = 0;
        // The current value is not an input, so changing the range and the value takes two calls,
        // the second being ModifyScrollableValue. minValue is applied before maxValue, as for all
        // optional inputs.
        virtual NativeBool ModifySliderBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> minValue, TypeFetcher<float> maxValue,
            TypeFetcher<NativeBool> isWholeNumbers, TypeFetcher<int32_t> directionMode) = 0;
        // The fill node comes first and the handle node second; both have the same type.
        virtual NativeBool ModifySliderBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt fillObjectHandle, StrZeroTrmt handleObjectHandle, NativeBool forceRefresh) = 0;
        // numberOfSteps and directionMode are both pointers to int32_t, so the compiler does not
        // catch a swap.
        virtual NativeBool ModifyScrollbarBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> handleSizeRate, TypeFetcher<int32_t> directionMode,
            TypeFetcher<int32_t> numberOfSteps) = 0;
        virtual NativeBool ModifyScrollbarBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt handleObjectHandle, NativeBool forceRefresh) = 0;
        // A single float; a scroll view needs one value per axis and has ModifyScrollRectValue for
        // that.
        virtual NativeBool ModifyScrollableValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            float value) = 0;
        virtual NativeBool ModifyScrollableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool appendOrReset, StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) = 0;
        // movementType is read through a pointer to a 32-bit value. Code that prepared the 16-bit
        // argument of CreateImageScrollRect must widen it first, or the read would go past its
        // storage.
        virtual NativeBool ModifyScrollRectBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<int32_t> movementType, TypeFetcher<NativeBool> horizontal,
            TypeFetcher<NativeBool> vertical, TypeFetcher<float> elasticity, TypeFetcher<float> inertiaKeep,
            TypeFetcher<float> scrollSensitivity) = 0;
        // Everything is replaced in one call: both nodes, both bars, and their visibility and
        // spacing. horizontalBarHandle and verticalBarHandle are handles of nodes, not the handle
        // sprites that the create call takes under similar names.
        virtual NativeBool ModifyScrollRectBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt contentObjectHandle, StrZeroTrmt viewportObjectHandle, int32_t horizontalBarVisibility,
            StrZeroTrmt horizontalBarHandle, float horizontalBarSpacing, int32_t verticalBarVisibility,
            StrZeroTrmt verticalBarHandle, float verticalBarSpacing, NativeBool forceRefresh) = 0;
        virtual NativeBool ModifyScrollRectValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            FloatPoint2D value) = 0;
        // Two events are bound together. With appendOrReset false the handlers of both axes are
        // cleared before either message is appended, then x is bound and then y. The answer is
        // true only when both appends succeed, so false can still leave one of them bound.
        virtual NativeBool ModifyScrollRectMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool appendOrReset, StrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr,
            StrZeroTrmt yValueChangeMessageCode, intptr_t yValueChangeContextPtr) = 0;
        // Text and read-only state have their own entries, so these settings can change without
        // touching what the user typed. caretUseCustomColor is applied before customCaretColor,
        // and giving one does not imply the other.
        virtual NativeBool ModifyInputFieldBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<int32_t> characterLimit, TypeFetcher<int32_t> lineType,
            TypeFetcher<int32_t> inputType, TypeFetcher<int32_t> keyboardType,
            TypeFetcher<int32_t> characterValidation, TypeFetcher<float> caretBlinkRate,
            TypeFetcher<int32_t> caretWidth, TypeFetcher<NativeBool> caretUseCustomColor,
            TypeFetcher<uint32_t> customCaretColor, TypeFetcher<uint32_t> selectionColor,
            TypeFetcher<NativeBool> shouldHideMobileInput) = 0;
        virtual NativeBool ModifyInputFieldContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt text) = 0;
        // Links the field to the two nodes that show its text and placeholder, in the order
        // FetchInputFieldGeneral reports them.
        virtual NativeBool ModifyInputFieldBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            StrZeroTrmt textShowObjectHandle, StrZeroTrmt placeHolderObjectHandle) = 0;
        // The pair rule of ModifyScrollRectMessage applies, with text change as the first event
        // and end of editing as the second. A reset therefore clears both events even when the
        // caller wants to replace one.
        virtual NativeBool ModifyInputFieldMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool appendOrReset, StrZeroTrmt textChangeMessageCode, intptr_t textChangeContextPtr,
            StrZeroTrmt endEditMessageCode, intptr_t endEditContextPtr) = 0;
        virtual NativeBool ModifyInputableReadOnly(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool isReadOnly) = 0;
        // Spacing is one float because the children lie along a single axis. Padding and alignment
        // go through ModifyLayoutGroupCommon.
        virtual NativeBool ModifyAxisLayoutGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> spacing, TypeFetcher<int32_t> layoutAxis,
            TypeFetcher<NativeBool> forceExpandWidth, TypeFetcher<NativeBool> forceExpandHeight) = 0;
        // Has no autoGenerate. The inputs are the padding and alignment that axis and grid groups
        // have in common, in the order left, bottom, right, top.
        virtual NativeBool ModifyLayoutGroupCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeFetcher<float> paddingLeft, TypeFetcher<float> paddingBottom, TypeFetcher<float> paddingRight,
            TypeFetcher<float> paddingTop, TypeFetcher<int32_t> childAlignment) = 0;
        // constraint is applied before constraintCount, so a call giving both has the new
        // constraint in place when the count is set.
        virtual NativeBool ModifyGridLayoutGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<FloatPoint2D> cellSize, TypeFetcher<FloatPoint2D> cellSpacing,
            TypeFetcher<int32_t> startCorner, TypeFetcher<int32_t> startAxis, TypeFetcher<int32_t> constraint,
            TypeFetcher<int32_t> constraintCount) = 0;
        // Changes no setting; the two flags name the directions to refresh, horizontal first.
        virtual NativeBool ModifyLayoutGroupRefreshNow(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool refreshHorizontal, NativeBool refreshVertical) = 0;
        // Each size can be given alone. The pairs run width before height, and disableLayout is
        // applied last, after any sizes given in the same call.
        virtual NativeBool ModifyLayoutElementBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<float> minWidth, TypeFetcher<float> minHeight,
            TypeFetcher<float> preferredWidth, TypeFetcher<float> preferredHeight, TypeFetcher<float> flexibleWidth,
            TypeFetcher<float> flexibleHeight, TypeFetcher<NativeBool> disableLayout) = 0;
        // Takes a pattern for each direction instead of sizes, and both are required.
        virtual NativeBool ModifyLayoutElementFitSize(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            int32_t patternHorizontal, int32_t patternVertical) = 0;
        virtual NativeBool ModifyContentSizeFitterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            NativeBool autoGenerate, TypeFetcher<int32_t> horizontalFit, TypeFetcher<int32_t> verticalFit) = 0;
    };

    // Shared with the create and detail families, so a name added here must not occur in either of
    // them.
    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectModify> s_implement;

    static std::span<const Entry> entries() {
        // Forty-eight entries, slots 0 to 47. The ranges in the list at the head of the file
        // depend on this order: ModifyButtonBasic must stay at 17 and ModifyAxisLayoutGroupBasic
        // at 41 for them to hold.
        static const Entry table[] = {
            NH_ENTRY(ModifyRectSize),
            NH_ENTRY(ModifyRectPivot),
            NH_ENTRY(ModifyRectAnchor),
            NH_ENTRY(ModifyCanvasBasic),
            NH_ENTRY(ModifyCanvasBinding),
            NH_ENTRY(ModifyGraphicRaycasterBasic),
            NH_ENTRY(ModifyCanvasScalerBasic),
            NH_ENTRY(ModifyCanvasGroupBasic),
            NH_ENTRY(ModifyImageBasic),
            NH_ENTRY(ModifyImageFillAmount),
            NH_ENTRY(ModifyTextBasic),
            NH_ENTRY(ModifyTextArrangement),
            NH_ENTRY(ModifyTextContent),
            NH_ENTRY(ModifyGraphicMaterial),
            NH_ENTRY(ModifyGraphicColor),
            NH_ENTRY(ModifyGraphicCrossColor),
            NH_ENTRY(ModifyGraphicRaycastSwitch),
            NH_ENTRY(ModifyButtonBasic),
            NH_ENTRY(ModifyClickableMessage),
            NH_ENTRY(ModifySelectableInteractable),
            NH_ENTRY(ModifyToggleBasic),
            NH_ENTRY(ModifyToggleBinding),
            NH_ENTRY(ModifyToggleGroup),
            NH_ENTRY(ModifyToggleMutual),
            NH_ENTRY(ModifySwitchableValue),
            NH_ENTRY(ModifySwitchableMessage),
            NH_ENTRY(ModifySliderBasic),
            NH_ENTRY(ModifySliderBinding),
            NH_ENTRY(ModifyScrollbarBasic),
            NH_ENTRY(ModifyScrollbarBinding),
            NH_ENTRY(ModifyScrollableValue),
            NH_ENTRY(ModifyScrollableMessage),
            NH_ENTRY(ModifyScrollRectBasic),
            NH_ENTRY(ModifyScrollRectBinding),
            NH_ENTRY(ModifyScrollRectValue),
            NH_ENTRY(ModifyScrollRectMessage),
            NH_ENTRY(ModifyInputFieldBasic),
            NH_ENTRY(ModifyInputFieldContent),
            NH_ENTRY(ModifyInputFieldBinding),
            NH_ENTRY(ModifyInputFieldMessage),
            NH_ENTRY(ModifyInputableReadOnly),
            NH_ENTRY(ModifyAxisLayoutGroupBasic),
            NH_ENTRY(ModifyLayoutGroupCommon),
            NH_ENTRY(ModifyGridLayoutGroupBasic),
            NH_ENTRY(ModifyLayoutGroupRefreshNow),
            NH_ENTRY(ModifyLayoutElementBasic),
            NH_ENTRY(ModifyLayoutElementFitSize),
            NH_ENTRY(ModifyContentSizeFitterBasic),
        };
        // Returns a view of the static array, so callers must not expect a copy of their own.
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_modify.h"
