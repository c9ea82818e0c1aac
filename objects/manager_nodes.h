#pragma once

// The host's own nodes. The manager nodes are the roots that carry a NativeManageBehaviour (the
// asset, UI and input/output managers, the running interface, the overlay); the native module may
// find them by name but never sees them among the scene's roots. The protected nodes are the
// manager nodes, the launcher's pointer-input root (the one carrying the EventSystem) and the root
// of an application exit under way (the one carrying the ApplicationExiter): the operations that
// would delete, deactivate, move or strip a node, and the creations in Overwrite mode that would
// destroy one by its name or its handle, refuse them.

#include "platform/engine/node.h"

#include <string_view>

namespace NativeImplement::ObjectsInvoke {

// A root carrying a NativeManageBehaviour.
bool isHostManagerNode(const engine::Node& node);
// A manager node, or a root carrying the EventSystem or the ApplicationExiter.
bool isHostProtectedNode(const engine::Node& node);
// For a protected node: "Manager Node Can Not Be Changed:" and its name in the last-error slot,
// true. Otherwise false, nothing written.
bool refuseHostProtectedNode(const engine::Node& node);
// The protected node that would go if every active node of the name were destroyed (they are all
// roots, so only the roots of the loaded scenes are looked at); null when none.
engine::Node* findHostProtectedNodeNamed(std::string_view name);

} // namespace NativeImplement::ObjectsInvoke
