#pragma once

// NativeImplement::ObjectsInvoke::InterfaceObjectModify: the one stateless object behind the node
// and widget modify operations. Every operation locates its node strictly (a key that finds
// nothing raises the silent failure "can not find pattern of {0}", and the entry point answers
// false) and answers true once done.
//
// The host's manager nodes (roots carrying a NativeManageBehaviour) are refused by the operations
// that would delete, deactivate, move or strip them (objects/manager_nodes.h): false, the refusal
// naming the node in the last-error slot, nothing changed.
//
// Each group of operations lives in its own source file; the hierarchy, activity, message and
// transform operations in entry/nodes/interface_object_modify_nodes.cpp.

#include "host/interface_register.h"

#include <cstdint>

namespace NativeImplement::ObjectsInvoke {

class InterfaceObjectModify {
public:
    using StrBuff = InterfaceRegister::StrBuff;
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using FloatPoint2D = InterfaceRegister::FloatPoint2D;
    using FloatVector3D = InterfaceRegister::FloatVector3D;
    using NativeBool = InterfaceRegister::NativeBool;

    // Common modify family, slots 0 to 8.

    // The new parent is located softly first (an empty key with Self: the scene root; any other
    // miss the silent failure), then the node strictly; the node gets its handle before a move
    // under itself or a descendant is refused ("Attempt moving parent to child", false). An
    // Affiliated node that leaves its trunk becomes BrokenAffiliation (Trunk when it was a root).
    // A negative sibling index makes it the last sibling.
    NativeBool ModifyNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, StrZeroTrmt parentStr, int32_t parentMatch,
                                int32_t parentGropePattern, NativeBool worldPositionStays, int32_t siblingIndex);
    NativeBool ModifyNodeSiblingIndex(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      int32_t siblingIndex);
    // Names emptied, then destroyed at the end of the frame; children from the last to the first.
    NativeBool ModifyNodeDelete(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                NativeBool deleteChildrenOnly);
    // Every component of that exact short class name; the transform and the host's own records
    // (handle index, part registry, event listener) are kept with a warning.
    NativeBool ModifyNodeRemoveComponent(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                         StrZeroTrmt componentCode);
    NativeBool ModifyNodeActiveStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                      NativeBool isSelfActive);
    // The buffer split at its 0 bytes is the one argument; sendOptions 1: no receiver required,
    // any other value: one required.
    NativeBool ModifyNodeSendMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                     StrZeroTrmt functionName, StrBuff functionArguments, int32_t sendOptions);
    NativeBool ModifyNodePosition(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatVector3D position,
                                  NativeBool positionIsGlobal);
    NativeBool ModifyNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatVector3D rotation,
                                  NativeBool rotationIsGlobal);
    // A global scale is turned local per axis by the parent's world scale; an axis where that is 0
    // keeps its local scale.
    NativeBool ModifyNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern, FloatVector3D scale,
                               NativeBool scaleIsGlobal);
};

} // namespace NativeImplement::ObjectsInvoke
