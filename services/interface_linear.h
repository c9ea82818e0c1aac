#pragma once

// Vector maths in the scene nodes' rotation convention (Euler angles in degrees, turning about z,
// then x, then y). Failures are dropped without a report: the entry point answers false and writes
// nothing. Registered by the launcher with
//   InterfaceRegister::ExpLinear::RegisterInterfaceInvoke(std::make_shared<NativeImplement::LinearInvoke::InterfaceLinear>());

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <string_view>

namespace InterfaceRegister {

// "NativeInterface.LinearInvoke." + name, in slot order:
//   CalculateRotationFromToVector  the Euler angles of the shortest-arc rotation from one direction
//                                  to the other; each angle below -0.005729578 gets 360 added, one
//                                  above 359.99426 gets 360 taken off. Opposite directions turn
//                                  180 degrees about right x from (up x from when from lies along
//                                  x). A zero-length or non-finite vector answers false.
//   CalculateVectorByRotation      begin turned by the Euler angles; a non-finite input answers false.
struct ExpLinear : EntryFamily<ExpLinear> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool CalculateRotationFromToVector(FloatVector3D from, FloatVector3D to,
                                                         TypeRef<FloatVector3D> eulerOut) = 0;
        virtual NativeBool CalculateVectorByRotation(FloatVector3D begin, FloatVector3D euler,
                                                     TypeRef<FloatVector3D> endOut) = 0;
    };

    static constexpr std::string_view group = "LinearInvoke";
    static constexpr bool dropsFailures = true;
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(CalculateRotationFromToVector),
            NH_ENTRY(CalculateVectorByRotation),
        };
        return table;
    }
};

} // namespace InterfaceRegister

namespace NativeImplement::LinearInvoke {

class InterfaceLinear final : public InterfaceRegister::ExpLinear::Implement, public InterfaceRegister::BoundaryTypes {
public:
    static constexpr float kDegreesPerRadian = 57.29578f;

    NativeBool CalculateRotationFromToVector(FloatVector3D from, FloatVector3D to,
                                             InterfaceRegister::TypeRef<FloatVector3D> eulerOut) override;
    NativeBool CalculateVectorByRotation(FloatVector3D begin, FloatVector3D euler,
                                         InterfaceRegister::TypeRef<FloatVector3D> endOut) override;

    // An angle in degrees made positive by the thresholds above.
    static float normalizeAngle(float degrees);
};

} // namespace NativeImplement::LinearInvoke
