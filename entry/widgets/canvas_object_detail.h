/*
 * Declares the calls that read a widget's settings and lists them for registration in slot order.
 * A caller locates the node, passes a reference for each value it wants, and looks at the
 * out-values only after a true answer. Reading is not free of effects: asking for an asset or a
 * node can issue a handle that did not exist before. The out-values mostly follow the parameter
 * order of the create and modify families, so a caller can read a set, alter one value and hand
 * the set back. As in the create family, the implementation header comes last to break the mutual
 * include.
 */
#pragma once

// The canvas detail family: the entry points through which the native module reads UI widgets
// back, "NativeInterface.ObjectsInvoke." + name, in slot order:
//    0     FetchRectTransform       local position, size, pivot, anchors and offsets
//    1-13  images, texts, toggles, toggle groups, sliders, scrollbars, scroll views, input
//          fields, layout groups, layout elements and content size fitters
// Every slot begins with the locator (keyStr, keyMatch, gropePattern); every other argument is an
// out-value (TypeRef, null: not wanted). A call writes all its out-values or none, and answers
// true when it wrote them. Assets come back as asset handles and nodes as node handles, issued
// when they have none. Registered by the launcher in its row with the fetch object
// (NativeImplement::ObjectsInvoke::InterfaceObjectFetch).

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {
class InterfaceObjectFetch;
}

namespace InterfaceRegister {

// All static, like its two sibling families. s_implement starts empty, so the fetch object has to
// be assigned before the entries have anything to work through.
struct ExpCanvasObjectDetail : EntryFamily<ExpCanvasObjectDetail> {
    class Implement {
    public:
        // Virtual so that an implementation deleted through a pointer to this interface is
        // destroyed as its full type.
        virtual ~Implement() = default;
        // localPosition is two-dimensional here although the create calls take three coordinates,
        // so the third one cannot be read back through this entry. The last four out-values are in
        // the order ModifyRectAnchor takes them, which suits a read, change and write back.
        virtual NativeBool FetchRectTransform(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<FloatPoint2D> localPositionOut, TypeRef<FloatPoint2D> sizeOut, TypeRef<FloatPoint2D> pivotOut,
            TypeRef<FloatPoint2D> anchorMinOut, TypeRef<FloatPoint2D> anchorMaxOut,
            TypeRef<FloatPoint2D> offsetMinOut, TypeRef<FloatPoint2D> offsetMaxOut) = 0;
        // assetSpriteOut and assetMaterialOut receive asset handles, not asset names.
        virtual NativeBool FetchImageGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<StrBuff> assetSpriteOut, TypeRef<uint32_t> color32Out, TypeRef<StrBuff> assetMaterialOut,
            TypeRef<int32_t> imageTypeModeOut, TypeRef<NativeBool> preserveAspectOut,
            TypeRef<NativeBool> fillSliceCenterOut, TypeRef<int32_t> filledOriginPatternOut,
            TypeRef<float> filledAmountOut) = 0;
        // Two out-values share the StrBuff type but differ in meaning: assetFontOut is an asset
        // handle, textOut is the content itself.
        virtual NativeBool FetchTextGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<StrBuff> assetFontOut, TypeRef<int32_t> fontStyleOut, TypeRef<int32_t> fontSizeOut,
            TypeRef<StrBuff> textOut, TypeRef<uint32_t> color32Out, TypeRef<float> lineSpacingOut,
            TypeRef<int32_t> alignmentOut, TypeRef<int32_t> wrapModeOut, TypeRef<NativeBool> enableRichModeOut,
            TypeRef<int32_t> sizeFitShrinkOffsetOut) = 0;
        // The first two handles can be passed to ModifyToggleBinding in the same order; the third
        // is the counterpart of the handle that ModifyToggleMutual takes.
        virtual NativeBool FetchToggleGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<NativeBool> isOnOffOut, TypeRef<int32_t> toggleTransitionOut,
            TypeRef<StrBuff> checkedObjectHandleOut, TypeRef<StrBuff> uncheckedObjectHandleOut,
            TypeRef<StrBuff> groupObjectHandleOut) = 0;
        // Addresses the group rather than a single toggle. allowSwitchOff is set through
        // ModifyToggleGroup, while the checked handle has no matching input there.
        virtual NativeBool FetchToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<NativeBool> allowSwitchOffOut, TypeRef<StrBuff> checkedObjectHandleOut) = 0;
        // In handleObjectHandleOut the first "handle" is the slider's movable part and the last
        // one is the node handle that identifies it. It pairs with fillObjectHandleOut as the
        // inputs of ModifySliderBinding.
        virtual NativeBool FetchSliderGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<float> minValueOut, TypeRef<float> maxValueOut, TypeRef<NativeBool> isWholeNumbersOut,
            TypeRef<float> currentValueOut, TypeRef<int32_t> directionModeOut, TypeRef<StrBuff> fillObjectHandleOut,
            TypeRef<StrBuff> handleObjectHandleOut) = 0;
        // currentValue sits between the settings here, but ModifyScrollbarBasic does not take it,
        // so the remaining three cannot be forwarded by position alone.
        virtual NativeBool FetchScrollbarGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<float> handleSizeRateOut, TypeRef<float> currentValueOut, TypeRef<int32_t> directionModeOut,
            TypeRef<int32_t> numberOfStepsOut, TypeRef<StrBuff> handleObjectHandleOut) = 0;
        // The eight out-values from contentObjectHandleOut on have the same order as the inputs of
        // ModifyScrollRectBinding. That entry takes them all at once, so reading them here first
        // is the way to change one and keep the other seven.
        virtual NativeBool FetchScrollRectGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<FloatPoint2D> currentValueOut, TypeRef<int32_t> movementTypeOut,
            TypeRef<NativeBool> horizontalOut, TypeRef<NativeBool> verticalOut, TypeRef<float> elasticityOut,
            TypeRef<float> inertiaKeepOut, TypeRef<float> scrollSensitivityOut,
            TypeRef<StrBuff> contentObjectHandleOut, TypeRef<StrBuff> viewportObjectHandleOut,
            TypeRef<int32_t> horizontalBarVisibilityOut, TypeRef<StrBuff> horizontalBarHandleOut,
            TypeRef<float> horizontalBarSpacingOut, TypeRef<int32_t> verticalBarVisibilityOut,
            TypeRef<StrBuff> verticalBarHandleOut, TypeRef<float> verticalBarSpacingOut) = 0;
        // The last two out-values are handles of the nodes that show the text and the placeholder.
        // Their fonts and colours are not reported here; they are read by locating those nodes
        // with FetchTextGeneral.
        virtual NativeBool FetchInputFieldGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<StrBuff> textOut, TypeRef<NativeBool> isReadOnlyOut, TypeRef<int32_t> characterLimitOut,
            TypeRef<int32_t> lineTypeOut, TypeRef<int32_t> inputTypeOut, TypeRef<int32_t> keyboardTypeOut,
            TypeRef<int32_t> characterValidationOut, TypeRef<float> caretBlinkRateOut, TypeRef<int32_t> caretWidthOut,
            TypeRef<NativeBool> caretUseCustomColorOut, TypeRef<uint32_t> customCaretColorOut,
            TypeRef<uint32_t> selectionColorOut, TypeRef<NativeBool> shouldHideMobileInputOut,
            TypeRef<StrBuff> textShowObjectHandleOut, TypeRef<StrBuff> placeHolderObjectHandleOut) = 0;
        // Padding and child alignment are missing on purpose of the split: FetchLayoutGroupCommon
        // reports them for axis and grid groups alike.
        virtual NativeBool FetchAxisLayoutGroupGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<float> spacingOut, TypeRef<int32_t> layoutAxisOut, TypeRef<NativeBool> forceExpandWidthOut,
            TypeRef<NativeBool> forceExpandHeightOut) = 0;
        virtual NativeBool FetchLayoutGroupCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<float> paddingLeftOut, TypeRef<float> paddingBottomOut, TypeRef<float> paddingRightOut,
            TypeRef<float> paddingTopOut, TypeRef<int32_t> childAlignmentOut) = 0;
        // constraint and constraintCount belong together, so a caller interested in the count
        // should ask for both.
        virtual NativeBool FetchGridLayoutGroupGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<FloatPoint2D> cellSizeOut, TypeRef<FloatPoint2D> cellSpacingOut, TypeRef<int32_t> startCornerOut,
            TypeRef<int32_t> startAxisOut, TypeRef<int32_t> constraintOut, TypeRef<int32_t> constraintCountOut) = 0;
        // layoutPriorityOut can be read but has no counterpart in ModifyLayoutElementBasic; the
        // other seven match its optional inputs in order.
        virtual NativeBool FetchLayoutElementGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<float> minWidthOut, TypeRef<float> minHeightOut, TypeRef<float> preferredWidthOut,
            TypeRef<float> preferredHeightOut, TypeRef<float> flexibleWidthOut, TypeRef<float> flexibleHeightOut,
            TypeRef<NativeBool> disableLayoutOut, TypeRef<int32_t> layoutPriorityOut) = 0;
        virtual NativeBool FetchContentSizeFitterGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
            TypeRef<int32_t> horizontalFitOut, TypeRef<int32_t> verticalFitOut) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    // The family's one implementation type, called directly by its entry points.
    static inline std::shared_ptr<NativeImplement::ObjectsInvoke::InterfaceObjectFetch> s_implement;

    static std::span<const Entry> entries() {
        // Fourteen entries, slots 0 to 13, in the order of the methods in Implement. Reordering
        // lines here renumbers the slots even though every method keeps its name.
        static const Entry table[] = {
            NH_ENTRY(FetchRectTransform),
            NH_ENTRY(FetchImageGeneral),
            NH_ENTRY(FetchTextGeneral),
            NH_ENTRY(FetchToggleGeneral),
            NH_ENTRY(FetchToggleGroup),
            NH_ENTRY(FetchSliderGeneral),
            NH_ENTRY(FetchScrollbarGeneral),
            NH_ENTRY(FetchScrollRectGeneral),
            NH_ENTRY(FetchInputFieldGeneral),
            NH_ENTRY(FetchAxisLayoutGroupGeneral),
            NH_ENTRY(FetchLayoutGroupCommon),
            NH_ENTRY(FetchGridLayoutGroupGeneral),
            NH_ENTRY(FetchLayoutElementGeneral),
            NH_ENTRY(FetchContentSizeFitterGeneral),
        };
        // The table is built on the first call and shared by later ones, so the returned span
        // stays valid for the rest of the program.
        return table;
    }
};

} // namespace InterfaceRegister

// The implementation type, complete wherever the table is (it includes this header first).
#include "entry/widgets/interface_object_fetch.h"
