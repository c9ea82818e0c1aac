#pragma once

// The extended canvas detail family: queries of the program's own UI components on a located
// node, "NativeInterface.ObjectsInvoke." + name, in slot order; each begins with the locator keyStr,
// keyMatch, gropePattern and answers a boolean. Every parameter after the locator is an output slot
// (a null slot is skipped), except the pattern of slot 0; the slots are written together, only on
// true:
//    0 FetchNodeLinkableValueFloat   the float the value-link pattern names; false (nothing written,
//                                    no error text, no report) for a pattern without a link or a
//                                    node without the pattern's component
//    1 FetchShadowStrokeGeneral      stroke size, shadow colour (0xRRGGBBAA)
//    2 FetchImageFramingGeneral      speed scale, real-time flag, the frames' handle (Zero unless
//                                    the asset registry holds them)
//    3 FetchDigitalFormaterGeneral   target value (not the shown number), speed, real-time flag,
//                                    bounds, display step (phase 4 of the display cast), longest
//                                    lag, least catch-up speed
//    4 FetchDragDeliverGeneral       active mode, mount parent's handle, dragging, the handle of the
//                                    "<DragMount>" node
//    5 FetchDragDeliverLastStatus    entered and pressed nodes' handles, press and current pointer
//                                    positions in the node's local space (press camera)
//    6 FetchDragReceiverGeneral      deliverer-only flag, a drag over it
//    7 FetchDragReceiverLastStatus   the dragged node's handle of its last event
//    8 FetchHoldTriggerGeneral       counting a press, hold length, repeat period
//    9 FetchModelGraphicSpecial      colour (0xRRGGBBAA), anchor mode
// Slots 1 to 9 never add their component: a missing one puts "Object Has No Component: {0}" into
// the last-error slot and raises the silent failure "can not get component {0}". Node handles are
// issued on the spot; no node gives Zero. Served by NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtendedCanvasObjectDetail : EntryFamily<ExpExtendedCanvasObjectDetail> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool FetchNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                       TypeRef<float> expectValueOuput, int32_t valueLinkPattern) = 0;
        virtual NativeBool FetchShadowStrokeGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    TypeRef<float> strokeSizeOut,
                                                    TypeRef<uint32_t> strokeColor32Out) = 0;
        virtual NativeBool FetchImageFramingGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    TypeRef<float> autoPlaySpeedScaleOut,
                                                    TypeRef<NativeBool> autoPlayUseRealtimeOut,
                                                    TypeRef<StrBuff> spriteFrameHandleOutput) = 0;
        virtual NativeBool FetchDigitalFormaterGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                       TypeRef<double> valueOut, TypeRef<double> speedPerSecOut,
                                                       TypeRef<NativeBool> speedUseRealtimeOut,
                                                       TypeRef<double> inferiorBoundOut,
                                                       TypeRef<double> superiorBoundOut,
                                                       TypeRef<double> displayStepOut,
                                                       TypeRef<float> displayMaxDelaySecOut,
                                                       TypeRef<double> displayMinSpeedPerSecOut) = 0;
        virtual NativeBool FetchDragDeliverGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   TypeRef<int32_t> activeModeOut,
                                                   TypeRef<StrBuff> dragMountParentHandleOut,
                                                   TypeRef<NativeBool> isHandlingOut,
                                                   TypeRef<StrBuff> dragingMountOut) = 0;
        virtual NativeBool FetchDragDeliverLastStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      TypeRef<StrBuff> lastEnterObjectHandleOut,
                                                      TypeRef<StrBuff> lastPointerPressObjectHandleOut,
                                                      TypeRef<FloatVector3D> lastBeginPosition,
                                                      TypeRef<FloatVector3D> lastTouchPosition) = 0;
        virtual NativeBool FetchDragReceiverGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    TypeRef<NativeBool> triggerDeliverOnlyOut,
                                                    TypeRef<NativeBool> isTargetEnteredOut) = 0;
        virtual NativeBool FetchDragReceiverLastStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                       TypeRef<StrBuff> lastDragObjectHandleOut) = 0;
        virtual NativeBool FetchHoldTriggerGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   TypeRef<NativeBool> isHandlingOut, TypeRef<float> holdLengthOut,
                                                   TypeRef<float> loopPeriodOut) = 0;
        virtual NativeBool FetchModelGraphicSpecial(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                    TypeRef<uint32_t> textureColorOut,
                                                    TypeRef<NativeBool> isAnchorModeOut) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(FetchNodeLinkableValueFloat),
            NH_ENTRY(FetchShadowStrokeGeneral),
            NH_ENTRY(FetchImageFramingGeneral),
            NH_ENTRY(FetchDigitalFormaterGeneral),
            NH_ENTRY(FetchDragDeliverGeneral),
            NH_ENTRY(FetchDragDeliverLastStatus),
            NH_ENTRY(FetchDragReceiverGeneral),
            NH_ENTRY(FetchDragReceiverLastStatus),
            NH_ENTRY(FetchHoldTriggerGeneral),
            NH_ENTRY(FetchModelGraphicSpecial),
        };
        return table;
    }
};

} // namespace InterfaceRegister
