#pragma once

// The relative-operation family: changes of a located node relative to its present state.
// "NativeInterface.ObjectsInvoke." + name, in slot order; each begins with the locator keyStr,
// keyMatch, gropePattern and answers a boolean (false when the node is not found):
//    0 DeltaNodePosition                       local position + offset
//    1 DeltaNodeRotation                       local Euler angles + offset, each wrapped by the
//                                              remainder of 360 with the sign of the sum
//    2 DeltaNodeScale                          local scale + offset (added, nothing clamped)
//    3 DeltaNodeLinkableValueFloat             the pattern's linkable value + offset; false
//                                              without a link, component or readable and
//                                              writable float
//    4 DeltaGraphicColor                       0xRRGGBBAA / 255 added to every UI graphic of the
//                                              node (recursion: and of its active descendants)
//    5 DeltaFramedSpriterProgress              the node's sprite frame player advanced; false,
//                                              no out-value written, without a valid frame list
//    6 NodeAxisXLookAtTangentWithProjectAxis   local x axis along the tangent, z along the axis
//                                              made perpendicular, then the base rotation
// Served by NativeImplement::ObjectsInvoke::InterfaceExtendedObject.

#include "host/entry_point.h"
#include "host/interface_register.h"

#include <cstdint>
#include <string_view>

namespace InterfaceRegister {

struct ExpExtraObjectOperate : EntryFamily<ExpExtraObjectOperate> {
    class Implement {
    public:
        virtual ~Implement() = default;
        virtual NativeBool DeltaNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             FloatVector3D positionOffset) = 0;
        virtual NativeBool DeltaNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             FloatVector3D rotationOffset) = 0;
        virtual NativeBool DeltaNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                          FloatVector3D scaleOffset) = 0;
        virtual NativeBool DeltaNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                       float valueOffset, int32_t valueLinkPattern) = 0;
        virtual NativeBool DeltaGraphicColor(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                             uint32_t colorOffset, NativeBool recursion) = 0;
        virtual NativeBool DeltaFramedSpriterProgress(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                      float deltaTime, int32_t limitedLoopCount,
                                                      int32_t terminalFrameIndexOfLastLoop,
                                                      TypeRef<NativeBool> terminatedOut,
                                                      TypeRef<float> unprogressedTimeOut,
                                                      TypeRef<int32_t> loopedCountOut) = 0;
        virtual NativeBool NodeAxisXLookAtTangentWithProjectAxis(
            StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, float tangentDirectionX,
            float tangentDirectionY, float tangentDirectionZ, float originalRotateX, float originalRotateY,
            float originalRotateZ, float ProjectAxisX, float ProjectAxisY, float ProjectAxisZ) = 0;
    };

    static constexpr std::string_view group = "ObjectsInvoke";
    static inline std::shared_ptr<Implement> s_implement;

    static std::span<const Entry> entries() {
        static const Entry table[] = {
            NH_ENTRY(DeltaNodePosition),
            NH_ENTRY(DeltaNodeRotation),
            NH_ENTRY(DeltaNodeScale),
            NH_ENTRY(DeltaNodeLinkableValueFloat),
            NH_ENTRY(DeltaGraphicColor),
            NH_ENTRY(DeltaFramedSpriterProgress),
            NH_ENTRY(NodeAxisXLookAtTangentWithProjectAxis),
        };
        return table;
    }
};

} // namespace InterfaceRegister
