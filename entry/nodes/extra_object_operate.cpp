/*
 * Locates one node per call and changes it relative to what it holds now. The delta entries read
 * the present value, add the offset and write the sum back, so repeating a call adds the offset
 * again. The frame player entry advances its controller and hands results back through references.
 * The look-at entry is the exception: it computes a rotation from its arguments alone, so
 * repeating it gives the same result.
 */
#include "entry/nodes/interface_extended_object.h"

#include "components/core/sprite_frame_controller.h"
#include "host/interface_utility.h"
#include "host/native_utility.h"
#include "objects/native_widget_links.h"
#include "objects/objects_invoke.h"
#include "platform/engine/graphic.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/transform.h"

#include <cmath>

namespace NativeImplement::ObjectsInvoke {

namespace {

using engine::Vector3;
using InterfaceRegister::NativeBool;

// Below this squared length a direction counts as none.
constexpr float kDegenerateSqr = 1e-12f;

} // namespace

NativeBool InterfaceExtendedObject::DeltaNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      FloatVector3D positionOffset) {
    engine::Transform& t = locate(keyStr, keyMatch, gropePattern).transform();
    t.setLocalPosition(t.localPosition() + positionOffset.toVector3());
    return true;
}

NativeBool InterfaceExtendedObject::DeltaNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      FloatVector3D rotationOffset) {
    engine::Transform& t = locate(keyStr, keyMatch, gropePattern).transform();
    const Vector3 angles = t.localEulerAngles() + rotationOffset.toVector3();
    // fmod keeps the sign: 350 + 20 = 370 becomes 10, while -350 - 20 = -370 becomes -10, not 350.
    // The angles therefore stay strictly between -360 and 360.
    t.setLocalEulerAngles({std::fmod(angles.x, 360.0f), std::fmod(angles.y, 360.0f), std::fmod(angles.z, 360.0f)});
    return true;
}

NativeBool InterfaceExtendedObject::DeltaNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   FloatVector3D scaleOffset) {
    engine::Transform& t = locate(keyStr, keyMatch, gropePattern).transform();
    t.setLocalScale(t.localScale() + scaleOffset.toVector3());
    return true;
}

NativeBool InterfaceExtendedObject::DeltaNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch,
                                                                int32_t gropePattern, float valueOffset,
                                                                int32_t valueLinkPattern) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    // The lambda receives the present value and returns the new one; the answer is that of
    // modifyLinkableValue, so a failure to reach the value shows as false.
    return NativeWidgetMethod::modifyLinkableValue<float>(&node, Config::NodeValueLinkPattern(valueLinkPattern),
                                                          [valueOffset](float v) { return valueOffset + v; });
}

// Each channel offset lies between 0 and 1, so this entry can raise a channel but not lower it.
// 0xFF000080 adds 1.0 to red and about 0.502 to alpha.
NativeBool InterfaceExtendedObject::DeltaGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      uint32_t colorOffset, NativeBool recursion) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    const auto bytes = InterfaceUtility::ToBytes(colorOffset); // alpha, blue, green, red
    const float r = bytes[3] / 255.0f, g = bytes[2] / 255.0f, b = bytes[1] / 255.0f, a = bytes[0] / 255.0f;
    for (engine::Graphic* graphic : listComponents<engine::Graphic>(&node, bool(recursion))) {
        const engine::Color c = graphic->color();
        // The sum is not clamped here: red 0.8 plus 1.0 is passed on as 1.8.
        graphic->setColor(engine::Color(c.r + r, c.g + g, c.b + b, c.a + a));
    }
    return true;
}

NativeBool InterfaceExtendedObject::DeltaFramedSpriterProgress(StrZeroTrmt keyStr, int32_t keyMatch,
                                                               int32_t gropePattern, float deltaTime,
                                                               int32_t limitedLoopCount,
                                                               int32_t terminalFrameIndexOfLastLoop,
                                                               TypeRef<NativeBool> terminatedOut,
                                                               TypeRef<float> unprogressedTimeOut,
                                                               TypeRef<int32_t> loopedCountOut) {
    engine::Node& node = locate(keyStr, keyMatch, gropePattern);
    auto* controller = node.getComponent<SpriteFrameController>();
    // This test stands before the collector is made, so the caller's out-values stay untouched on
    // false.
    if (engine::Object::isMissing(controller) || !controller->isFrameValid())
        return false;
    NativeUtility::ValueRefBindCollector collector;
    auto terminated = NativeUtility::solo(collector, terminatedOut);
    auto unprogressed = NativeUtility::solo(collector, unprogressedTimeOut);
    auto looped = NativeUtility::solo(collector, loopedCountOut);
    // The controller fills unprogressed and looped by reference, and its return value becomes
    // terminated. All three are local until the commit below, which must come after this step to
    // carry the results to the caller.
    terminated.binded = controller->progressByDeltaTime(deltaTime, unprogressed.binded, looped.binded,
                                                        limitedLoopCount, terminalFrameIndexOfLastLoop);
    collector.commitAllRegistered();
    return true;
}

// Tangent (1, 0, 0) with axis (0, 0, 1) gives the turned tangent (0, 1, 0), so look is the
// identity and the node gets exactly the base rotation. True is also the answer when the inputs
// fix no rotation.
NativeBool InterfaceExtendedObject::NodeAxisXLookAtTangentWithProjectAxis(
    StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, float tangentDirectionX, float tangentDirectionY,
    float tangentDirectionZ, float originalRotateX, float originalRotateY, float originalRotateZ, float ProjectAxisX,
    float ProjectAxisY, float ProjectAxisZ) {
    engine::Transform& transform = locate(keyStr, keyMatch, gropePattern).transform();
    const Vector3 tangent{tangentDirectionX, tangentDirectionY, tangentDirectionZ};
    const Vector3 axis{ProjectAxisX, ProjectAxisY, ProjectAxisZ};
    // The tangent turned a quarter about the axis, then the three made orthonormal in the order
    // tangent, turned tangent, axis. A length that vanishes on the way (or is not finite) means
    // the inputs fix no rotation: the node keeps its own.
    auto unit = [](Vector3 v, Vector3& out) {
        const float sqr = v.sqrMagnitude();
        // The comparison is negated so that NaN, which fails every comparison, is refused too;
        // infinity passes it and is caught by isfinite.
        if (!(sqr > kDegenerateSqr) || !std::isfinite(sqr))
            return false;
        out = v / std::sqrt(sqr);
        return true;
    };
    Vector3 t, n, p;
    // Here p only serves to test the axis for length; its final value is set further down.
    if (!unit(tangent, t) || !unit(axis, p))
        return true;
    const Vector3 turned = engine::Quaternion::angleAxis(90.0f, axis) * tangent;
    // Removing the part along t leaves nothing when tangent and axis are parallel, since a turn
    // about the axis then does not move the tangent.
    if (!unit(turned - t * Vector3::dot(turned, t), n))
        return true;
    if (!unit(axis - t * Vector3::dot(axis, t) - n * Vector3::dot(axis, n), p))
        return true;
    // p becomes the forward (z) direction and n the up (y) direction, which leaves x along the
    // tangent.
    const engine::Quaternion look = engine::Quaternion::lookRotation(p, n);
    const engine::Quaternion base = engine::Quaternion::euler(originalRotateX, originalRotateY, originalRotateZ);
    // The order matters: base turns the node first and look then carries the result. Swapping them
    // gives another rotation unless the two happen to commute.
    transform.setLocalRotation(look * base);
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
