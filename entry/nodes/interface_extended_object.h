#pragma once

// NativeImplement::ObjectsInvoke::InterfaceExtendedObject: the one stateless object behind the
// extended and relative families (the launcher makes it once for rows 17 to 22). Each family's
// operations live in a .cpp of their own:
//   extended_global_object_functions.cpp   the custom grope table
//   extra_object_operate.cpp               relative changes of a located node
// Every relative operation first locates its node with throwOrPrepareObjectLocate (a node not
// found raises the silent failure "can not find pattern of {0}", reported by the entry point,
// which answers false). No range is checked: NaN and infinite offsets are stored as given.

#include "entry/nodes/extended_global_object_functions.h"
#include "entry/nodes/extra_object_operate.h"

namespace NativeImplement::ObjectsInvoke {

class InterfaceExtendedObject final : public InterfaceRegister::ExpExtendedGlobalObjectFunctions::Implement,
                                      public InterfaceRegister::ExpExtraObjectOperate::Implement {
public:
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using FloatVector3D = InterfaceRegister::FloatVector3D;
    using NativeBool = InterfaceRegister::NativeBool;
    template <class T>
    using TypeRef = InterfaceRegister::TypeRef<T>;

    // ExpExtendedGlobalObjectFunctions.
    NativeBool ClearWidgetCustomGropeKeys() override;
    NativeBool SetWidgetCustomGropeKey(int32_t gropePattern, StrZeroTrmt indexKey) override;

    // ExpExtraObjectOperate.
    NativeBool DeltaNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                 FloatVector3D positionOffset) override;
    NativeBool DeltaNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                 FloatVector3D rotationOffset) override;
    NativeBool DeltaNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                              FloatVector3D scaleOffset) override;
    NativeBool DeltaNodeLinkableValueFloat(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                           float valueOffset, int32_t valueLinkPattern) override;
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
};

} // namespace NativeImplement::ObjectsInvoke
