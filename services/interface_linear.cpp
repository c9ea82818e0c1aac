/*
 * Finds the Euler angles that turn one direction into another, and turns a vector by given Euler
 * angles. Both methods check their inputs first, then bind the output to a collector, compute, and
 * commit last. A rejected input leaves by exception before the commit.
 */
#include "services/interface_linear.h"

#include "host/native_utility.h"
#include "platform/engine/quaternion.h"

#include <cmath>
#include <stdexcept>

namespace NativeImplement::LinearInvoke {

namespace {

engine::Vector3 requireFinite(InterfaceRegister::FloatVector3D v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw std::invalid_argument("a vector is not finite");
    return v.toVector3();
}

// Judges the length by the engine's own normalisation: a vector that it reduces to zero is
// refused. The vector returned keeps its original length.
engine::Vector3 requireDirection(InterfaceRegister::FloatVector3D v) {
    const engine::Vector3 direction = requireFinite(v);
    if (direction.normalized().sqrMagnitude() == 0.0f)
        throw std::invalid_argument("a direction has no length");
    return direction;
}

} // namespace

// Shifts by one turn at most: -90 becomes 270, 359.995 becomes about -0.005, and -400 becomes just
// -40. Values between the two limits pass unchanged, so -0.003 stays negative.
float InterfaceLinear::normalizeAngle(float degrees) {
    if (degrees < -0.005729578f)
        return degrees + 360.0f;
    if (degrees > 359.99426f)
        return degrees - 360.0f;
    return degrees;
}

InterfaceLinear::NativeBool InterfaceLinear::CalculateRotationFromToVector(FloatVector3D from, FloatVector3D to,
                                                                           InterfaceRegister::TypeRef<FloatVector3D> eulerOut) {
    const engine::Vector3 a = requireDirection(from);
    const engine::Vector3 b = requireDirection(to);
    NativeUtility::ValueRefBindCollector collector;
    auto euler = NativeUtility::solo(collector, eulerOut);
    const engine::Vector3 radians = engine::Quaternion::fromToRotation(a, b).eulerRadians();
    // The engine answers in radians here, so each angle is converted before the limits, which are
    // in degrees, are applied: -1.5708 becomes about -90 and then 270.
    euler.binded = {normalizeAngle(radians.x * kDegreesPerRadian), normalizeAngle(radians.y * kDegreesPerRadian),
                    normalizeAngle(radians.z * kDegreesPerRadian)};
    collector.commitAllRegistered();
    return true;
}

InterfaceLinear::NativeBool InterfaceLinear::CalculateVectorByRotation(FloatVector3D begin, FloatVector3D euler,
                                                                       InterfaceRegister::TypeRef<FloatVector3D> endOut) {
    // A zero vector is accepted here, unlike in CalculateRotationFromToVector, since turning it
    // needs no direction.
    const engine::Vector3 point = requireFinite(begin);
    const engine::Vector3 degrees = requireFinite(euler);
    NativeUtility::ValueRefBindCollector collector;
    auto end = NativeUtility::solo(collector, endOut);
    // The engine's rotation takes degrees (its radians per degree are 0.017453292 as a float).
    const engine::Quaternion rotation = engine::Quaternion::euler(degrees);
    end.binded = InterfaceRegister::FloatVector3D::from(rotation * point);
    collector.commitAllRegistered();
    return true;
}

} // namespace NativeImplement::LinearInvoke
