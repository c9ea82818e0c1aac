#pragma once

// NativeImplement::ObjectsInvoke::InterfaceObjectFetch: the one stateless object behind the
// node and widget queries. Each query begins with a locator (objects/objects_invoke.h) of one of
// three kinds:
//   exact   FindObjectByGrope: the named part only, never the node in its place
//   soft    slots 1-6 and 8: a key that finds nothing leaves "Widget Not Found {0}:{1}" in the
//           last-error slot and the query answers its empty result (slot 8 still answers true)
//   strict  slots 7 and 9-11: a key that finds nothing raises the silent failure
//           "can not find pattern of {0}", reported by the entry point, which answers false
// Every node a query reports gets its handle on the spot (NvObjectIndex::ensureHandleCode). The
// out-values go through one NativeUtility::ValueRefBindCollector per call: all are written
// together on success, none on false.
//
// The widget queries (the canvas detail family) are added to this class beside these, each
// group of operations in its own source file. FetchNodeTransform, which a module calls every
// frame, is inline at the end of this header, so that its entry point, which sees this header,
// inlines it.

#include "entry/nodes/common_object_detail.h"
#include "entry/widgets/canvas_object_detail.h"

namespace NativeImplement::ObjectsInvoke {

class InterfaceObjectFetch final : public InterfaceRegister::ExpCommonObjectDetail::Implement,
                                   public InterfaceRegister::ExpCanvasObjectDetail::Implement,
                                   public InterfaceRegister::BoundaryTypes {
public:
    // Common detail family (entry/nodes/interface_object_fetch_nodes.cpp).

    StrBuff FindObjectByGrope(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) override;
    // From the node up, the first node with a handle record whose status is not Affiliated (nodes
    // without a record passed over); else the topmost ancestor.
    StrBuff GetObjectAffiliatedTrunk(StrZeroTrmt keyStr, int32_t keyMatch) override;
    // Zero at once for a null or empty name. The located node must be a Trunk; its affiliated
    // descendants are searched pre-order for the exact name, the node itself never a candidate.
    StrBuff FindObjectInNameOfPrefab(StrZeroTrmt prefabStr, int32_t prefabMatch, StrZeroTrmt objectName) override;
    StrBuff GetNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) override;
    // An empty key with Self: the active scene's roots less those carrying a manager behaviour.
    StrBuff GetNodeChildren(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) override;
    // Short class names in component order, repeats kept.
    StrBuff GetNodeComponentTypes(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) override;
    StrBuff FetchMainCamera() override;
    NativeBool FetchNodeBaseStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   TypeRef<StrBuff> objectNameOut, TypeRef<NativeBool> isSelfActiveOut,
                                   TypeRef<NativeBool> isSelfAndParentsActiveOut, TypeRef<int32_t> siblingIndexOut,
                                   TypeRef<NativeBool> isStaticOut, TypeRef<int32_t> layerOut,
                                   TypeRef<StrBuff> tagOut) override;
    // Always true; the point goes through whichever of the two nodes were found.
    NativeBool FetchNodePositionTransformed(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            FloatVector3D localPosition, StrZeroTrmt referkeyStr,
                                            int32_t referkeyMatch, int32_t referGropePattern,
                                            TypeRef<FloatVector3D> positionOut) override;
    NativeBool FetchNodeTransform(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  TypeRef<FloatVector3D> positionOut, NativeBool positionIsGlobal,
                                  TypeRef<FloatVector3D> rotationOut, NativeBool rotationIsGlobal,
                                  TypeRef<FloatVector3D> scaleOut, NativeBool scaleIsGlobal) override;
    // False, with no text and no report, for a node without the component.
    NativeBool FetchSpriteRendererGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          TypeRef<StrBuff> assetSpriteOut, TypeRef<uint32_t> color32Out,
                                          TypeRef<int32_t> orderInLayerOut, TypeRef<NativeBool> isFlipXOut,
                                          TypeRef<NativeBool> isFlipYOut, TypeRef<int32_t> drawModeOut,
                                          TypeRef<FloatPoint2D> modeSizeOut, TypeRef<int32_t> tileModeOut,
                                          TypeRef<float> adaptiveModeThresholdOut,
                                          TypeRef<int32_t> maskInteractionOut,
                                          TypeRef<int32_t> spriteSortPointOut) override;
    NativeBool FetchAudioSourceGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       TypeRef<StrBuff> assetAudioOut, TypeRef<float> timePositionOut,
                                       TypeRef<NativeBool> isMuteOut, TypeRef<NativeBool> bypassEffectsOut,
                                       TypeRef<NativeBool> isLoopOut, TypeRef<float> volumeOut,
                                       TypeRef<float> pitchOut, TypeRef<StrBuff> assetMixerGroupOut,
                                       TypeRef<float> spatialBlendOut, TypeRef<float> dopplerLevelOut,
                                       TypeRef<float> spreadOut, TypeRef<int32_t> rolloffModeOut,
                                       TypeRef<float> minDistanceOut, TypeRef<float> maxDistanceOut,
                                       TypeRef<int32_t> priorityOut) override;

    // ---- Canvas detail family (entry/widgets/interface_object_fetch_canvas.cpp) ----
    // Every query locates its node strictly, then runs its readers (objects/native_widget_method.h)
    // in order on the node's component (looked up once; no reader changes the node's components);
    // a reader that fails (its last error names it) ends the query with false and nothing
    // written, also for the readers before it. On success every out-value is written together
    // (null slots skipped). Assets come back as their handles (issued when they have none; an
    // image without a material reports the UI layer's default material), nodes as the handles of
    // the nodes carrying the components (issued when they have none), none as StrBuff::Zero.
    // FetchAxisLayoutGroupGeneral answers false, with no
    // last error, for a node whose layout group is neither horizontal nor vertical.
    NativeBool FetchRectTransform(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<FloatPoint2D> localPositionOut, TypeRef<FloatPoint2D> sizeOut, TypeRef<FloatPoint2D> pivotOut,
        TypeRef<FloatPoint2D> anchorMinOut, TypeRef<FloatPoint2D> anchorMaxOut, TypeRef<FloatPoint2D> offsetMinOut,
        TypeRef<FloatPoint2D> offsetMaxOut) override;
    NativeBool FetchImageGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<StrBuff> assetSpriteOut, TypeRef<uint32_t> color32Out, TypeRef<StrBuff> assetMaterialOut,
        TypeRef<int32_t> imageTypeModeOut, TypeRef<NativeBool> preserveAspectOut,
        TypeRef<NativeBool> fillSliceCenterOut, TypeRef<int32_t> filledOriginPatternOut,
        TypeRef<float> filledAmountOut) override;
    NativeBool FetchTextGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<StrBuff> assetFontOut, TypeRef<int32_t> fontStyleOut, TypeRef<int32_t> fontSizeOut,
        TypeRef<StrBuff> textOut, TypeRef<uint32_t> color32Out, TypeRef<float> lineSpacingOut,
        TypeRef<int32_t> alignmentOut, TypeRef<int32_t> wrapModeOut, TypeRef<NativeBool> enableRichModeOut,
        TypeRef<int32_t> sizeFitShrinkOffsetOut) override;
    NativeBool FetchToggleGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<NativeBool> isOnOffOut, TypeRef<int32_t> toggleTransitionOut, TypeRef<StrBuff> checkedObjectHandleOut,
        TypeRef<StrBuff> uncheckedObjectHandleOut, TypeRef<StrBuff> groupObjectHandleOut) override;
    NativeBool FetchToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<NativeBool> allowSwitchOffOut, TypeRef<StrBuff> checkedObjectHandleOut) override;
    NativeBool FetchSliderGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<float> minValueOut, TypeRef<float> maxValueOut, TypeRef<NativeBool> isWholeNumbersOut,
        TypeRef<float> currentValueOut, TypeRef<int32_t> directionModeOut, TypeRef<StrBuff> fillObjectHandleOut,
        TypeRef<StrBuff> handleObjectHandleOut) override;
    NativeBool FetchScrollbarGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<float> handleSizeRateOut, TypeRef<float> currentValueOut, TypeRef<int32_t> directionModeOut,
        TypeRef<int32_t> numberOfStepsOut, TypeRef<StrBuff> handleObjectHandleOut) override;
    NativeBool FetchScrollRectGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<FloatPoint2D> currentValueOut, TypeRef<int32_t> movementTypeOut, TypeRef<NativeBool> horizontalOut,
        TypeRef<NativeBool> verticalOut, TypeRef<float> elasticityOut, TypeRef<float> inertiaKeepOut,
        TypeRef<float> scrollSensitivityOut, TypeRef<StrBuff> contentObjectHandleOut,
        TypeRef<StrBuff> viewportObjectHandleOut, TypeRef<int32_t> horizontalBarVisibilityOut,
        TypeRef<StrBuff> horizontalBarHandleOut, TypeRef<float> horizontalBarSpacingOut,
        TypeRef<int32_t> verticalBarVisibilityOut, TypeRef<StrBuff> verticalBarHandleOut,
        TypeRef<float> verticalBarSpacingOut) override;
    NativeBool FetchInputFieldGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<StrBuff> textOut, TypeRef<NativeBool> isReadOnlyOut, TypeRef<int32_t> characterLimitOut,
        TypeRef<int32_t> lineTypeOut, TypeRef<int32_t> inputTypeOut, TypeRef<int32_t> keyboardTypeOut,
        TypeRef<int32_t> characterValidationOut, TypeRef<float> caretBlinkRateOut, TypeRef<int32_t> caretWidthOut,
        TypeRef<NativeBool> caretUseCustomColorOut, TypeRef<uint32_t> customCaretColorOut,
        TypeRef<uint32_t> selectionColorOut, TypeRef<NativeBool> shouldHideMobileInputOut,
        TypeRef<StrBuff> textShowObjectHandleOut, TypeRef<StrBuff> placeHolderObjectHandleOut) override;
    NativeBool FetchAxisLayoutGroupGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<float> spacingOut, TypeRef<int32_t> layoutAxisOut, TypeRef<NativeBool> forceExpandWidthOut,
        TypeRef<NativeBool> forceExpandHeightOut) override;
    NativeBool FetchLayoutGroupCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<float> paddingLeftOut, TypeRef<float> paddingBottomOut, TypeRef<float> paddingRightOut,
        TypeRef<float> paddingTopOut, TypeRef<int32_t> childAlignmentOut) override;
    NativeBool FetchGridLayoutGroupGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<FloatPoint2D> cellSizeOut, TypeRef<FloatPoint2D> cellSpacingOut, TypeRef<int32_t> startCornerOut,
        TypeRef<int32_t> startAxisOut, TypeRef<int32_t> constraintOut, TypeRef<int32_t> constraintCountOut) override;
    NativeBool FetchLayoutElementGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<float> minWidthOut, TypeRef<float> minHeightOut, TypeRef<float> preferredWidthOut,
        TypeRef<float> preferredHeightOut, TypeRef<float> flexibleWidthOut, TypeRef<float> flexibleHeightOut,
        TypeRef<NativeBool> disableLayoutOut, TypeRef<int32_t> layoutPriorityOut) override;
    NativeBool FetchContentSizeFitterGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeRef<int32_t> horizontalFitOut, TypeRef<int32_t> verticalFitOut) override;
    // ---- end of the canvas detail family ----
};

} // namespace NativeImplement::ObjectsInvoke

#include "host/interface_register_utility.h"
#include "objects/native_widget_method.h"
#include "objects/objects_invoke.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector.h"

namespace NativeImplement::ObjectsInvoke {

namespace detail {
// The read through fetchWidgetTransformNative (world values, or a node that is gone), each record
// written directly (a null slot skipped).
[[gnu::noinline]] inline InterfaceRegister::NativeBool fetchNodeTransformRead(
    engine::Node& node, InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> positionOut,
    bool positionIsGlobal, InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> rotationOut,
    bool rotationIsGlobal, InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> scaleOut,
    bool scaleIsGlobal) {
    using InterfaceRegister::FloatVector3D;
    engine::Vector3 p, r, s;
    if (!NativeWidgetMethod::fetchWidgetTransformNative(&node, p, positionIsGlobal, r, rotationIsGlobal, s,
                                                        scaleIsGlobal))
        return false;
    InterfaceRegisterUtility::writePtr(positionOut, FloatVector3D::from(p));
    InterfaceRegisterUtility::writePtr(rotationOut, FloatVector3D::from(r));
    InterfaceRegisterUtility::writePtr(scaleOut, FloatVector3D::from(s));
    return true;
}

// The local values of a live node's transform, in place: reading them cannot fail.
[[gnu::always_inline]] inline InterfaceRegister::NativeBool fetchLocalTransform(
    const engine::Transform& t, InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> positionOut,
    InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> rotationOut,
    InterfaceRegister::TypeRef<InterfaceRegister::FloatVector3D> scaleOut) {
    using InterfaceRegister::FloatVector3D;
    InterfaceRegisterUtility::writePtr(positionOut, FloatVector3D::from(t.localPosition()));
    InterfaceRegisterUtility::writePtr(rotationOut, FloatVector3D::from(t.localEulerAngles()));
    InterfaceRegisterUtility::writePtr(scaleOut, FloatVector3D::from(t.localScale()));
    return true;
}
} // namespace detail

// The local values of a live node, the common read, in place (for the node itself by a plain
// handle, its transform from the handle table); any other read through fetchWidgetTransformNative.
[[gnu::always_inline]] inline InterfaceRegister::NativeBool InterfaceObjectFetch::FetchNodeTransform(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<FloatVector3D> positionOut,
    NativeBool positionIsGlobal, TypeRef<FloatVector3D> rotationOut, NativeBool rotationIsGlobal,
    TypeRef<FloatVector3D> scaleOut, NativeBool scaleIsGlobal) {
    const bool local = !positionIsGlobal && !rotationIsGlobal && !scaleIsGlobal;
    if (local)
        if (const engine::Transform* t = plainHandleTransform(keyStr, keyMatch, gropePattern))
            return detail::fetchLocalTransform(*t, positionOut, rotationOut, scaleOut);
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    if (!local || engine::Object::isMissing(&node))
        return detail::fetchNodeTransformRead(node, positionOut, bool(positionIsGlobal), rotationOut,
                                              bool(rotationIsGlobal), scaleOut, bool(scaleIsGlobal));
    return detail::fetchLocalTransform(node.transform(), positionOut, rotationOut, scaleOut);
}

} // namespace NativeImplement::ObjectsInvoke
