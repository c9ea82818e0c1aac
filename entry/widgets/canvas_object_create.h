#pragma once

// The canvas creation family: the entry points through which the native module builds UI
// widgets, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0 CreateRootCanvas            a root canvas with its "<Mount>" (MountTrunk)
//    1 CreateImageLable            an image under a parent
//    2 CreateTextLable             a text under a parent
//    3 CreateImageButton           a button with "<Text>" (MainText) and "<Mount>" (MountTrunk)
//    4 CreateMountToggle ... 10 CreateImageGridLayoutGroup (the other composite widgets)
// Slots 1 to 10 begin with the same nine parameters: parentStr, parentMatch, gropePattern,
// expectHandle, localPosition, name, reconcileMode, size, pivot. Every slot answers the new
// widget's handle in a host buffer, or StrBuff::Zero (the reason in the last-error slot, or
// reported by the entry point for a raised failure). Registered by the launcher in its row with
// the creation object (NativeImplement::ObjectsInvoke::InterfaceObjectCreate).

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
// The incomplete type is enough for s_implement, since a shared_ptr may be declared over one.
// Including the full definition up here instead would bring the implementation header in before
// Implement is declared.
class InterfaceObjectCreate;
}

namespace InterfaceRegister {

// The struct hands itself to its base as the template argument, so the base can reach the static
// members by name without a virtual call. The detail and modify families use the same names
// (group, s_implement, entries), so keep them in step. Nothing here needs an instance of the
// struct.
struct ExpCanvasObjectCreate : EntryFamily<ExpCanvasObjectCreate> {
    // Every operation is pure virtual, so a derived class can be instantiated once it overrides
    // all of them. The methods stand in the same order as the table in entries(); a new operation
    // needs a line in both places.
    class Implement {
    public:
        virtual ~Implement() = default;
        // A root has no parent, so the parent locator, local position and size are absent. This
        // moves the shared parameters: expectHandle, name and reconcileMode are first, second and
        // third here, but fourth, sixth and seventh in the other slots. An argument list copied
        // from another slot therefore does not fit.
        virtual StrBuff CreateRootCanvas(StrZeroTrmt expectHandle, StrZeroTrmt name, int32_t reconcileMode,
                                         FloatPoint2D resolution, NativeBool isOverlay, int32_t canvasScaleMode,
                                         FloatPoint2D pivot, int32_t sortingOrder) = 0;
        // The eight settings after pivot come back from FetchImageGeneral in this same order.
        // Later changes are split: ModifyImageBasic takes the first seven, ModifyImageFillAmount
        // takes filledAmount.
        virtual StrBuff CreateImageLable(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                         StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                         int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                         StrZeroTrmt assetSprite, uint32_t color32, StrZeroTrmt assetMaterial,
                                         int32_t imageTypeMode, NativeBool preserveAspect, NativeBool fillSliceCenter,
                                         int32_t filledOriginPattern, float filledAmount) = 0;
        // The ten settings after pivot match the out-values of FetchTextGeneral one for one. To
        // change them later, three entries share the work: ModifyTextBasic, ModifyTextArrangement
        // (alignment, wrapMode, sizeFitShrinkOffset) and ModifyTextContent. The run of int32_t
        // arguments gives no compile error when two of them are swapped.
        virtual StrBuff CreateTextLable(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                        StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                        int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                        StrZeroTrmt assetFont, int32_t fontStyle, int32_t fontSize, StrZeroTrmt text,
                                        uint32_t color32, float lineSpacing, int32_t alignment, int32_t wrapMode,
                                        NativeBool enableRichMode, int32_t sizeFitShrinkOffset) = 0;
        // The text part gets its anchors here but no content, font or size; those have to be set
        // on the text node by later calls. clickContextPtr is a bare integer, so passing it does
        // not keep alive whatever it points to.
        virtual StrBuff CreateImageButton(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                          StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                          int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                          NativeBool interactable, StrZeroTrmt assetSprite, uint32_t color32,
                                          int32_t imageTypeMode, FloatPoint2D textAnchorMin, FloatPoint2D textAnchorMax,
                                          StrZeroTrmt clickMessageCode, intptr_t clickContextPtr) = 0;
        // checkImageOffsetMin and checkImageSize are given once for two sprites, so the checked
        // and unchecked images cannot be given different rectangles in this call. The background
        // has its own offset and size.
        virtual StrBuff CreateMountToggle(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                          StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                          int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                          int32_t toggleTransition, NativeBool isOnOff, StrZeroTrmt backgroundSprite,
                                          FloatPoint2D backgroundOffsetMin, FloatPoint2D backgroundSize,
                                          StrZeroTrmt checkedSprite, StrZeroTrmt uncheckSprite,
                                          FloatPoint2D checkImageOffsetMin, FloatPoint2D checkImageSize,
                                          StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) = 0;
        // The range travels with the value: currentValue is given together with minValue, maxValue
        // and isWholeNumbers, unlike the scrollbar, which takes no range. The background has an
        // offset and a size, the slide area a size alone, and the fill and handle areas an offset
        // alone, so the FloatPoint2D arguments are easy to misplace.
        virtual StrBuff CreateMountSlider(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                          StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                          int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                          NativeBool interactable, float minValue, float maxValue,
                                          NativeBool isWholeNumbers, float currentValue, int32_t directionMode,
                                          StrZeroTrmt backgroundSprite, FloatPoint2D backgroundOffsetMin,
                                          FloatPoint2D backgroundSize, FloatPoint2D slideAreaSize,
                                          StrZeroTrmt defaultFillSprite, FloatPoint2D fillAreaOffset,
                                          StrZeroTrmt defaultHandleSprite, FloatPoint2D handleAreaOffset,
                                          StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) = 0;
        // There are no minValue and maxValue arguments here. handleSizeRate, currentValue,
        // directionMode and numberOfSteps are in the order in which FetchScrollbarGeneral gives
        // them back.
        virtual StrBuff CreateImageScrollbar(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                             StrZeroTrmt expectHandle, FloatVector3D localPosition, StrZeroTrmt name,
                                             int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
                                             float handleSizeRate, float currentValue, int32_t directionMode,
                                             int32_t numberOfSteps, StrZeroTrmt assetSprite, int32_t imageTypeMode,
                                             FloatPoint2D slideAreaOffset, FloatPoint2D slideAreaSize,
                                             StrZeroTrmt defaultHandleSprite, StrZeroTrmt valueChangeMessageCode,
                                             intptr_t valueChangeContextPtr) = 0;
        // movementType is 16 bits wide in this signature and 32 bits in ModifyScrollRectBasic and
        // FetchScrollRectGeneral, so a caller must declare this one with the narrower type. The
        // bars mirror each other except that the horizontal one takes a height and the vertical
        // one a width. The two axes report changes through separate message codes, each with its
        // own context.
        virtual StrBuff CreateImageScrollRect(
            StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern, StrZeroTrmt expectHandle,
            FloatVector3D localPosition, StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size, FloatPoint2D pivot,
            FloatPoint2D currentValue, int16_t movementType, NativeBool horizontal, NativeBool vertical,
            float elasticity, float inertiaKeep, float scrollSensitivity, StrZeroTrmt assetSprite, uint32_t color32,
            int32_t imageTypeMode, NativeBool maskByViewport, FloatPoint2D contentSize,
            StrZeroTrmt horizontalBarBackgroundSprite, StrZeroTrmt horizontalBarHandleSprite, float horizontalBarHeight,
            int32_t horizontalBarVisibility, float horizontalBarSpacing, StrZeroTrmt verticalBarBackgroundSprite,
            StrZeroTrmt verticalBarHandleSprite, float verticalBarWidth, int32_t verticalBarVisibility,
            float verticalBarSpacing, StrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr,
            StrZeroTrmt yValueChangeMessageCode, intptr_t yValueChangeContextPtr) = 0;
        // The thirteen settings from text to shouldHideMobileInput are those that
        // FetchInputFieldGeneral gives back, in the same order. Font, style, size, colour and
        // alignment then come twice, first for the typed text and then for the placeholder, whose
        // group starts with its content. lineType, inputType, keyboardType and characterValidation
        // are neighbouring int32_t values, so the compiler does not notice a swap.
        virtual StrBuff CreateImageInputField(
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
            intptr_t textChangeContextPtr, StrZeroTrmt endEditMessageCode, intptr_t endEditContextPtr) = 0;
        // One entry serves both directions, chosen by layoutAxis. Padding runs left, bottom,
        // right, top, so a caller used to another order must rearrange: 1, 2, 3, 4 means left 1,
        // bottom 2, right 3, top 4. Reading everything back takes FetchLayoutGroupCommon for
        // padding and childAlignment, and FetchAxisLayoutGroupGeneral for the rest.
        virtual StrBuff CreateImageAxisLayoutGroup(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                                   StrZeroTrmt expectHandle, FloatVector3D localPosition,
                                                   StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size,
                                                   FloatPoint2D pivot, StrZeroTrmt assetSprite, uint32_t color32,
                                                   int32_t imageTypeMode, float paddingLeft, float paddingBottom,
                                                   float paddingRight, float paddingTop, float spacing,
                                                   int32_t layoutAxis, int32_t childAlignment,
                                                   NativeBool forceExpandWidth, NativeBool forceExpandHeight) = 0;
        // Spacing is a FloatPoint2D here, where the axis group has a single float. The padding
        // order is the same as in the axis group.
        virtual StrBuff CreateImageGridLayoutGroup(StrZeroTrmt parentStr, int32_t parentMatch, int32_t gropePattern,
                                                   StrZeroTrmt expectHandle, FloatVector3D localPosition,
                                                   StrZeroTrmt name, int32_t reconcileMode, FloatPoint2D size,
                                                   FloatPoint2D pivot, StrZeroTrmt assetSprite, uint32_t color32,
                                                   int32_t imageTypeMode, float paddingLeft, float paddingBottom,
                                                   float paddingRight, float paddingTop, FloatPoint2D cellSize,
                                                   FloatPoint2D cellSpacing, int32_t childAlignment,
                                                   int32_t startCorner, int32_t startAxis, int32_t constraint,
                                                   int32_t constraintCount) = 0;
    };

    // The middle part of the public entry name. The detail and modify families use the same group,
    // so a name must be unique across the three; the prefixes Create, Fetch and Modify see to
    // that.
    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectCreate> s_implement;

    static std::span<const Entry> entries() {
        // The position in this array is the slot number. Inserting a line before
        // CreateMountSlider, for example, would move it from slot 5 to 6 and shift every later
        // slot, so a new entry that must not disturb the others goes at the end.
        static const Entry table[] = {
            NH_ENTRY(CreateRootCanvas),
            NH_ENTRY(CreateImageLable),
            NH_ENTRY(CreateTextLable),
            NH_ENTRY(CreateImageButton),
            NH_ENTRY(CreateMountToggle),
            NH_ENTRY(CreateMountSlider),
            NH_ENTRY(CreateImageScrollbar),
            NH_ENTRY(CreateImageScrollRect),
            NH_ENTRY(CreateImageInputField),
            NH_ENTRY(CreateImageAxisLayoutGroup),
            NH_ENTRY(CreateImageGridLayoutGroup),
        };
        // The span points at the array without copying it. That is valid because the table is
        // static and lives until the program ends; with a local array the result would dangle. The
        // length, 11, comes from the array type.
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_create.h"
