/*
 * Declares one final class that answers six interface tables through virtual overrides. Apart from
 * the two custom grope methods, each call starts with a key string, a match mode and a grope
 * pattern that pick a node, and the remaining arguments act on that node or its components. Fetch
 * methods hand results back through TypeRef slots or a returned StrBuff, while Modify and Delta
 * methods take their input by value or wrapped in TypeFetcher. The class declares no data members,
 * so whatever one call leaves for the next lives outside this object, for example in the nodes and
 * their components.
 */
#pragma once

// NativeImplement::ObjectsInvoke::InterfaceExtendedObject: the one stateless object behind the
// extended and relative families (the launcher makes it once for rows 17 to 22). Each family's
// operations live in a .cpp of their own:
//   extended_global_object_functions.cpp   the custom grope table
//   extra_object_operate.cpp               relative changes of a located node
//   extended_common_object_detail.cpp      own-component queries (camera_capture.cpp: the picture)
//   extended_common_object_modify*.cpp     own-component changes on scene components
//   entry/widgets/interface_extended_object_canvas_detail.cpp   UI own-component queries
//   entry/widgets/interface_extended_object_canvas_modify.cpp   UI own-component changes
// Every relative operation first locates its node with throwOrPrepareObjectLocate (a node not
// found raises the silent failure "can not find pattern of {0}", reported by the entry point,
// which answers false). No range is checked: NaN and infinite offsets are stored as given.

#include "entry/nodes/extended_common_object_detail.h"
#include "entry/nodes/extended_common_object_modify.h"
#include "entry/nodes/extended_global_object_functions.h"
#include "entry/nodes/extra_object_operate.h"
#include "entry/widgets/extended_canvas_object_detail.h"
#include "entry/widgets/extended_canvas_object_modify.h"

namespace NativeImplement::ObjectsInvoke {

// Each Implement base is a subobject of its own with its own virtual table pointer. A pointer to
// this object must therefore be converted to the exact base a table expects; sending it through
// void* as the derived type and reading it back as another base would call through the wrong
// table. Since one instance serves all the families, a data member added here would be shared by
// every one of them.
class InterfaceExtendedObject final : public InterfaceRegister::ExpExtendedGlobalObjectFunctions::Implement,
                                      public InterfaceRegister::ExpExtraObjectOperate::Implement,
                                      public InterfaceRegister::ExpExtendedCommonObjectDetail::Implement,
                                      public InterfaceRegister::ExpExtendedCommonObjectModify::Implement,
                                      public InterfaceRegister::ExpExtendedCanvasObjectDetail::Implement,
                                      public InterfaceRegister::ExpExtendedCanvasObjectModify::Implement,
                                      public InterfaceRegister::BoundaryTypes {
public:
    // ExpExtendedGlobalObjectFunctions.
    NativeBool ClearWidgetCustomGropeKeys() override;
    // The pattern comes first and there is no match mode, unlike the locating triple of the other
    // methods: the key is recorded for a pattern here instead of being used to find a node.
    // ClearWidgetCustomGropeKeys takes no argument, so it cannot be aimed at a single pattern.
    NativeBool SetWidgetCustomGropeKey(int32_t gropePattern, StrZeroTrmt indexKey) override;

    // ExpExtraObjectOperate.
    NativeBool DeltaNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                 FloatVector3D positionOffset) override;
    // The change is relative, so a repeated call is not harmless: a caller that retries after a
    // true answer applies the offset a second time. Position, rotation and scale share one
    // signature, so the compiler does not notice when the wrong one of the three is called. The
    // offset has three components and is not a quaternion.
    NativeBool DeltaNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                 FloatVector3D rotationOffset) override;
    // A node that is not found ends the call before anything is changed, so after that failure the
    // same scale offset can be sent again without being applied twice.
    NativeBool DeltaNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                              FloatVector3D scaleOffset) override;
    // Because NaN is stored as given, one NaN offset sticks: adding any later number to NaN gives
    // NaN again. Getting back to a usable number takes an absolute write, such as
    // ModifyNodeLinkableValueFloat with the same valueLinkPattern.
    NativeBool DeltaNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           float valueOffset, int32_t valueLinkPattern) override;
    // colorOffset is unsigned, so a negative integer wraps modulo 2^32 on the way in: -1 arrives
    // as 4294967295, not as a small step down.
    NativeBool DeltaGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, uint32_t colorOffset,
                                 NativeBool recursion) override;
    // The controller's terminated flag, unprogressed time and loop count, written in that order
    // (a null slot is skipped); deltaTime goes to the controller as it is, negative included.
    NativeBool DeltaFramedSpriterProgress(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, float deltaTime,
                                          int32_t limitedLoopCount, int32_t terminalFrameIndexOfLastLoop,
                                          TypeRef<NativeBool> terminatedOut, TypeRef<float> unprogressedTimeOut,
                                          TypeRef<int32_t> loopedCountOut) override;
    // A zero tangent or axis, a tangent parallel to the axis, or any other input whose
    // orthonormalisation has a near-zero length leaves the rotation as it is (true).
    NativeBool NodeAxisXLookAtTangentWithProjectAxis(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     float tangentDirectionX, float tangentDirectionY,
                                                     float tangentDirectionZ, float originalRotateX,
                                                     float originalRotateY, float originalRotateZ, float ProjectAxisX,
                                                     float ProjectAxisY, float ProjectAxisZ) override;

    // ExpExtendedCommonObjectDetail.
    StrBuff FetchComponentList(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                               StrZeroTrmt shortcutType) override;
    // Takes the same selection arguments as FetchComponentList but keeps success and result apart:
    // the answer is the return value and the number goes to countOut. A count of zero can thus be
    // told from a failed call, which the list method, having only its buffer to return, has no
    // separate flag for.
    NativeBool FetchComponentCount(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                   StrZeroTrmt shortcutType, TypeRef<int32_t> countOut) override;
    // The buffer is the whole answer; as with FetchComponentList there is no NativeBool beside it.
    StrBuff FetchGroperIndexKeyList(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) override;
    // Reads in one call what the modify side splits in two: the asset handle is written by
    // ModifyModelRendererBasic and the two flips by ModifyModelerFlip. Restoring a state read here
    // therefore takes both calls.
    NativeBool FetchModelerCommon(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                  TypeRef<StrBuff> modelAssetHandleOut, TypeRef<NativeBool> isFlipXOut,
                                  TypeRef<NativeBool> isFlipYOut) override;
    // The region is a start and a size, not two corners, and both have the same type, so a far
    // corner passed as uvSize still compiles. On one axis, start 0.25 with size 0.5 ends at 0.75;
    // passing the intended end 0.75 as the size would reach 1.0.
    NativeBool FetchCameraBindingTextureAsFileContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern, FloatPoint2D uvStart,
                                                      FloatPoint2D uvSize, int32_t contentFormat,
                                                      TypeRef<StrBuff> contentDataOut) override;
    // Gives back the inputs of the shifter: the base value set by ModifyDigitalShifterValue and
    // the factor mode and value set by ModifyDigitalShifterBasic. The numbers given to
    // ModifyDigitalShifterCastRule have no slot here.
    NativeBool FetchDigitalShifterGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          TypeRef<double> baseValueOut, TypeRef<int32_t> factorModeOut,
                                          TypeRef<double> factorValueOut) override;
    // The computed number is read apart from its inputs, so a caller that needs both makes two
    // calls, and a modification between them can leave the pair inconsistent.
    NativeBool FetchDigitalShifterResult(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         TypeRef<double> resultOut) override;

    // ExpExtendedCommonObjectModify.
    NativeBool ModifyBehaviorEnable(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                    StrZeroTrmt shortcutType, NativeBool isEnabled,
                                    TypeRef<int32_t> specifiedIndex) override;
    // The absolute partner of DeltaNodeLinkableValueFloat, so repeating it with the same value
    // asks for the same end state. The value comes before the pattern, and C++ converts silently
    // between float and int32_t: with the two swapped, a value of 0.5 would be truncated to
    // pattern 0.
    NativeBool ModifyNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            float expectValue, int32_t valueLinkPattern) override;
    // Shows the shape that each Basic method here follows: autoGenerate comes by value, and the
    // settings, where there are any, follow as TypeFetcher instead of bare values. A new setting
    // belongs in that form too, and in the interface table as well, since override makes a
    // signature that differs from the base fail to compile.
    NativeBool ModifyCameraBlurBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     NativeBool autoGenerate, TypeFetcher<int32_t> iterations,
                                     TypeFetcher<float> blurSpread) override;
    // The three settings recur in the same order in the two methods below, so a change to their
    // order or types has to be made in all three and in ModifyImageFramingBasic.
    NativeBool ModifySpriteFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        NativeBool autoGenerate, TypeFetcher<float> autoPlaySpeedScale,
                                        TypeFetcher<NativeBool> autoPlayUseRealtime,
                                        TypeFetcher<StrZeroTrmt> spriteFrameHandle) override;
    // Has no autoGenerate argument, unlike ModifySpriteFramingBasic, so the caller has no way to
    // ask for generation through this call.
    NativeBool ModifyFramedSpriterContent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          TypeFetcher<float> autoPlaySpeedScale,
                                          TypeFetcher<NativeBool> autoPlayUseRealtime,
                                          TypeFetcher<StrZeroTrmt> spriteFrameHandle) override;
    // Takes the three settings of ModifyFramedSpriterContent as bare values, so a caller must
    // supply all of them even when it wants to change just one.
    NativeBool ModifyFramedSpriterCourse(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         float autoPlaySpeedScale, NativeBool autoPlayUseRealtime,
                                         StrZeroTrmt spriteFrameHandle) override;
    // Carries one sprite and one durationScale, so a sequence of several frames takes one call for
    // each frame.
    NativeBool ModifyFramedSpriterEntry(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        NativeBool appendOrReset, float durationScale,
                                        StrZeroTrmt assetSprite) override;
    // Has no settings besides autoGenerate; the sources are attached by the two binding methods
    // that follow.
    NativeBool ModifyObjectValueSynchronizerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate) override;
    // The source is named by a text handle, not a pointer. The three trailing flags are
    // independent, so one source can be bound for position while rotation and scale are left out,
    // and a different source can be given for those in another call.
    NativeBool
    ModifyObjectValueSynchronizerGlobeTransformBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                       int32_t gropePattern, NativeBool appendOrReset,
                                                       StrZeroTrmt sourceHandle, NativeBool forPosition,
                                                       NativeBool forRotation, NativeBool forScale) override;
    // One call binds one valueLinkPattern to one source, so linking two patterns takes two calls.
    // It differs from the transform binding above in its last arguments alone: a pattern number
    // stands where that one has three flags.
    NativeBool ModifyObjectValueSynchronizerValueLinkPatternBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                    int32_t gropePattern,
                                                                    NativeBool appendOrReset,
                                                                    StrZeroTrmt sourceHandle,
                                                                    int32_t valueLinkPattern) override;
    // The asset is given as a text handle, which FetchModelerCommon reports in its first slot;
    // that method also reports the flips, which are not accepted here.
    NativeBool ModifyModelRendererBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        NativeBool autoGenerate,
                                        TypeFetcher<StrZeroTrmt> modelAssetHandle) override;
    // Both flips are bare values, so neither can be left out. To change one, first read the other
    // with FetchModelerCommon: turning X on while Y is already flipped means passing true and
    // true, since true and false would also ask for Y to be turned back.
    NativeBool ModifyModelerFlip(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                 NativeBool isFlipX, NativeBool isFlipY) override;
    // The state is chosen by name, and FetchModelerCommon has no slot for it, so a caller that
    // needs to know the last requested state has to remember it.
    NativeBool ModifyModelerAnimationState(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           StrZeroTrmt stateName) override;
    // Each bound is a centre and a size, so on one axis a centre of 10 with a size of 4 spans 8 to
    // 12. depthRangeMax stands before depthRangeMin and both are float, so the usual min-then-max
    // order compiles and swaps them. otherObjectHandles is a StrBuff because it carries several
    // handles, where mainObjectHandle is a single string. matchTag is what
    // ModifyFocusRailRemoveExpection later asks for, so the caller has to keep it.
    NativeBool ModifyFocusRailAppendExpection(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              int32_t priority, FloatPoint2D boundMainCenter,
                                              FloatPoint2D boundMainSize, StrZeroTrmt mainObjectHandle,
                                              FloatPoint2D boundOtherCenter, FloatPoint2D boundOtherSize,
                                              StrBuff otherObjectHandles, float depthRangeMax,
                                              float depthRangeMin, float speedScale,
                                              NativeBool attentionOutOfView, float lengthSec,
                                              int32_t matchTag) override;
    // The tag is the sole selector, so entries appended with the same matchTag cannot be told
    // apart by this call. Give each entry its own tag if they are to be removed one by one.
    NativeBool ModifyFocusRailRemoveExpection(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              int32_t matchTag) override;
    // Vectors and handles alternate: offsetBase goes before targetHandle, offsetScale before
    // relativeHandle. Swapping the two vectors or the two strings still compiles.
    NativeBool ModifyFocusRailSetSynchronizeTarget(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   FloatVector3D offsetBase, StrZeroTrmt targetHandle,
                                                   FloatVector3D offsetScale,
                                                   StrZeroTrmt relativeHandle) override;
    // Selects by targetHandle, not by a tag as the expection removal does; the relative handle
    // given when the target was set plays no part in the request.
    NativeBool ModifyFocusRailRemoveSynchronizeTarget(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern,
                                                      StrZeroTrmt targetHandle) override;
    NativeBool ModifyTouchInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           NativeBool autoGenerate) override;
    // Two message code and context pairs in a row, each code directly followed by its own context.
    // The contexts are intptr_t: as wide as a pointer on the platform and without any ownership,
    // so this signature does nothing to keep alive what such a number may refer to.
    NativeBool ModifyTouchInputSeekerMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             NativeBool appendOrReset, StrZeroTrmt touchStatusMessageCode,
                                             intptr_t touchStatusContextPtr, StrZeroTrmt zoomMessageCode,
                                             intptr_t zoomContextPtr) override;
    // Covers the settings but not the path, which has a method of its own, so setting up an
    // applier completely takes both calls.
    NativeBool ModifyAssetPathApplierBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           NativeBool autoGenerate, TypeFetcher<int32_t> specifyType,
                                           TypeFetcher<float> retryLength) override;
    NativeBool ModifyAssetPathApplierPath(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          StrZeroTrmt assetPath) override;
    // The factor is set here and the base value in ModifyDigitalShifterValue, so the base can
    // change often without the factor being sent again.
    NativeBool ModifyDigitalShifterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         NativeBool autoGenerate, TypeFetcher<int32_t> factorMode,
                                         TypeFetcher<double> factorValue) override;
    // The double keeps whole numbers exact up to 9007199254740992 (2^53). Routing the value
    // through a float on the way would lose that above 16777216.
    NativeBool ModifyDigitalShifterValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         double baseValue) override;
    // afterOrBeforeFactor picks one side of the factor, so rules on both sides take two calls. The
    // five numbers are all double and go by position, so a swapped pair compiles; the numbers in
    // their names give the order in which they must be passed.
    NativeBool ModifyDigitalShifterCastRule(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool afterOrBeforeFactor, double phase1Offset,
                                            double phase2Divider, double phase3Modulo, double phase4Step,
                                            double phase5Offset) override;
    NativeBool ModifyAxisInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          NativeBool autoGenerate) override;
    // Laid out like ModifyTouchInputSeekerMessage, and the parameter types are the same, so codes
    // meant for one seeker are accepted by the other without a compile error.
    NativeBool ModifyAxisInputSeekerMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool appendOrReset, StrZeroTrmt operatingStatusMessageCode,
                                            intptr_t operatingStatusContextPtr, StrZeroTrmt valueMessageCode,
                                            intptr_t valueContextPtr) override;

    // ExpExtendedCanvasObjectDetail (interface_extended_object_canvas_detail.cpp).
    NativeBool FetchNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           TypeRef<float> expectValueOuput, int32_t valueLinkPattern) override;
    // The colour slot is unsigned. Read through a signed integer, a value with the top bit set
    // turns negative: 0xFF000000 is 4278190080 here but -16777216 as an int32_t. Size and colour
    // come in the same order as in ModifyShadowStrokeBasic.
    NativeBool FetchShadowStrokeGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        TypeRef<float> strokeSizeOut, TypeRef<uint32_t> strokeColor32Out) override;
    NativeBool FetchImageFramingGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        TypeRef<float> autoPlaySpeedScaleOut, TypeRef<NativeBool> autoPlayUseRealtimeOut,
                                        TypeRef<InterfaceRegister::StrBuff> spriteFrameHandleOutput) override;
    // displayMaxDelaySecOut is a float slot between double ones, so the storage behind it is 4
    // bytes, not 8; a caller that treats all the numbers as double would misread it. After
    // valueOut the slots keep the order of ModifyDigitalFormaterBasic.
    NativeBool FetchDigitalFormaterGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           TypeRef<double> valueOut, TypeRef<double> speedPerSecOut,
                                           TypeRef<NativeBool> speedUseRealtimeOut, TypeRef<double> inferiorBoundOut,
                                           TypeRef<double> superiorBoundOut, TypeRef<double> displayStepOut,
                                           TypeRef<float> displayMaxDelaySecOut,
                                           TypeRef<double> displayMinSpeedPerSecOut) override;
    // Mixes configuration with live state: the active mode and mount parent have setters in
    // ModifyDragDeliverBasic and ModifyDragDeliverBinding, while isHandlingOut and dragingMountOut
    // have no matching modify argument.
    NativeBool FetchDragDeliverGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       TypeRef<int32_t> activeModeOut,
                                       TypeRef<InterfaceRegister::StrBuff> dragMountParentHandleOut,
                                       TypeRef<NativeBool> isHandlingOut,
                                       TypeRef<InterfaceRegister::StrBuff> dragingMountOut) override;
    // The two positions are output slots as well, although their names lack the Out ending of the
    // others. None of the four values has a modify counterpart in this class.
    NativeBool FetchDragDeliverLastStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          TypeRef<InterfaceRegister::StrBuff> lastEnterObjectHandleOut,
                                          TypeRef<InterfaceRegister::StrBuff> lastPointerPressObjectHandleOut,
                                          TypeRef<FloatVector3D> lastBeginPosition,
                                          TypeRef<FloatVector3D> lastTouchPosition) override;
    // Of the two flags just triggerDeliverOnly can be written, through ModifyDragReceiverBasic;
    // isTargetEnteredOut has no setter here.
    NativeBool FetchDragReceiverGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        TypeRef<NativeBool> triggerDeliverOnlyOut,
                                        TypeRef<NativeBool> isTargetEnteredOut) override;
    NativeBool FetchDragReceiverLastStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           TypeRef<InterfaceRegister::StrBuff> lastDragObjectHandleOut) override;
    // holdLengthOut and loopPeriodOut follow the order of ModifyHoldTriggerBasic and are both
    // float, so a swap in the caller goes unnoticed by the compiler.
    NativeBool FetchHoldTriggerGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       TypeRef<NativeBool> isHandlingOut, TypeRef<float> holdLengthOut,
                                       TypeRef<float> loopPeriodOut) override;
    // Reports the colour and anchor mode but not the asset handle that ModifyModelGraphicBasic
    // accepts, so what is read here is not enough to rebuild the graphic.
    NativeBool FetchModelGraphicSpecial(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        TypeRef<uint32_t> textureColorOut, TypeRef<NativeBool> isAnchorModeOut) override;

    // ExpExtendedCanvasObjectModify (interface_extended_object_canvas_modify.cpp).
    NativeBool ModifyShadowStrokeBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       NativeBool autoGenerate, TypeFetcher<float> strokeSize,
                                       TypeFetcher<uint32_t> strokeColor32) override;
    // Has the same parameter types as ModifySpriteFramingBasic, so calling the scene version for a
    // UI node, or the reverse, compiles.
    NativeBool ModifyImageFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       NativeBool autoGenerate, TypeFetcher<float> autoPlaySpeedScale,
                                       TypeFetcher<NativeBool> autoPlayUseRealtime,
                                       TypeFetcher<StrZeroTrmt> spriteFrameHandle) override;
    // Leaves out the number itself, which goes through ModifyDigitalFormaterValue. The inferior
    // bound comes before the superior one, and displayMaxDelaySec is the one float among the
    // numeric settings.
    NativeBool ModifyDigitalFormaterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          NativeBool autoGenerate, TypeFetcher<double> speedPerSec,
                                          TypeFetcher<NativeBool> speedUseRealtime, TypeFetcher<double> inferiorBound,
                                          TypeFetcher<double> superiorBound, TypeFetcher<double> displayStep,
                                          TypeFetcher<float> displayMaxDelaySec,
                                          TypeFetcher<double> displayMinSpeedPerSec) override;
    // Needs nothing but the number and the delay flag, so a frequent update does not have to send
    // the bounds and speeds again.
    NativeBool ModifyDigitalFormaterValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, double value,
                                          NativeBool disableDelay) override;
    // The filter is half open: the lower bound belongs to the range and the upper does not. Rules
    // for 0 to 1000 and for 1000 to 1000000 therefore meet without overlap, and the value 1000
    // falls to the second alone. The five phase numbers have the order of
    // ModifyDigitalShifterCastRule.
    NativeBool ModifyDigitalFormaterDisplayRule(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                NativeBool appendOrReset, StrZeroTrmt textFormater, double phase1Offset,
                                                double phase2Divider, double phase3Modulo, double phase4Step,
                                                double phase5Offset, int32_t filterTargetPattern,
                                                double filterLowerBoundInclude, double filterUpperBoundExclude) override;
    NativeBool ModifyDigitalFormaterMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                            NativeBool appendOrReset, StrZeroTrmt displayChangeMessageCode,
                                            intptr_t displayChangeContextPtr, StrZeroTrmt boundReachMessageCode,
                                            intptr_t boundReachContextPtr) override;
    NativeBool ModifyDragDeliverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool autoGenerate, TypeFetcher<int32_t> activeMode) override;
    // Both handles are bare strings in one call, the mount parent first; swapping them compiles.
    NativeBool ModifyDragDeliverBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        StrZeroTrmt dragMountParentHandle, StrZeroTrmt autoMountObjectHandle) override;
    // Takes a prefab asset, where ModifyDragDeliverBinding takes the handle of an object, so the
    // two strings are not interchangeable.
    NativeBool ModifyDragDeliverAutoMountPrefab(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                StrZeroTrmt assetAutoMountPrefab) override;
    NativeBool ModifyDragDeliverMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        NativeBool appendOrReset, StrZeroTrmt dragStatusMessageCode,
                                        intptr_t dragStatusContextPtr, StrZeroTrmt dragMovedMessageCode,
                                        intptr_t dragMovedContextPtr) override;
    NativeBool ModifyDragReceiverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       NativeBool autoGenerate, TypeFetcher<NativeBool> triggerDeliverOnly) override;
    // The drop message pair comes before the pointer enter pair. Both have the same types, so
    // exchanged pairs deliver each code with the other's purpose and no compile error.
    NativeBool ModifyDragReceiverMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         NativeBool appendOrReset, StrZeroTrmt dropReceiveMessageCode,
                                         intptr_t dropReceiveContextPtr, StrZeroTrmt pointEnterStatusMessageCode,
                                         intptr_t pointEnterStatusContextPtr) override;
    NativeBool ModifyHoldTriggerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool autoGenerate, TypeFetcher<float> holdLength,
                                      TypeFetcher<float> loopPeriod) override;
    NativeBool ModifyHoldTriggerMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                        NativeBool appendOrReset, StrZeroTrmt holdActiveMessageCode,
                                        intptr_t holdActiveContextPtr, StrZeroTrmt countingStatusMessageCode,
                                        intptr_t countingStatusContextPtr) override;
    NativeBool ModifyModelGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                       NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> modelAssetHandle,
                                       TypeFetcher<uint32_t> textureColor, TypeFetcher<NativeBool> isAnchorMode) override;
    // The three counts share one wrapped type, so their position alone tells them apart.
    NativeBool ModifyMeshEraserBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     NativeBool autoGenerate, TypeFetcher<int32_t> displayMaxBlocks,
                                     TypeFetcher<int32_t> displayBlockStep,
                                     TypeFetcher<int32_t> skippedHeadCount) override;
    NativeBool ModifyPointsLocusImageBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           NativeBool autoGenerate, TypeFetcher<float> objectDistance,
                                           TypeFetcher<float> objectOffset, TypeFetcher<float> moveSpeed) override;
    // Seven floats in a row: three for the position, three for the forward direction and progress
    // last. One value missed near the front shifts the rest, though the count then no longer
    // matches and the call fails to compile.
    NativeBool ModifyPointsLocusAddLocusPoint(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                              NativeBool appendOrReset, float positionX, float positionY,
                                              float positionZ, float forwardX, float forwardY, float forwardZ,
                                              float progress) override;
    NativeBool ModifyPointsLocusTargetObject(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             StrZeroTrmt targetObject) override;
    // Two text handles and two packed colours share types: the sprite stands before the material,
    // and the fill colour before the border colour with borderThick between them.
    NativeBool ModifyPolygonGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetSprite,
                                         TypeFetcher<StrZeroTrmt> assetMaterial,
                                         TypeFetcher<InterfaceRegister::FloatPoint2D> radialPivot,
                                         TypeFetcher<uint32_t> color32, TypeFetcher<float> borderThick,
                                         TypeFetcher<uint32_t> borderColor32) override;
    // The angle is named in degrees, so a quarter turn is 90, not 1.5708.
    NativeBool ModifyPointsLocusAddPolarVector(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                               NativeBool appendOrReset, float radius, float degree) override;
    // Addresses one vector by index, where ModifyPointsLocusAddPolarVector takes none. Radius and
    // degree are wrapped in TypeFetcher here but bare there.
    NativeBool ModifyPointsLocusAdjustPolarVector(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  int32_t index, TypeFetcher<float> radius,
                                                  TypeFetcher<float> degree) override;
};

} // namespace NativeImplement::ObjectsInvoke
