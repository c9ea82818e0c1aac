#pragma once

// NativeImplement::ObjectsInvoke::InterfaceObjectModify: the one stateless object behind the node
// and widget modify operations. Every operation locates its node strictly (a key that finds
// nothing raises the silent failure "can not find pattern of {0}", and the entry point answers
// false) and answers true once done.
//
// The host's protected nodes (the manager roots, the pointer-input root, an exiter; see
// objects/manager_nodes.h) are refused by the operations that would delete, deactivate, move or
// strip them: false, the refusal naming the node in the last-error slot, nothing changed.
//
// Each group of operations lives in its own source file; the hierarchy, activity, message and
// transform operations in entry/nodes/interface_object_modify_nodes.cpp, the node-component
// operations in entry/nodes/interface_object_modify_components.cpp, the widget operations in
// entry/widgets/interface_object_modify_canvas*.cpp. The by-handle paths a module calls every frame
// (ModifyNodePosition, ModifyGraphicColor) are inline at the end of this header, so that their
// entry points, which see this header, inline them.

#include "entry/nodes/common_object_modify.h"
#include "entry/widgets/canvas_object_modify.h"
#include "host/interface_register.h"

#include <cstdint>

namespace NativeImplement::ObjectsInvoke {

class InterfaceObjectModify final : public InterfaceRegister::ExpCommonObjectModify::Implement,
                              public InterfaceRegister::ExpCanvasObjectModify::Implement,
                              public InterfaceRegister::BoundaryTypes {
public:
    // Common modify family, slots 0 to 8.

    // The new parent is located softly first (an empty key with Self: the scene root; any other
    // miss the silent failure), then the node strictly; the node gets its handle before a move
    // under itself or a descendant is refused ("Attempt moving parent to child", false). An
    // Affiliated node that leaves its trunk becomes BrokenAffiliation (Trunk when it was a root).
    // A negative sibling index makes it the last sibling.
    NativeBool ModifyNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, StrZeroTrmt parentStr,
                                int32_t parentMatch, int32_t parentGropePattern,
                                NativeBool worldPositionStays, int32_t siblingIndex) override;
    NativeBool ModifyNodeSiblingIndex(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      int32_t siblingIndex) override;
    // Names emptied, then destroyed at the end of the frame; children from the last to the first.
    NativeBool ModifyNodeDelete(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                NativeBool deleteChildrenOnly) override;
    // Every component of that exact short class name; the transform and the host's own records
    // (handle index, part registry, event listener) are kept with a warning.
    NativeBool ModifyNodeRemoveComponent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         StrZeroTrmt componentCode) override;
    NativeBool ModifyNodeActiveStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool isSelfActive) override;
    // The buffer split at its 0 bytes is the one argument; sendOptions 1: no receiver required,
    // any other value: one required.
    NativeBool ModifyNodeSendMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     StrZeroTrmt functionName, StrBuff functionArguments,
                                     int32_t sendOptions) override;
    NativeBool ModifyNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  FloatVector3D position, NativeBool positionIsGlobal) override;
    NativeBool ModifyNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  FloatVector3D rotation, NativeBool rotationIsGlobal) override;
    // A global scale is turned local per axis by the parent's world scale; an axis where that is 0
    // keeps its local scale.
    NativeBool ModifyNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                               FloatVector3D scale, NativeBool scaleIsGlobal) override;

    // ---- Node components (interface_object_modify_components.cpp) ----
    // Sprite renderers, audio sources, constraints, animators, renderers, sorting groups and text
    // meshes of a node located strictly (keyStr, keyMatch, gropePattern; a miss raises the silent
    // failure "can not find pattern of {0}"). With autoGenerate the component is added when
    // missing; a component still missing puts "Object Has No Component: {0}" into the last-error
    // slot and raises the silent failure "can not get component {0}". A null optional input leaves
    // its setting; the given ones are applied one by one in the order of the parameters (text
    // meshes: font, colour, style, size, alignment, line spacing, rich text). A given text that is
    // itself null is a null handle; a handle that resolves to nothing empties its setting. Colours
    // are 0xRRGGBBAA; engine enumerations pass as given. True once node and component are found.
    NativeBool ModifySpriteRendererBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetSprite,
                                         TypeFetcher<uint32_t> color32,
                                         TypeFetcher<StrZeroTrmt> assetMaterial,
                                         TypeFetcher<int32_t> orderInLayer, TypeFetcher<NativeBool> isFlipX,
                                         TypeFetcher<NativeBool> isFlipY, TypeFetcher<int32_t> drawMode,
                                         TypeFetcher<FloatPoint2D> modeSize, TypeFetcher<int32_t> tileMode,
                                         TypeFetcher<float> adaptiveModeThreshold,
                                         TypeFetcher<int32_t> maskInteraction,
                                         TypeFetcher<int32_t> spriteSortPoint) override;
    // Play-on-wake goes off first, also when nothing else is given.
    NativeBool ModifyAudioSourceBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetAudio,
                                      TypeFetcher<float> timePosition,
                                      TypeFetcher<NativeBool> isLoop) override;
    // Play-on-wake goes off first.
    NativeBool ModifyAudioSourceBaseSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool isMute, NativeBool bypassEffects, float volume,
                                            float pitch) override;
    // Play-on-wake is left as it is; an unresolved mixer group routes to the default output.
    NativeBool ModifyAudioSourceAdvanceSetting(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               StrZeroTrmt assetMixerGroup, float spatialBlend,
                                               float dopplerLevel, float spread, int32_t rolloffMode,
                                               float minDistance, float maxDistance,
                                               int32_t priority) override;
    //   isPause isActive   action
    //   true    true       unpause (a stopped source stays stopped)
    //   true    false      pause
    //   false   true       play from the start
    //   false   false      stop
    NativeBool ModifyAudioSourcePlayActivity(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             NativeBool isPause, NativeBool isActive) override;
    // False for a clip that does not resolve.
    NativeBool ModifyAudioSourcePlayOneShot(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            StrZeroTrmt assetAudio, float volumeScale) override;
    // The constraint operations look for any engine constraint (engine::IConstraint) and fail
    // softly: false with "Object Has No Component: {0}" in the last-error slot, no report.
    NativeBool ModifyConstraintActive(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool constraintActive, NativeBool locked) override;
    // The node's own follow-a-source component (UnityExtendUtility::ITransformConstraintSource)
    // first: its source becomes the transform of the node registered under sourceHandle (none for
    // an unknown handle). Only without one, the engine constraint: an unknown handle leaves the
    // sources (append) or empties them (reset); a known one appends its transform with the weight
    // or makes it the only source. Handles are looked up in the handle table only, never as names.
    NativeBool ModifyConstraintSource(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool appendOrReset, StrZeroTrmt sourceHandle,
                                      float sourceWeight) override;
    NativeBool ModifyAnimatorBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetController,
                                   TypeFetcher<NativeBool> applyRootMotion, TypeFetcher<int32_t> updateMode,
                                   TypeFetcher<int32_t> cullingMode,
                                   TypeFetcher<NativeBool> keepStateOnDisable) override;
    // Names go to the animator as given (a null one as the empty name); the animator decides.
    NativeBool ModifyAnimatorSetTrigger(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        StrZeroTrmt triggerName, NativeBool setOrClear) override;
    NativeBool ModifyAnimatorSetValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      StrZeroTrmt keyName, int32_t value) override;
    // The given layer, else every layer from 0 up; at fixedTime seconds, else 0; the named state,
    // else the layer's current state (hash 0).
    NativeBool ModifyAnimatorPlayStateInFixedTime(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  TypeFetcher<StrZeroTrmt> stateName,
                                                  TypeFetcher<int32_t> stateLayer,
                                                  TypeFetcher<float> fixedTime) override;
    // A renderer of any kind, never added. The handle list replaces the whole material list (an
    // empty place for each handle that does not resolve); a list the reader refuses is a failure
    // with nothing after it applied.
    NativeBool ModifyRendererGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     TypeFetcher<ArrayBuff<StrZeroTrmt>> assetMaterials,
                                     TypeFetcher<int32_t> rendererPriority,
                                     TypeFetcher<int32_t> motionVectorGenerationMode,
                                     TypeFetcher<NativeBool> allowOcclusionWhenDynamic) override;
    NativeBool ModifySortingGroupOfRenderingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate,
                                                  TypeFetcher<StrZeroTrmt> sortingLayerName,
                                                  TypeFetcher<int32_t> sortingOrder) override;
    // Font through the font resolution (a miss keeps an "Arial" font, else the system "Arial" at
    // size 12); alignment: the column of a text anchor 0-8, centre outside; the text mesh's own
    // anchor stays.
    NativeBool ModifyTextMeshBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetFont,
                                   TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
                                   TypeFetcher<int32_t> alignment, TypeFetcher<uint32_t> color32,
                                   TypeFetcher<float> lineSpacing,
                                   TypeFetcher<NativeBool> enableRichMode) override;
    // A null text is the empty text.
    NativeBool ModifyTextMeshContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     StrZeroTrmt text, TypeFetcher<NativeBool> enableRichMode) override;
    // ---- end of node components ----

    // ---- Canvas modify family (entry/widgets/interface_object_modify_canvas*.cpp) ----
    // Every operation locates its node strictly and answers true once its settings are applied.
    // Components are taken strictly (added with autoGenerate; else the silent failure "can not get
    // component {0}", "Object Has No Component: {0}" as last error) or plainly (an adjuster given
    // none fails in full). Optional inputs are applied one by one in the order given here; nothing
    // is rolled back. Other nodes are named by node handle only; an unknown handle, or a node
    // without the component, clears the reference. Colours are 0xRRGGBBAA.
    //
    // Slots 0-2: the layout rectangle, added when missing. ModifyRectSize keeps the node's local
    // position (both anchors move to the parent's centre); a negative extent takes the graphic's
    // native size, else the current one.
    // Slots 3-16: canvases, raycasters, scalers, canvas groups, images, texts and graphics (a
    // graphic is the node's first UI graphic of any kind). Scaler: the ratio before the match mode
    // (MatchWidth and MatchHeight override it). Image: the type last. Text: the font (an unknown
    // one gives the default font), the colour, the style, the size (the best-fit range moved to
    // it), the line spacing, the rich-text flag. A null text gives no text; a material handle that
    // gives none restores the default material.
    // Slots 17-40: controls. simpleGrey has no effect. ModifyToggleGroup adds the group with
    // autoGenerate, then takes it plainly. ModifySwitchableValue and ModifyScrollableValue answer
    // false, quietly, when the first selectable is not a fitting control. ModifyInputFieldBasic
    // always derives the content type anew after the first five settings; ModifyInputFieldBinding
    // always refreshes the text display. The message operations answer false, quietly, for a node
    // without the control; with appendOrReset false they clear each event type first (x or text
    // change before y or end edit), then append every code (a null code only ensures the
    // listener).
    // Slots 41-47: layouts. ModifyAxisLayoutGroupBasic: with layoutAxis 0 or 1, a group of the
    // other axis is destroyed at once and, with autoGenerate, replaced by one of the given axis
    // that takes over its padding, child alignment, spacing and expand flags; any other axis
    // changes nothing and answers false; no group at the end answers false, quietly. Paddings are
    // truncated toward zero (NaN 0, out of range the nearest end). A new content size fitter fits
    // both axes to the preferred size.
    NativeBool ModifyRectSize(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, float width,
        float heigth) override;
    NativeBool ModifyRectPivot(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        FloatPoint2D pivot) override;
    NativeBool ModifyRectAnchor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatPoint2D anchorMin,
        FloatPoint2D anchorMax, FloatPoint2D offsetMin, FloatPoint2D offsetMax) override;
    NativeBool ModifyCanvasBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        TypeFetcher<int32_t> canvasRenderMode, TypeFetcher<NativeBool> pixelPerfect,
        TypeFetcher<NativeBool> overrideSorting, TypeFetcher<int32_t> sortingOrder,
        TypeFetcher<int32_t> targetDisplay) override;
    NativeBool ModifyCanvasBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt worldCameraHandle) override;
    NativeBool ModifyGraphicRaycasterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<NativeBool> ignoreReversedGraphics) override;
    NativeBool ModifyCanvasScalerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<float> referencePixelsPerUnit, TypeFetcher<int32_t> canvasScaleMatchMode,
        TypeFetcher<float> pixelScaleFactor, TypeFetcher<FloatPoint2D> resolution,
        TypeFetcher<float> matchWidthOrHeightRatio, TypeFetcher<int32_t> physicalUnit,
        TypeFetcher<float> fallbackScreenDPI, TypeFetcher<float> defaultSpriteDPI) override;
    NativeBool ModifyCanvasGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<float> alpha, TypeFetcher<NativeBool> interactable,
        TypeFetcher<NativeBool> blocksRaycasts, TypeFetcher<NativeBool> ignoreParentGroups) override;
    NativeBool ModifyImageBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        TypeFetcher<StrZeroTrmt> assetSprite, TypeFetcher<uint32_t> color32, TypeFetcher<StrZeroTrmt> assetMaterial,
        TypeFetcher<int32_t> imageTypeMode, TypeFetcher<NativeBool> preserveAspect,
        TypeFetcher<NativeBool> fillSliceCenter, TypeFetcher<int32_t> filledOriginPattern) override;
    NativeBool ModifyImageFillAmount(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        float filledAmount) override;
    NativeBool ModifyTextBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        TypeFetcher<StrZeroTrmt> assetFont, TypeFetcher<int32_t> fontStyle, TypeFetcher<int32_t> fontSize,
        TypeFetcher<uint32_t> color32, TypeFetcher<float> lineSpacing,
        TypeFetcher<NativeBool> enableRichMode) override;
    NativeBool ModifyTextArrangement(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, int32_t alignment,
        int32_t wrapMode, int32_t sizeFitShrinkOffset) override;
    NativeBool ModifyTextContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, StrZeroTrmt text,
        TypeFetcher<NativeBool> enableRichMode) override;
    NativeBool ModifyGraphicMaterial(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt assetMaterial) override;
    NativeBool ModifyGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, uint32_t color32,
        NativeBool useAlpha, NativeBool useRGB) override;
    NativeBool ModifyGraphicCrossColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        float sourceMultiplier, uint32_t color32, float durationTime, NativeBool useAlpha,
        NativeBool useRGB) override;
    NativeBool ModifyGraphicRaycastSwitch(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool raycastTarget) override;
    NativeBool ModifyButtonBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate) override;
    NativeBool ModifyClickableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool appendOrReset, StrZeroTrmt clickMessageCode, intptr_t clickContextPtr) override;
    NativeBool ModifySelectableInteractable(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool interactable, NativeBool simpleGrey) override;
    NativeBool ModifyToggleBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        TypeFetcher<int32_t> toggleTransition) override;
    NativeBool ModifyToggleBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt checkedObjectHandle, StrZeroTrmt uncheckedObjectHandle, NativeBool forceRefresh) override;
    NativeBool ModifyToggleGroup(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        NativeBool allowSwitchOff) override;
    NativeBool ModifyToggleMutual(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt groupObjectHandle) override;
    NativeBool ModifySwitchableValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool isOnOff) override;
    NativeBool ModifySwitchableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool appendOrReset, StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) override;
    NativeBool ModifySliderBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
        TypeFetcher<float> minValue, TypeFetcher<float> maxValue, TypeFetcher<NativeBool> isWholeNumbers,
        TypeFetcher<int32_t> directionMode) override;
    NativeBool ModifySliderBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt fillObjectHandle, StrZeroTrmt handleObjectHandle, NativeBool forceRefresh) override;
    NativeBool ModifyScrollbarBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<float> handleSizeRate, TypeFetcher<int32_t> directionMode,
        TypeFetcher<int32_t> numberOfSteps) override;
    NativeBool ModifyScrollbarBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt handleObjectHandle, NativeBool forceRefresh) override;
    NativeBool ModifyScrollableValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        float value) override;
    NativeBool ModifyScrollableMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool appendOrReset, StrZeroTrmt valueChangeMessageCode, intptr_t valueChangeContextPtr) override;
    NativeBool ModifyScrollRectBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<int32_t> movementType, TypeFetcher<NativeBool> horizontal,
        TypeFetcher<NativeBool> vertical, TypeFetcher<float> elasticity, TypeFetcher<float> inertiaKeep,
        TypeFetcher<float> scrollSensitivity) override;
    NativeBool ModifyScrollRectBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt contentObjectHandle, StrZeroTrmt viewportObjectHandle, int32_t horizontalBarVisibility,
        StrZeroTrmt horizontalBarHandle, float horizontalBarSpacing, int32_t verticalBarVisibility,
        StrZeroTrmt verticalBarHandle, float verticalBarSpacing, NativeBool forceRefresh) override;
    NativeBool ModifyScrollRectValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        FloatPoint2D value) override;
    NativeBool ModifyScrollRectMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool appendOrReset, StrZeroTrmt xValueChangeMessageCode, intptr_t xValueChangeContextPtr,
        StrZeroTrmt yValueChangeMessageCode, intptr_t yValueChangeContextPtr) override;
    NativeBool ModifyInputFieldBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<int32_t> characterLimit, TypeFetcher<int32_t> lineType,
        TypeFetcher<int32_t> inputType, TypeFetcher<int32_t> keyboardType, TypeFetcher<int32_t> characterValidation,
        TypeFetcher<float> caretBlinkRate, TypeFetcher<int32_t> caretWidth,
        TypeFetcher<NativeBool> caretUseCustomColor, TypeFetcher<uint32_t> customCaretColor,
        TypeFetcher<uint32_t> selectionColor, TypeFetcher<NativeBool> shouldHideMobileInput) override;
    NativeBool ModifyInputFieldContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt text) override;
    NativeBool ModifyInputFieldBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        StrZeroTrmt textShowObjectHandle, StrZeroTrmt placeHolderObjectHandle) override;
    NativeBool ModifyInputFieldMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool appendOrReset, StrZeroTrmt textChangeMessageCode, intptr_t textChangeContextPtr,
        StrZeroTrmt endEditMessageCode, intptr_t endEditContextPtr) override;
    NativeBool ModifyInputableReadOnly(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool isReadOnly) override;
    NativeBool ModifyAxisLayoutGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<float> spacing, TypeFetcher<int32_t> layoutAxis,
        TypeFetcher<NativeBool> forceExpandWidth, TypeFetcher<NativeBool> forceExpandHeight) override;
    NativeBool ModifyLayoutGroupCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        TypeFetcher<float> paddingLeft, TypeFetcher<float> paddingBottom, TypeFetcher<float> paddingRight,
        TypeFetcher<float> paddingTop, TypeFetcher<int32_t> childAlignment) override;
    NativeBool ModifyGridLayoutGroupBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<FloatPoint2D> cellSize, TypeFetcher<FloatPoint2D> cellSpacing,
        TypeFetcher<int32_t> startCorner, TypeFetcher<int32_t> startAxis, TypeFetcher<int32_t> constraint,
        TypeFetcher<int32_t> constraintCount) override;
    NativeBool ModifyLayoutGroupRefreshNow(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool refreshHorizontal, NativeBool refreshVertical) override;
    NativeBool ModifyLayoutElementBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<float> minWidth, TypeFetcher<float> minHeight,
        TypeFetcher<float> preferredWidth, TypeFetcher<float> preferredHeight, TypeFetcher<float> flexibleWidth,
        TypeFetcher<float> flexibleHeight, TypeFetcher<NativeBool> disableLayout) override;
    NativeBool ModifyLayoutElementFitSize(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        int32_t patternHorizontal, int32_t patternVertical) override;
    NativeBool ModifyContentSizeFitterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
        NativeBool autoGenerate, TypeFetcher<int32_t> horizontalFit, TypeFetcher<int32_t> verticalFit) override;
    // ---- end of the canvas modify family ----
};

} // namespace NativeImplement::ObjectsInvoke

#include "entry/widgets/widget_operation.h"
#include "objects/native_widget_method.h"
#include "objects/objects_invoke.h"
#include "platform/engine/graphic.h"
#include "platform/engine/transform.h"

namespace NativeImplement::ObjectsInvoke {

inline InterfaceRegister::NativeBool InterfaceObjectModify::ModifyNodePosition(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                               int32_t gropePattern,
                                                                               FloatVector3D position,
                                                                               NativeBool positionIsGlobal) {
    engine::Transform& t = locateTransform(keyStr, keyMatch, gropePattern);
    if (positionIsGlobal)
        t.setPosition(position.toVector3());
    else
        t.setLocalPosition(position.toVector3());
    return true;
}

inline InterfaceRegister::NativeBool InterfaceObjectModify::ModifyGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                               int32_t gropePattern, uint32_t color32,
                                                                               NativeBool useAlpha, NativeBool useRGB) {
    const engine::Color color = WidgetOperation::colorOf(color32);
    // The node itself by a plain handle: its first graphic from the handle table, alive.
    engine::Graphic* graphic = isPlainSelfLocator(keyStr, keyMatch, gropePattern)
                                   ? NvObjectIndex::findPlainHandleGraphic(keyStr.ptr)
                                   : nullptr;
    if (graphic == nullptr) {
        graphic = WidgetOperation::plain<engine::Graphic>(locate(keyStr, keyMatch, gropePattern));
        if (engine::Object::isMissing(graphic)) // raises the missing-object failure
            return NativeWidgetMethod::adjustForGraphicColor(graphic, color, useAlpha, useRGB);
    }
    graphic->setColor(NativeWidgetMethod::adjustedGraphicColor(graphic->color(), color, useAlpha, useRGB));
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
