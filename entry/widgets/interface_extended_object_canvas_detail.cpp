/*
 * Reads the settings and live state of UI components on one located node into the caller's output
 * slots. Each fetch creates a ValueRefBindCollector, ties the output slots to it through binders,
 * fills each binder's binded member and ends with a single commitAllRegistered. That order
 * matters: a binder filled after the commit would be too late. Slot 0 asks a value-link pattern
 * for its float; the others obtain their component through required, and nodes and assets become
 * text through two handle helpers.
 */
#include "entry/nodes/interface_extended_object.h"

#include "assets/assets_invoke.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "components/core/sprite_frame_controller.h"
#include "components/digital_format.h"
#include "host/native_utility.h"
#include "models/model_graphic.h"
#include "objects/native_widget_links.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/camera.h"
#include "util/unity_extend_utility_screen.h"

#include <string>

namespace NativeImplement::ObjectsInvoke {

namespace {

namespace NU = NativeUtility;
using engine::Node;
using InterfaceRegister::NativeBool;

// The located node's T, never added (the last error and the silent failure when missing).
template <class T>
T& required(InterfaceRegister::StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    // The result is a reference, so a missing component has to leave by the failure instead of
    // returning. That is why the callers use it untested and have no false path of their own.
    return throwErrorOrGetComponent<T>(&locate(keyStr, keyMatch, gropePattern), false);
}

// The node's handle, issued now when it has none; empty (a Zero buffer) for no node.
std::string handleText(Node* node) {
    // Tested before the index is asked, so that no handle is requested for a node that is gone.
    if (engine::Object::isMissing(node))
        return {};
    // Issuing a handle changes the index, so a fetch that reports a node is not a pure read.
    const std::optional<std::string_view> handle = NvObjectIndex::ensureHandleCode(node);
    // The view owns no characters; the copy gives the binder text that lasts until the commit. A
    // node for which the index yields no handle ends as the same empty text as no node, and the
    // caller cannot tell the two apart.
    return handle ? std::string(*handle) : std::string();
}

// The asset's handle when the registry knows it; else empty.
template <class T>
std::string registeredHandleText(const std::shared_ptr<T>& asset) {
    // Unlike handleText, which issues handles freely, this asks the registry first: reading a
    // component must not enter its asset there.
    std::shared_ptr<T> registered = AssetsInvoke::assetIfRegistered(asset);
    if (!registered)
        return {};
    std::optional<std::string> handle = NativeAssetManager::Assets()->ensureHandle(registered);
    return handle.value_or(std::string());
}

} // namespace

// The one fetch that does not go through required: absence is an ordinary answer here, told by the
// return value. The pattern number is cast to the enum without a range check, so an unknown number
// has to be turned down by the link lookup.
NativeBool InterfaceExtendedObject::FetchNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern, TypeRef<float> expectValueOuput,
                                                                int32_t valueLinkPattern) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    const engine::BoxedValue value =
        NativeWidgetMethod::fetchLinkableValue(&node, Config::NodeValueLinkPattern(valueLinkPattern));
    // The type in the box decides, not the number: a linked 0.0f still answers true. Leaving
    // before the collector exists keeps the caller's slot as it was.
    if (!value.is<float>())
        return false;
    NU::ValueRefBindCollector collector;
    auto out = NU::solo(collector, expectValueOuput);
    out.binded = value.as<float>();
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchShadowStrokeGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern, TypeRef<float> strokeSizeOut,
                                                             TypeRef<uint32_t> strokeColor32Out) {
    auto& stroke = required<ShadowEffectForStroke>(keyStr, keyMatch, gropePattern);
    // Values are assigned after the binders register, so the commit must reach them through the
    // binders; these have to stay in scope until then.
    NU::ValueRefBindCollector collector;
    auto size = NU::solo(collector, strokeSizeOut);
    // The colour needs its own binder because the slot is one packed integer: opaque red, with
    // bytes 255, 0, 0, 255, goes out as 0xFF0000FF.
    auto color = NU::color(collector, strokeColor32Out);
    size.binded = stroke.strokeSize();
    color.binded = stroke.effectColor();
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchImageFramingGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern,
                                                             TypeRef<float> autoPlaySpeedScaleOut,
                                                             TypeRef<NativeBool> autoPlayUseRealtimeOut,
                                                             TypeRef<InterfaceRegister::StrBuff> spriteFrameHandleOutput) {
    auto& frames = required<SpriteFramesForImage>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto speed = NU::solo(collector, autoPlaySpeedScaleOut);
    auto realtime = NU::solo(collector, autoPlayUseRealtimeOut);
    auto handle = NU::src(collector, spriteFrameHandleOutput);
    speed.binded = frames.autoPlaySpeedScale();
    realtime.binded = frames.autoPlayUseRealtime();
    // Frames the registry does not hold empty this slot alone; the call still answers true with
    // speed and flag filled.
    handle.binded = registeredHandleText(frames.spriteFrames());
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchDigitalFormaterGeneral(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, TypeRef<double> valueOut,
    TypeRef<double> speedPerSecOut, TypeRef<NativeBool> speedUseRealtimeOut, TypeRef<double> inferiorBoundOut,
    TypeRef<double> superiorBoundOut, TypeRef<double> displayStepOut, TypeRef<float> displayMaxDelaySecOut,
    TypeRef<double> displayMinSpeedPerSecOut) {
    auto& formater = required<DigitalCountableFormater>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto value = NU::solo(collector, valueOut);
    auto speed = NU::solo(collector, speedPerSecOut);
    auto realtime = NU::solo(collector, speedUseRealtimeOut);
    auto inferior = NU::solo(collector, inferiorBoundOut);
    auto superior = NU::solo(collector, superiorBoundOut);
    auto step = NU::solo(collector, displayStepOut);
    auto delay = NU::solo(collector, displayMaxDelaySecOut);
    auto minSpeed = NU::solo(collector, displayMinSpeedPerSecOut);
    // While the display is still catching up, this is where it is heading: with 500 set and 320 on
    // screen, the caller gets 500.
    value.binded = formater.value();
    speed.binded = formater.speedPerSec();
    realtime.binded = formater.speedUseRealtime();
    inferior.binded = formater.inferiorBound();
    superior.binded = formater.superiorBound();
    // Only this phase of the cast is reported; its offsets, divider and modulo cannot be learned
    // from this call.
    step.binded = formater.displayCast().phase4Step;
    delay.binded = formater.displayMaxDelaySec();
    minSpeed.binded = formater.displayMinSpeedPerSec();
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchDragDeliverGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            TypeRef<int32_t> activeModeOut,
                                                            TypeRef<InterfaceRegister::StrBuff> dragMountParentHandleOut,
                                                            TypeRef<NativeBool> isHandlingOut,
                                                            TypeRef<InterfaceRegister::StrBuff> dragingMountOut) {
    auto& deliver = required<PointDragDeliver>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto mode = NU::bind<PointDragDeliver::ActiveMode>(collector, activeModeOut);
    auto parent = NU::src(collector, dragMountParentHandleOut);
    auto handling = NU::solo(collector, isHandlingOut);
    auto mount = NU::src(collector, dragingMountOut);
    mode.binded = deliver.activeMode();
    parent.binded = handleText(deliver.dragMountParent());
    // Taken once, so that the flag and the handle describe the same node. Dragging is derived from
    // the mount's existence: a missing mount gives false and an empty handle together.
    Node* mounted = deliver.draggingMount();
    handling.binded = !engine::Object::isMissing(mounted);
    mount.binded = handleText(mounted);
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchDragDeliverLastStatus(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
    TypeRef<InterfaceRegister::StrBuff> lastEnterObjectHandleOut,
    TypeRef<InterfaceRegister::StrBuff> lastPointerPressObjectHandleOut, TypeRef<FloatVector3D> lastBeginPosition,
    TypeRef<FloatVector3D> lastTouchPosition) {
    auto& deliver = required<PointDragDeliver>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto entered = NU::src(collector, lastEnterObjectHandleOut);
    auto pressed = NU::src(collector, lastPointerPressObjectHandleOut);
    auto begin = NU::solo(collector, lastBeginPosition);
    auto touch = NU::solo(collector, lastTouchPosition);
    // Without a stored event the four binders are committed unassigned and the answer is still
    // true. True therefore means that the component was found, not that a drag took place.
    if (const engine::PointerEventData* event = deliver.lastDragStatus().eventData.get()) {
        entered.binded = handleText(event->pointerEnter.get());
        pressed.binded = handleText(event->pointerPress.get());
        const engine::Camera* camera = event->pressEventCamera();
        // The event can still point at a camera that no longer exists; null makes both conversions
        // work without a camera instead of using that one.
        if (engine::Object::isMissing(camera))
            camera = nullptr;
        const Node& self = deliver.node();
        // The event keeps screen positions, and both are converted against the node as it stands
        // now. If a press was at local x 10 and the unrotated node has since moved 100 of its
        // local units to the right, the press reads as x -90.
        begin.binded = FloatVector3D::from(UnityExtendUtility::screenPointToLocal(self, event->pressPosition, camera));
        touch.binded = FloatVector3D::from(UnityExtendUtility::screenPointToLocal(self, event->position, camera));
    }
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchDragReceiverGeneral(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern,
                                                             TypeRef<NativeBool> triggerDeliverOnlyOut,
                                                             TypeRef<NativeBool> isTargetEnteredOut) {
    auto& receiver = required<PointDragReceiver>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto deliverOnly = NU::solo(collector, triggerDeliverOnlyOut);
    auto entered = NU::solo(collector, isTargetEnteredOut);
    deliverOnly.binded = receiver.triggerDeliverOnly();
    // A flag stored with the last status, not a hit test made now; it is read whether or not an
    // event is stored.
    entered.binded = receiver.lastReceiveStatus().hasEnteredDragging;
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchDragReceiverLastStatus(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
    TypeRef<InterfaceRegister::StrBuff> lastDragObjectHandleOut) {
    auto& receiver = required<PointDragReceiver>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto dragged = NU::src(collector, lastDragObjectHandleOut);
    // Looks at the event alone and not at hasEnteredDragging, so a handle here does not prove that
    // the node is over the receiver now; FetchDragReceiverGeneral answers that.
    if (const engine::PointerEventData* event = receiver.lastReceiveStatus().eventData.get())
        dragged.binded = handleText(event->pointerDrag.get());
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchHoldTriggerGeneral(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            TypeRef<NativeBool> isHandlingOut,
                                                            TypeRef<float> holdLengthOut,
                                                            TypeRef<float> loopPeriodOut) {
    auto& trigger = required<PointHoldTrigger>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto handling = NU::solo(collector, isHandlingOut);
    auto length = NU::solo(collector, holdLengthOut);
    auto period = NU::solo(collector, loopPeriodOut);
    // Not compared with holdTimeLength, so true does not say that the hold has been completed.
    handling.binded = trigger.isPressing();
    length.binded = trigger.holdTimeLength;
    period.binded = trigger.loopPeriod;
    collector.commitAllRegistered();
    return true;
}

NativeBool InterfaceExtendedObject::FetchModelGraphicSpecial(StrZeroTrmt keyStr, int32_t keyMatch,
                                                             int32_t gropePattern, TypeRef<uint32_t> textureColorOut,
                                                             TypeRef<NativeBool> isAnchorModeOut) {
    auto& graphic = required<ModelGraphic>(keyStr, keyMatch, gropePattern);
    NU::ValueRefBindCollector collector;
    auto color = NU::color(collector, textureColorOut);
    auto anchor = NU::solo(collector, isAnchorModeOut);
    color.binded = graphic.color();
    // The anchor mode slot carries the graphic's isOffsetForAnchor. The model asset has no slot
    // here, although ModifyModelGraphicBasic can set it.
    anchor.binded = graphic.isOffsetForAnchor();
    collector.commitAllRegistered();
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
