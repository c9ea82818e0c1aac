#pragma once

// The host's manager nodes: the roots that carry a NativeManageBehaviour (the asset, UI and
// input/output managers, the running interface, the overlay). The native module may find them by
// name but never sees them among the scene's roots, and the operations that would delete,
// deactivate, move or strip a node refuse them.

#include "platform/engine/node.h"

namespace NativeImplement::ObjectsInvoke {

// A root carrying a NativeManageBehaviour.
bool isHostManagerNode(const engine::Node& node);
// For a manager node: "Manager Node Can Not Be Changed:" and its name in the last-error slot, true.
// Otherwise false, nothing written.
bool refuseHostManagerNode(const engine::Node& node);

} // namespace NativeImplement::ObjectsInvoke
