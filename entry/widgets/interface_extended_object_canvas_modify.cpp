/*
 * Applies changes arriving through the native interface to components on scene nodes. A call finds
 * its node by key string, match mode and pattern, gets one component from it, writes the values,
 * and keeps no state of its own. Methods ending in Basic can add the component when autoGenerate
 * is set and touch only the values that were given; the message, binding and value methods need it
 * to be there already. So a fresh node takes a Basic call first, then the rest. A missing
 * component is an error through component<T>, but a plain false in the methods that use
 * softComponent.
 */
#include "entry/nodes/interface_extended_object.h"

#include "assets/assets_invoke.h"
#include "components/adapters/point_drag_deliver.h"
#include "components/adapters/point_drag_receiver.h"
#include "components/adapters/point_hold_trigger.h"
#include "components/core/mesh_eraser_for_graphic.h"
#include "components/core/shadow_effect_for_stroke.h"
#include "components/core/sprite_frame_controller.h"
#include "components/digital_format.h"
#include "components/locus_for_graphic.h"
#include "components/polygon_graphic.h"
#include "entry/nodes/message_bindings.h"
#include "entry/nodes/optional_inputs.h"
#include "host/interface_register_utility.h"
#include "models/model_graphic.h"
#include "objects/objects_invoke.h"
#include "objects/widget_event_table.h"
#include "platform/engine/color.h"
#include "platform/engine/material.h"
#include "platform/engine/sprite.h"
#include "platform/engine/transform.h"

#include <optional>
#include <string>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

namespace {

namespace IRU = InterfaceRegisterUtility;
using Config::WidgetEventType;
using engine::Node;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrZeroTrmt;
using InterfaceRegister::TypeFetcher;

// The located node's T, added first with autoGenerate (the last error and the silent failure when
// still missing).
template <class T>
T& component(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, bool autoGenerate) {
    // The locate call yields a reference, so a node is already in hand when the component is
    // looked up. Callers use the returned reference within a single call and never store it, which
    // means no method here depends on a component surviving until the next call.
    return throwErrorOrGetComponent<T>(&locate(keyStr, keyMatch, gropePattern), autoGenerate);
}

// The located node's T without a text or report; null when it has none.
template <class T>
T* softComponent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern) {
    // Only the component can come back as null here, since the node is a reference. Callers must
    // test the pointer before use; they return false, which the caller on the other side sees as
    // "nothing was changed".
    return locate(keyStr, keyMatch, gropePattern).getComponent<T>();
}

using InterfaceRegisterUtility::colorOf;

// The node a handle names in the handle table (never a name); null for none.
Node* registeredNode(StrZeroTrmt handle) {
    // Because names are not tried, a handle that was never registered gives null even if a node
    // with that name exists. Callers treat null as a value to pass on, not as an error.
    return findRegisteredNode(IRU::ToText(handle));
}

// Shared lookup for assets that need no special treatment beyond their type T. Sprites do not come
// this way: the polygon's sprite uses prepareSpriteAsset instead.
template <class T>
std::shared_ptr<T> assetOf(StrZeroTrmt handle) {
    return AssetsInvoke::prepareUnityAsset<T>(IRU::ToText(handle));
}

// The message operations' two bindings on the node, after the component check.
template <class T>
bool bindPairOn(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, bool appendOrReset,
                WidgetEventType firstType, StrZeroTrmt firstCode, intptr_t firstContext, WidgetEventType secondType,
                StrZeroTrmt secondCode, intptr_t secondContext) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    // Called for its check alone, so the result is dropped. The false means no T is added, and a
    // missing component ends the operation before bindPair has touched any binding on the node.
    throwErrorOrGetComponent<T>(&node, false);
    // One appendOrReset flag covers both bindings; they cannot be treated differently in a single
    // call. The result of bindPair becomes the result of the whole operation, whereas the Basic
    // methods return true once their setters have run.
    return bindPair(node, appendOrReset, firstType, firstCode, firstContext, secondType, secondCode, secondContext);
}

} // namespace

// Typical partial update: with strokeSize 2.5 given and strokeColor32 omitted, the size setter
// runs and the colour keeps its present value. With both omitted and autoGenerate true, the call
// still succeeds and merely makes sure the component exists.
NativeBool InterfaceExtendedObject::ModifyShadowStrokeBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            NativeBool autoGenerate, TypeFetcher<float> strokeSize,
                                                            TypeFetcher<uint32_t> strokeColor32) {
    auto& stroke = component<ShadowEffectForStroke>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(strokeSize, [&](float size) { stroke.setStrokeSize(size); });
    // The colour crosses the interface as one 32-bit number and is unpacked by colorOf, the same
    // conversion that the model and polygon methods use, so a given number means the same colour
    // in all of them.
    whenGiven(strokeColor32, [&](uint32_t color) { stroke.setEffectColor(colorOf(color)); });
    return true;
}

NativeBool InterfaceExtendedObject::ModifyImageFramingBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            NativeBool autoGenerate,
                                                            TypeFetcher<float> autoPlaySpeedScale,
                                                            TypeFetcher<NativeBool> autoPlayUseRealtime,
                                                            TypeFetcher<StrZeroTrmt> spriteFrameHandle) {
    auto& frames = component<SpriteFramesForImage>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(autoPlaySpeedScale, [&](float scale) { frames.setAutoPlaySpeedScale(scale); });
    whenGiven(autoPlayUseRealtime, [&](NativeBool realtime) { frames.setAutoPlayUseRealtime(bool(realtime)); });
    // The handle is resolved inside the lambda, so a call that omits it does no asset lookup and
    // leaves the current frames in place.
    whenGiven(spriteFrameHandle, [&](StrZeroTrmt handle) { frames.setSpriteFrames(assetOf<SpriteFrames>(handle)); });
    return true;
}

// Sets the counting behaviour, while the number shown at the moment is changed by
// ModifyDigitalFormaterValue and its text by ModifyDigitalFormaterDisplayRule. All seven inputs
// are optional and independent of each other.
NativeBool InterfaceExtendedObject::ModifyDigitalFormaterBasic(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool autoGenerate,
    TypeFetcher<double> speedPerSec, TypeFetcher<NativeBool> speedUseRealtime, TypeFetcher<double> inferiorBound,
    TypeFetcher<double> superiorBound, TypeFetcher<double> displayStep, TypeFetcher<float> displayMaxDelaySec,
    TypeFetcher<double> displayMinSpeedPerSec) {
    auto& formater = component<DigitalCountableFormater>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(speedPerSec, [&](double speed) { formater.setSpeedPerSec(speed); });
    whenGiven(speedUseRealtime, [&](NativeBool realtime) { formater.setSpeedUseRealtime(bool(realtime)); });
    // The inferior bound goes in before the superior one. Moving a range from 0..10 to 20..30
    // therefore calls setInferiorBound(20) while the superior bound is still 10; keep this in mind
    // if either setter starts to compare the two.
    whenGiven(inferiorBound, [&](double bound) { formater.setInferiorBound(bound); });
    whenGiven(superiorBound, [&](double bound) { formater.setSuperiorBound(bound); });
    whenGiven(displayStep, [&](double step) {
        // Only the step can be changed from here, so the present cast is copied, one field is
        // replaced and the whole is written back. With a step of 5 and a new value of 10, the
        // offsets, divider and modulo stay as they were. Building a fresh ValueCastRule instead
        // would lose them.
        DigitalFormatRule::ValueCastRule cast = formater.displayCast();
        cast.phase4Step = step;
        formater.setDisplayCast(cast);
    });
    whenGiven(displayMaxDelaySec, [&](float seconds) { formater.setDisplayMaxDelaySec(seconds); });
    whenGiven(displayMinSpeedPerSec, [&](double speed) { formater.setDisplayMinSpeedPerSec(speed); });
    return true;
}

// There is no autoGenerate parameter: a value makes sense only for a formater that has been set
// up, so a node without one is reported as an error. The disableDelay flag is handed to resetValue
// together with the value.
NativeBool InterfaceExtendedObject::ModifyDigitalFormaterValue(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern, double value,
                                                               NativeBool disableDelay) {
    component<DigitalCountableFormater>(keyStr, keyMatch, gropePattern, false).resetValue(value, bool(disableDelay));
    return true;
}

// Edits the list of display sections, at most one new section per call. A list of several is built
// by a first call with appendOrReset false and further calls with true. Starting from [A, B], a
// text C gives [A, B, C] with true and [C] with false.
NativeBool InterfaceExtendedObject::ModifyDigitalFormaterDisplayRule(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, NativeBool appendOrReset, StrZeroTrmt textFormater,
    double phase1Offset, double phase2Divider, double phase3Modulo, double phase4Step, double phase5Offset,
    int32_t filterTargetPattern, double filterLowerBoundInclude, double filterUpperBoundExclude) {
    auto& formater = component<DigitalCountableFormater>(keyStr, keyMatch, gropePattern, false);
    std::vector<DigitalFormatRule::Entry> sections;
    // The list starts empty, so skipping this copy is what performs the reset. Changes are made to
    // the local list and reach the component only through setDisplayFormat below.
    if (appendOrReset)
        sections = formater.displayFormat();
    // An empty text adds no section, which makes it the way to clear: false with an empty text
    // stores an empty list, and true with an empty text writes the present sections back
    // unchanged.
    if (!IRU::isEmpty(textFormater)) {
        DigitalFormatRule::Entry entry;
        entry.textFormater = IRU::ToString(textFormater);
        // The five numbers are matched to the fields by position, and all are doubles, so a
        // changed order of fields in ValueCastRule would still compile and silently apply the
        // wrong phases.
        entry.valueCastRule = {phase1Offset, phase2Divider, phase3Modulo, phase4Step, phase5Offset};
        // Stored unchecked: a number without a member tests nothing.
        entry.filter = {static_cast<DigitalFormatRule::DisplayFilter::TargetPattern>(filterTargetPattern),
                        filterLowerBoundInclude, filterUpperBoundExclude};
        sections.push_back(std::move(entry));
    }
    // Runs on every path, including the one without a new section; otherwise a reset with an empty
    // text would have no effect.
    formater.setDisplayFormat(std::move(sections));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyDigitalFormaterMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                 int32_t gropePattern, NativeBool appendOrReset,
                                                                 StrZeroTrmt displayChangeMessageCode,
                                                                 intptr_t displayChangeContextPtr,
                                                                 StrZeroTrmt boundReachMessageCode,
                                                                 intptr_t boundReachContextPtr) {
    // The value-change pair goes first and the bound-reached pair second. Both codes and both
    // contexts share their types, so swapped arguments would compile and deliver each message for
    // the other event.
    return bindPairOn<DigitalCountableFormater>(keyStr, keyMatch, gropePattern, bool(appendOrReset),
                                                WidgetEventType::DigitalFormaterValueChange, displayChangeMessageCode,
                                                displayChangeContextPtr, WidgetEventType::DigitalFormaterBoundReached,
                                                boundReachMessageCode, boundReachContextPtr);
}

// The only method for this component that can add it. The binding, prefab and message methods
// below demand an existing PointDragDeliver, so a new node needs this call first with autoGenerate
// true.
NativeBool InterfaceExtendedObject::ModifyDragDeliverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                           NativeBool autoGenerate, TypeFetcher<int32_t> activeMode) {
    auto& deliver = component<PointDragDeliver>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    // Stored unchecked (the underlying type is fixed, so every number is a value).
    whenGiven(activeMode, [&](int32_t mode) { deliver.setActiveMode(static_cast<PointDragDeliver::ActiveMode>(mode)); });
    return true;
}

// Unlike the Basic methods, this one has no optional inputs: both references are overwritten on
// each call. To change one of them, pass the present handle of the other again.
NativeBool InterfaceExtendedObject::ModifyDragDeliverBinding(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                             StrZeroTrmt dragMountParentHandle,
                                                             StrZeroTrmt autoMountObjectHandle) {
    auto& deliver = component<PointDragDeliver>(keyStr, keyMatch, gropePattern, false);
    // A handle that names no registered node sets null here, so an empty or outdated handle
    // removes the previous reference and the call still returns true.
    deliver.setDragMountParent(registeredNode(dragMountParentHandle));
    deliver.setAutoMountInstance(registeredNode(autoMountObjectHandle));
    return true;
}

// Writes the same slot as the second handle of ModifyDragDeliverBinding, here with a node that
// comes from an asset and not from the handle table. The two do not add up: whichever is called
// last decides what is mounted.
NativeBool InterfaceExtendedObject::ModifyDragDeliverAutoMountPrefab(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                     int32_t gropePattern,
                                                                     StrZeroTrmt assetAutoMountPrefab) {
    auto& deliver = component<PointDragDeliver>(keyStr, keyMatch, gropePattern, false);
    deliver.setAutoMountInstance(assetOf<Node>(assetAutoMountPrefab).get());
    return true;
}

NativeBool InterfaceExtendedObject::ModifyDragDeliverMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                             NativeBool appendOrReset, StrZeroTrmt dragStatusMessageCode,
                                                             intptr_t dragStatusContextPtr,
                                                             StrZeroTrmt dragMovedMessageCode,
                                                             intptr_t dragMovedContextPtr) {
    // Status changes and movement are separate events, so a caller interested only in the start
    // and end of a drag need not handle the message for each move.
    return bindPairOn<PointDragDeliver>(keyStr, keyMatch, gropePattern, bool(appendOrReset),
                                        WidgetEventType::DragDeliverActiveStatus, dragStatusMessageCode,
                                        dragStatusContextPtr, WidgetEventType::DragDeliverDragMoved,
                                        dragMovedMessageCode, dragMovedContextPtr);
}

// Counterpart of ModifyDragDeliverBasic on the receiving side. When triggerDeliverOnly is omitted,
// a newly added receiver keeps the component's own default, as nothing is written in its place.
NativeBool InterfaceExtendedObject::ModifyDragReceiverBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            NativeBool autoGenerate,
                                                            TypeFetcher<NativeBool> triggerDeliverOnly) {
    auto& receiver = component<PointDragReceiver>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(triggerDeliverOnly, [&](NativeBool only) { receiver.setTriggerDeliverOnly(bool(only)); });
    return true;
}

NativeBool InterfaceExtendedObject::ModifyDragReceiverMessage(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, NativeBool appendOrReset,
                                                              StrZeroTrmt dropReceiveMessageCode,
                                                              intptr_t dropReceiveContextPtr,
                                                              StrZeroTrmt pointEnterStatusMessageCode,
                                                              intptr_t pointEnterStatusContextPtr) {
    // The drop pair comes first and the enter pair second, in the order of the parameters. A node
    // can hold a receiver and a deliver at once, since each message method checks for its own
    // component and uses its own event types.
    return bindPairOn<PointDragReceiver>(keyStr, keyMatch, gropePattern, bool(appendOrReset),
                                         WidgetEventType::DragReceiverBeDroppedIn, dropReceiveMessageCode,
                                         dropReceiveContextPtr, WidgetEventType::DragReceiverBeEnterd,
                                         pointEnterStatusMessageCode, pointEnterStatusContextPtr);
}

NativeBool InterfaceExtendedObject::ModifyHoldTriggerBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                           NativeBool autoGenerate, TypeFetcher<float> holdLength,
                                                           TypeFetcher<float> loopPeriod) {
    auto& trigger = component<PointHoldTrigger>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    // These two values are assigned to members directly, whereas the other components here are
    // changed through setters. The assignment itself notifies nobody, so any reaction to a new
    // length or period has to come from the trigger reading it later.
    whenGiven(holdLength, [&](float seconds) { trigger.holdTimeLength = seconds; });
    whenGiven(loopPeriod, [&](float seconds) { trigger.loopPeriod = seconds; });
    return true;
}

NativeBool InterfaceExtendedObject::ModifyHoldTriggerMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                             NativeBool appendOrReset, StrZeroTrmt holdActiveMessageCode,
                                                             intptr_t holdActiveContextPtr,
                                                             StrZeroTrmt countingStatusMessageCode,
                                                             intptr_t countingStatusContextPtr) {
    // The completed hold and the counting status are bound as two events, each with its own
    // context value, which is passed through untouched as a pointer-sized integer.
    return bindPairOn<PointHoldTrigger>(keyStr, keyMatch, gropePattern, bool(appendOrReset),
                                        WidgetEventType::HoldKeptTrigger, holdActiveMessageCode, holdActiveContextPtr,
                                        WidgetEventType::HoldKeptCounting, countingStatusMessageCode,
                                        countingStatusContextPtr);
}

// The only Basic method here that can return false. The order matters: the model is set first,
// then checked, and colour and anchor mode are applied only when there is a model.
NativeBool InterfaceExtendedObject::ModifyModelGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                            NativeBool autoGenerate,
                                                            TypeFetcher<StrZeroTrmt> modelAssetHandle,
                                                            TypeFetcher<uint32_t> textureColor,
                                                            TypeFetcher<NativeBool> isAnchorMode) {
    auto& graphic = component<ModelGraphic>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(modelAssetHandle, [&](StrZeroTrmt handle) { graphic.setModelAsset(assetOf<ModelDataAsset>(handle)); });
    // Looks at the model the graphic holds now, whether set by this call or an earlier one, so a
    // later call can change the colour alone. Without a model, false is returned and the given
    // colour is dropped; a component added by autoGenerate stays on the node.
    if (engine::Object::isMissing(graphic.modelAsset().get()))
        return false;
    whenGiven(textureColor, [&](uint32_t color) { graphic.setColor(colorOf(color)); });
    whenGiven(isAnchorMode, [&](NativeBool anchor) { graphic.setOffsetForAnchor(bool(anchor)); });
    return true;
}

NativeBool InterfaceExtendedObject::ModifyMeshEraserBasic(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                          NativeBool autoGenerate, TypeFetcher<int32_t> displayMaxBlocks,
                                                          TypeFetcher<int32_t> displayBlockStep,
                                                          TypeFetcher<int32_t> skippedHeadCount) {
    auto& eraser = component<MeshEraserForGraphic>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    // The interface takes a whole number but the setter takes a float. Floats hold integers
    // exactly up to 16777216; 16777217 would already be rounded down to that value.
    whenGiven(displayMaxBlocks, [&](int32_t blocks) { eraser.setDisplayMaxBlocks(static_cast<float>(blocks)); });
    whenGiven(displayBlockStep, [&](int32_t step) { eraser.setDisplayBlockStep(step); });
    whenGiven(skippedHeadCount, [&](int32_t skipped) { eraser.setSkippedHeadCount(skipped); });
    return true;
}

// The inputs speak of objects and the component of dots: objectDistance, objectOffset and
// moveSpeed end in the three setDot setters. The points of the path come from
// ModifyPointsLocusAddLocusPoint, so this call alone gives the locus no path.
NativeBool InterfaceExtendedObject::ModifyPointsLocusImageBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern, NativeBool autoGenerate,
                                                                TypeFetcher<float> objectDistance,
                                                                TypeFetcher<float> objectOffset,
                                                                TypeFetcher<float> moveSpeed) {
    auto& locus = component<LocusForGraphic>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    whenGiven(objectDistance, [&](float distance) { locus.setDotDistance(distance); });
    whenGiven(objectOffset, [&](float offset) { locus.setDotOffset(offset); });
    whenGiven(moveSpeed, [&](float speed) { locus.setDotMoveSpeed(speed); });
    return true;
}

NativeBool InterfaceExtendedObject::ModifyPointsLocusAddLocusPoint(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                   int32_t gropePattern, NativeBool appendOrReset,
                                                                   float positionX, float positionY, float positionZ,
                                                                   float forwardX, float forwardY, float forwardZ,
                                                                   float progress) {
    LocusForGraphic* locus = softComponent<LocusForGraphic>(keyStr, keyMatch, gropePattern);
    // No component is added and no error text is set in this method, so the false result is the
    // only sign that the point was not stored.
    if (locus == nullptr)
        return false;
    // Here true starts the locus anew and false adds to it.
    if (appendOrReset)
        locus->clearAllLocusPoint();
    // Exactly one point is added per call, after any clearing. A path of three points takes one
    // call with true and two with false. The progress comes last in the interface but first in
    // addLocusPoint.
    locus->addLocusPoint(progress, {positionX, positionY, positionZ}, {forwardX, forwardY, forwardZ});
    return true;
}

// The target must be given by its registered handle, while the locus itself can be found by any
// means that locate supports.
NativeBool InterfaceExtendedObject::ModifyPointsLocusTargetObject(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                  int32_t gropePattern, StrZeroTrmt targetObject) {
    LocusForGraphic* locus = softComponent<LocusForGraphic>(keyStr, keyMatch, gropePattern);
    if (locus == nullptr)
        return false;
    Node* target = registeredNode(targetObject);
    // A handle that names no node passes null on and the method still returns true, so the result
    // cannot tell a caller whether a target was found.
    locus->setTransformToTarget(target != nullptr ? &target->transform() : nullptr);
    return true;
}

// Sets the look of the polygon only. Its outline is a list of polar vertices, kept by the two
// methods below, and is not touched here.
NativeBool InterfaceExtendedObject::ModifyPolygonGraphicBasic(StrZeroTrmt keyStr, int32_t keyMatch,
                                                              int32_t gropePattern, NativeBool autoGenerate,
                                                              TypeFetcher<StrZeroTrmt> assetSprite,
                                                              TypeFetcher<StrZeroTrmt> assetMaterial,
                                                              TypeFetcher<InterfaceRegister::FloatPoint2D> radialPivot,
                                                              TypeFetcher<uint32_t> color32,
                                                              TypeFetcher<float> borderThick,
                                                              TypeFetcher<uint32_t> borderColor32) {
    auto& polygon = component<PolygonGraphic>(keyStr, keyMatch, gropePattern, bool(autoGenerate));
    // Sprites go through their own asset call, unlike the material on the next step, so this
    // lambda cannot simply be replaced with assetOf.
    whenGiven(assetSprite, [&](StrZeroTrmt handle) {
        polygon.setSprite(AssetsInvoke::prepareSpriteAsset(IRU::ToText(handle)));
    });
    whenGiven(assetMaterial, [&](StrZeroTrmt handle) { polygon.setMaterial(assetOf<engine::Material>(handle)); });
    whenGiven(radialPivot, [&](InterfaceRegister::FloatPoint2D pivot) { polygon.setRadialPivot(pivot.toVector2()); });
    whenGiven(color32, [&](uint32_t color) { polygon.setColor(colorOf(color)); });
    whenGiven(borderThick, [&](float thick) { polygon.setBorderThick(thick); });
    whenGiven(borderColor32, [&](uint32_t color) { polygon.setBorderColor(colorOf(color)); });
    return true;
}

// Works on a PolygonGraphic, not on a locus, in spite of the prefix it shares with the methods
// above. The flag is also reversed against ModifyPointsLocusAddLocusPoint: here true keeps the
// present vertices and false starts anew. From two vertices, true gives three and false gives one.
NativeBool InterfaceExtendedObject::ModifyPointsLocusAddPolarVector(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                    int32_t gropePattern, NativeBool appendOrReset,
                                                                    float radius, float degree) {
    PolygonGraphic* polygon = softComponent<PolygonGraphic>(keyStr, keyMatch, gropePattern);
    if (polygon == nullptr)
        return false;
    std::vector<PolygonGraphic::VectorPolar> vertices;
    if (appendOrReset)
        vertices = polygon->polarVectors();
    vertices.emplace_back(radius, degree);
    // The whole list is handed over in a single call, so the polygon never sees a cleared outline
    // on the way to the new one.
    polygon->resetPolarVectors(std::move(vertices));
    return true;
}

NativeBool InterfaceExtendedObject::ModifyPointsLocusAdjustPolarVector(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                       int32_t gropePattern, int32_t index,
                                                                       TypeFetcher<float> radius,
                                                                       TypeFetcher<float> degree) {
    PolygonGraphic* polygon = softComponent<PolygonGraphic>(keyStr, keyMatch, gropePattern);
    // The null test must stand first, as the count is read through the pointer. With four
    // vertices, indexes 0 to 3 pass; -1 and 4 return false and change nothing.
    if (polygon == nullptr || index < 0 || index >= polygon->polarVectorCount())
        return false;
    // Starts from a copy of the present vertex so that an omitted part keeps its value: (10, 90)
    // with only a radius of 15 given becomes (15, 90).
    PolygonGraphic::VectorPolar vertex = polygon->getPolarVector(index);
    whenGiven(radius, [&](float value) { vertex.radius = value; });
    whenGiven(degree, [&](float value) { vertex.degree = value; });
    // Writing back once means a change of both radius and degree reaches the polygon as one
    // update.
    polygon->setPolarVector(index, vertex);
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
