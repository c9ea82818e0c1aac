#pragma once

// The extended common modify family: changes of the program's own scene-side components on a
// located node, "NativeInterface.ObjectsInvoke." + name, in slot order; each begins with the
// locator keyStr, keyMatch, gropePattern (a node not found raises the silent failure "can not find
// pattern of {0}") and answers a boolean:
//    0 ModifyBehaviorEnable                 enabled flags of the node's components of a shortcut's
//                                           class (specifiedIndex: null for all behaviours among
//                                           them, else the index of one; read, never written)
//    1 ModifyNodeLinkableValueFloat         a linkable value written by its pattern
//    2 ModifyCameraBlurBasic                CameraBlur passes and spread
//    3 ModifySpriteFramingBasic             SpriteFramesForSprite speed, real-time flag, frames
//    4 ModifyFramedSpriterContent           the same, optional, on any frame player (never added)
//    5 ModifyFramedSpriterCourse            the same, all three written
//    6 ModifyFramedSpriterEntry             the frame list rebuilt, or appended to, frame by frame
//    7 ModifyObjectValueSynchronizerBasic   ObjectValueSynchronizer present
//    8 ...GlobeTransformBinding             links of another node's world position, rotation and
//                                           scale to this node's
//    9 ...ValueLinkPatternBinding           a link of another node's linkable value to this node's
//   10 ModifyModelRendererBasic             ModelRenderer and its model asset
//   11 ModifyModelerFlip                    the model host's flips
//   12 ModifyModelerAnimationState          the model asset's animator controller, a state played
//   13 ModifyFocusRailAppendExpection       a focus expectation added to the FocusRailSlider
//   14 ModifyFocusRailRemoveExpection       expectations of a tag removed
//   15 ModifyFocusRailSetSynchronizeTarget  a node following the rail
//   16 ModifyFocusRailRemoveSynchronizeTarget
//   17 ModifyTouchInputSeekerBasic          TouchInputSeeker present
//   18 ModifyTouchInputSeekerMessage        widget events 16 (press) and 17 (zoom) bound
//   19 ModifyAssetPathApplierBasic          AssetPathApplier kind and retry delay
//   20 ModifyAssetPathApplierPath           the bundle entry prefix + the path (empty: none)
//   21 ModifyDigitalShifterBasic            DigitalCalculateShifter factor mode, then value
//   22 ModifyDigitalShifterValue            its base value
//   23 ModifyDigitalShifterCastRule         its cast after (true) or before the factor
//   24 ModifyAxisInputSeekerBasic           AxisInputSeeker present
//   25 ModifyAxisInputSeekerMessage         widget events 19 (operating) and 20 (value) bound
// autoGenerate adds the component; a required component that stays missing raises the silent
// failure "can not get component {0}" ("can not get interface IModelController" for a model host).
// Optional inputs (TypeFetcher) apply one by one in parameter order; null leaves a setting as it is.
// Served by NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtendedCommonObjectModify : EntryFamily<ExpExtendedCommonObjectModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool ModifyBehaviorEnable(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                StrZeroTrmt shortcutType, NativeBool isEnabled,
                                                TypeRef<int32_t> specifiedIndex) = 0;
        virtual NativeBool ModifyNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch,
                                                        int32_t gropePattern, float expectValue,
                                                        int32_t valueLinkPattern) = 0;
        virtual NativeBool ModifyCameraBlurBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                 NativeBool autoGenerate, TypeFetcher<int32_t> iterations,
                                                 TypeFetcher<float> blurSpread) = 0;
        virtual NativeBool ModifySpriteFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                    int32_t gropePattern, NativeBool autoGenerate,
                                                    TypeFetcher<float> autoPlaySpeedScale,
                                                    TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                    TypeFetcher<StrZeroTrmt> spriteFrameHandle) = 0;
        virtual NativeBool ModifyFramedSpriterContent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern,
                                                      TypeFetcher<float> autoPlaySpeedScale,
                                                      TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                      TypeFetcher<StrZeroTrmt> spriteFrameHandle) = 0;
        virtual NativeBool ModifyFramedSpriterCourse(StrZeroTrmt keyStr, int32_t keyMatch,
                                                     int32_t gropePattern, float autoPlaySpeedScale,
                                                     NativeBool autoPlayUseRealtime,
                                                     StrZeroTrmt spriteFrameHandle) = 0;
        virtual NativeBool ModifyFramedSpriterEntry(StrZeroTrmt keyStr, int32_t keyMatch,
                                                    int32_t gropePattern, NativeBool appendOrReset,
                                                    float durationScale, StrZeroTrmt assetSprite) = 0;
        virtual NativeBool ModifyObjectValueSynchronizerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern,
                                                              NativeBool autoGenerate) = 0;
        virtual NativeBool
        ModifyObjectValueSynchronizerGlobeTransformBinding(StrZeroTrmt keyStr, int32_t keyMatch,
                                                           int32_t gropePattern, NativeBool appendOrReset,
                                                           StrZeroTrmt sourceHandle, NativeBool forPosition,
                                                           NativeBool forRotation, NativeBool forScale) = 0;
        virtual NativeBool ModifyObjectValueSynchronizerValueLinkPatternBinding(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset,
            StrZeroTrmt sourceHandle, int32_t valueLinkPattern) = 0;
        virtual NativeBool ModifyModelRendererBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                    int32_t gropePattern, NativeBool autoGenerate,
                                                    TypeFetcher<StrZeroTrmt> modelAssetHandle) = 0;
        virtual NativeBool ModifyModelerFlip(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             NativeBool isFlipX, NativeBool isFlipY) = 0;
        virtual NativeBool ModifyModelerAnimationState(StrZeroTrmt keyStr, int32_t keyMatch,
                                                       int32_t gropePattern, StrZeroTrmt stateName) = 0;
        virtual NativeBool ModifyFocusRailAppendExpection(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, int32_t priority,
            FloatPoint2D boundMainCenter, FloatPoint2D boundMainSize, StrZeroTrmt mainObjectHandle,
            FloatPoint2D boundOtherCenter, FloatPoint2D boundOtherSize, StrBuff otherObjectHandles,
            float depthRangeMax, float depthRangeMin, float speedScale, NativeBool attentionOutOfView,
            float lengthSec, int32_t matchTag) = 0;
        virtual NativeBool ModifyFocusRailRemoveExpection(StrZeroTrmt keyStr, int32_t keyMatch,
                                                          int32_t gropePattern, int32_t matchTag) = 0;
        virtual NativeBool ModifyFocusRailSetSynchronizeTarget(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern, FloatVector3D offsetBase,
                                                               StrZeroTrmt targetHandle,
                                                               FloatVector3D offsetScale,
                                                               StrZeroTrmt relativeHandle) = 0;
        virtual NativeBool ModifyFocusRailRemoveSynchronizeTarget(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                  int32_t gropePattern,
                                                                  StrZeroTrmt targetHandle) = 0;
        virtual NativeBool ModifyTouchInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                       int32_t gropePattern, NativeBool autoGenerate) = 0;
        virtual NativeBool ModifyTouchInputSeekerMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                         int32_t gropePattern, NativeBool appendOrReset,
                                                         StrZeroTrmt touchStatusMessageCode,
                                                         intptr_t touchStatusContextPtr,
                                                         StrZeroTrmt zoomMessageCode,
                                                         intptr_t zoomContextPtr) = 0;
        virtual NativeBool ModifyAssetPathApplierBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                       int32_t gropePattern, NativeBool autoGenerate,
                                                       TypeFetcher<int32_t> specifyType,
                                                       TypeFetcher<float> retryLength) = 0;
        virtual NativeBool ModifyAssetPathApplierPath(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern, StrZeroTrmt assetPath) = 0;
        virtual NativeBool ModifyDigitalShifterBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                     int32_t gropePattern, NativeBool autoGenerate,
                                                     TypeFetcher<int32_t> factorMode,
                                                     TypeFetcher<double> factorValue) = 0;
        virtual NativeBool ModifyDigitalShifterValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                     int32_t gropePattern, double baseValue) = 0;
        virtual NativeBool ModifyDigitalShifterCastRule(StrZeroTrmt keyStr, int32_t keyMatch,
                                                        int32_t gropePattern, NativeBool afterOrBeforeFactor,
                                                        double phase1Offset, double phase2Divider,
                                                        double phase3Modulo, double phase4Step,
                                                        double phase5Offset) = 0;
        virtual NativeBool ModifyAxisInputSeekerBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                      int32_t gropePattern, NativeBool autoGenerate) = 0;
        virtual NativeBool ModifyAxisInputSeekerMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                        int32_t gropePattern, NativeBool appendOrReset,
                                                        StrZeroTrmt operatingStatusMessageCode,
                                                        intptr_t operatingStatusContextPtr,
                                                        StrZeroTrmt valueMessageCode,
                                                        intptr_t valueContextPtr) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ModifyBehaviorEnable),
            NH_ENTRY(ModifyNodeLinkableValueFloat),
            NH_ENTRY(ModifyCameraBlurBasic),
            NH_ENTRY(ModifySpriteFramingBasic),
            NH_ENTRY(ModifyFramedSpriterContent),
            NH_ENTRY(ModifyFramedSpriterCourse),
            NH_ENTRY(ModifyFramedSpriterEntry),
            NH_ENTRY(ModifyObjectValueSynchronizerBasic),
            NH_ENTRY(ModifyObjectValueSynchronizerGlobeTransformBinding),
            NH_ENTRY(ModifyObjectValueSynchronizerValueLinkPatternBinding),
            NH_ENTRY(ModifyModelRendererBasic),
            NH_ENTRY(ModifyModelerFlip),
            NH_ENTRY(ModifyModelerAnimationState),
            NH_ENTRY(ModifyFocusRailAppendExpection),
            NH_ENTRY(ModifyFocusRailRemoveExpection),
            NH_ENTRY(ModifyFocusRailSetSynchronizeTarget),
            NH_ENTRY(ModifyFocusRailRemoveSynchronizeTarget),
            NH_ENTRY(ModifyTouchInputSeekerBasic),
            NH_ENTRY(ModifyTouchInputSeekerMessage),
            NH_ENTRY(ModifyAssetPathApplierBasic),
            NH_ENTRY(ModifyAssetPathApplierPath),
            NH_ENTRY(ModifyDigitalShifterBasic),
            NH_ENTRY(ModifyDigitalShifterValue),
            NH_ENTRY(ModifyDigitalShifterCastRule),
            NH_ENTRY(ModifyAxisInputSeekerBasic),
            NH_ENTRY(ModifyAxisInputSeekerMessage),
        };
        return table;
    }
};

} // namespace InterfaceRegister
