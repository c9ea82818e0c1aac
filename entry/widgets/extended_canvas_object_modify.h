#pragma once

// The extended canvas modify family: setting up and driving the program's own UI components on a
// located node, "NativeInterface.ObjectsInvoke." + name, in slot order; each begins with the locator
// keyStr, keyMatch, gropePattern and answers a boolean.
//    0 ModifyShadowStrokeBasic             ShadowEffectForStroke     size, colour
//    1 ModifyImageFramingBasic             SpriteFramesForImage      speed scale, real time, frames
//    2 ModifyDigitalFormaterBasic          DigitalCountableFormater  speed, real time, bounds, display
//                                                                    step (phase 4 only), lag, catch-up
//    3 ModifyDigitalFormaterValue          (never added)             resetValue: clamped, bound event
//    4 ModifyDigitalFormaterDisplayRule    (never added)             one section appended or alone
//    5 ModifyDigitalFormaterMessage        (never added)             events 8 and 9
//    6 ModifyDragDeliverBasic              PointDragDeliver          active mode
//    7 ModifyDragDeliverBinding            (never added)             mount parent, auto-mount node
//    8 ModifyDragDeliverAutoMountPrefab    (never added)             auto-mount template
//    9 ModifyDragDeliverMessage            (never added)             events 10 and 11
//   10 ModifyDragReceiverBasic             PointDragReceiver         deliverer only
//   11 ModifyDragReceiverMessage           (never added)             events 12 and 13
//   12 ModifyHoldTriggerBasic              PointHoldTrigger          hold length, repeat period
//   13 ModifyHoldTriggerMessage            (never added)             events 14 and 15
//   14 ModifyModelGraphicBasic             ModelGraphic              asset; false without one, else
//                                                                    colour, anchor mode
//   15 ModifyMeshEraserBasic               MeshEraserForGraphic      blocks, block step, skipped head
//   16 ModifyPointsLocusImageBasic         LocusForGraphic           dot distance, offset, speed
//   17 ModifyPointsLocusAddLocusPoint      LocusForGraphic, soft     one key; true clears the keys first
//   18 ModifyPointsLocusTargetObject       LocusForGraphic, soft     target transform by handle
//   19 ModifyPolygonGraphicBasic           PolygonGraphic            sprite, material, pivot, colours,
//                                                                    border
//   20 ModifyPointsLocusAddPolarVector     PolygonGraphic, soft      one vertex; false resets to it
//   21 ModifyPointsLocusAdjustPolarVector  PolygonGraphic, soft      vertex at 0 <= index < count
// The Basic operations add their component when autoGenerate is true and apply each given optional
// input in parameter order. A component missing where it is required puts "Object Has No
// Component: {0}" into the last-error slot and raises the silent failure "can not get component
// {0}"; the soft lookups answer false with no text and never add. Node handles are looked up in
// the handle table only; one that names no node clears its setting. Served by
// NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtendedCanvasObjectModify : EntryFamily<ExpExtendedCanvasObjectModify> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool ModifyShadowStrokeBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   NativeBool autoGenerate, TypeFetcher<float> strokeSize,
                                                   TypeFetcher<uint32_t> strokeColor32) = 0;
        virtual NativeBool ModifyImageFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   NativeBool autoGenerate, TypeFetcher<float> autoPlaySpeedScale,
                                                   TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                   TypeFetcher<StrZeroTrmt> spriteFrameHandle) = 0;
        virtual NativeBool ModifyDigitalFormaterBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      NativeBool autoGenerate, TypeFetcher<double> speedPerSec,
                                                      TypeFetcher<NativeBool> speedUseRealtime,
                                                      TypeFetcher<double> inferiorBound,
                                                      TypeFetcher<double> superiorBound,
                                                      TypeFetcher<double> displayStep,
                                                      TypeFetcher<float> displayMaxDelaySec,
                                                      TypeFetcher<double> displayMinSpeedPerSec) = 0;
        virtual NativeBool ModifyDigitalFormaterValue(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      double value, NativeBool disableDelay) = 0;
        virtual NativeBool ModifyDigitalFormaterDisplayRule(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            NativeBool appendOrReset, StrZeroTrmt textFormater,
                                                            double phase1Offset, double phase2Divider,
                                                            double phase3Modulo, double phase4Step,
                                                            double phase5Offset, int32_t filterTargetPattern,
                                                            double filterLowerBoundInclude,
                                                            double filterUpperBoundExclude) = 0;
        virtual NativeBool ModifyDigitalFormaterMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                        NativeBool appendOrReset, StrZeroTrmt displayChangeMessageCode,
                                                        intptr_t displayChangeContextPtr,
                                                        StrZeroTrmt boundReachMessageCode,
                                                        intptr_t boundReachContextPtr) = 0;
        virtual NativeBool ModifyDragDeliverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate, TypeFetcher<int32_t> activeMode) = 0;
        virtual NativeBool ModifyDragDeliverBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    StrZeroTrmt dragMountParentHandle,
                                                    StrZeroTrmt autoMountObjectHandle) = 0;
        virtual NativeBool ModifyDragDeliverAutoMountPrefab(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            StrZeroTrmt assetAutoMountPrefab) = 0;
        virtual NativeBool ModifyDragDeliverMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    NativeBool appendOrReset, StrZeroTrmt dragStatusMessageCode,
                                                    intptr_t dragStatusContextPtr, StrZeroTrmt dragMovedMessageCode,
                                                    intptr_t dragMovedContextPtr) = 0;
        virtual NativeBool ModifyDragReceiverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   NativeBool autoGenerate,
                                                   TypeFetcher<NativeBool> triggerDeliverOnly) = 0;
        virtual NativeBool ModifyDragReceiverMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     NativeBool appendOrReset, StrZeroTrmt dropReceiveMessageCode,
                                                     intptr_t dropReceiveContextPtr,
                                                     StrZeroTrmt pointEnterStatusMessageCode,
                                                     intptr_t pointEnterStatusContextPtr) = 0;
        virtual NativeBool ModifyHoldTriggerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  NativeBool autoGenerate, TypeFetcher<float> holdLength,
                                                  TypeFetcher<float> loopPeriod) = 0;
        virtual NativeBool ModifyHoldTriggerMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    NativeBool appendOrReset, StrZeroTrmt holdActiveMessageCode,
                                                    intptr_t holdActiveContextPtr,
                                                    StrZeroTrmt countingStatusMessageCode,
                                                    intptr_t countingStatusContextPtr) = 0;
        virtual NativeBool ModifyModelGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> modelAssetHandle,
                                                   TypeFetcher<uint32_t> textureColor,
                                                   TypeFetcher<NativeBool> isAnchorMode) = 0;
        virtual NativeBool ModifyMeshEraserBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                 NativeBool autoGenerate, TypeFetcher<int32_t> displayMaxBlocks,
                                                 TypeFetcher<int32_t> displayBlockStep,
                                                 TypeFetcher<int32_t> skippedHeadCount) = 0;
        virtual NativeBool ModifyPointsLocusImageBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                       NativeBool autoGenerate, TypeFetcher<float> objectDistance,
                                                       TypeFetcher<float> objectOffset,
                                                       TypeFetcher<float> moveSpeed) = 0;
        virtual NativeBool ModifyPointsLocusAddLocusPoint(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                          NativeBool appendOrReset, float positionX, float positionY,
                                                          float positionZ, float forwardX, float forwardY,
                                                          float forwardZ, float progress) = 0;
        virtual NativeBool ModifyPointsLocusTargetObject(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                         StrZeroTrmt targetObject) = 0;
        virtual NativeBool ModifyPolygonGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     NativeBool autoGenerate, TypeFetcher<StrZeroTrmt> assetSprite,
                                                     TypeFetcher<StrZeroTrmt> assetMaterial,
                                                     TypeFetcher<FloatPoint2D> radialPivot,
                                                     TypeFetcher<uint32_t> color32, TypeFetcher<float> borderThick,
                                                     TypeFetcher<uint32_t> borderColor32) = 0;
        virtual NativeBool ModifyPointsLocusAddPolarVector(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                           NativeBool appendOrReset, float radius, float degree) = 0;
        virtual NativeBool ModifyPointsLocusAdjustPolarVector(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, int32_t index,
                                                              TypeFetcher<float> radius,
                                                              TypeFetcher<float> degree) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(ModifyShadowStrokeBasic),
            NH_ENTRY(ModifyImageFramingBasic),
            NH_ENTRY(ModifyDigitalFormaterBasic),
            NH_ENTRY(ModifyDigitalFormaterValue),
            NH_ENTRY(ModifyDigitalFormaterDisplayRule),
            NH_ENTRY(ModifyDigitalFormaterMessage),
            NH_ENTRY(ModifyDragDeliverBasic),
            NH_ENTRY(ModifyDragDeliverBinding),
            NH_ENTRY(ModifyDragDeliverAutoMountPrefab),
            NH_ENTRY(ModifyDragDeliverMessage),
            NH_ENTRY(ModifyDragReceiverBasic),
            NH_ENTRY(ModifyDragReceiverMessage),
            NH_ENTRY(ModifyHoldTriggerBasic),
            NH_ENTRY(ModifyHoldTriggerMessage),
            NH_ENTRY(ModifyModelGraphicBasic),
            NH_ENTRY(ModifyMeshEraserBasic),
            NH_ENTRY(ModifyPointsLocusImageBasic),
            NH_ENTRY(ModifyPointsLocusAddLocusPoint),
            NH_ENTRY(ModifyPointsLocusTargetObject),
            NH_ENTRY(ModifyPolygonGraphicBasic),
            NH_ENTRY(ModifyPointsLocusAddPolarVector),
            NH_ENTRY(ModifyPointsLocusAdjustPolarVector),
        };
        return table;
    }
};

} // namespace InterfaceRegister
