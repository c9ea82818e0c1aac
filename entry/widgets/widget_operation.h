#pragma once

// The pieces every widget modify and fetch operation is made of:
//   locate      the strict locator: a key that finds nothing raises the silent failure
//               "can not find pattern of {0}" (the entry point answers false)
//   strict<T>   the node's first T, added first with autoGenerate; else "Object Has No
//               Component: {0}" in the last-error slot and the silent failure "can not get
//               component {0}"
//   plain<T>    the node's first T or none; an adjuster given none raises the engine's
//               missing-object failure, which the entry point reports in full
//   whenGiven   an optional input applied when its pointer is not null (entry/nodes/optional_inputs.h)
//   as<E>       a number of the boundary as the enum E, unchecked
//   referenced  the first T of the node registered under a node handle (never a widget name);
//               none for a null or unknown handle or a node without T
//   referencedRect  the same for the node's rect transform (none for a plain transform)
//   colorOf     0xRRGGBBAA as an engine colour
// Main thread only.

#include "entry/nodes/optional_inputs.h"
#include "host/interface_register.h"
#include "host/interface_register_utility.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/color.h"
#include "platform/engine/node.h"

#include <optional>
#include <string>
#include <string_view>

namespace NativeImplement::ObjectsInvoke::WidgetOperation {

using ObjectsInvoke::locate;

template <class T>
T& strict(engine::Node& node, bool autoGenerate) {
    return throwErrorOrGetComponent<T>(&node, autoGenerate);
}

template <class T>
T* plain(engine::Node& node) {
    return NvObjectIndex::firstComponent<T>(node);
}

template <class E>
E as(int32_t number) {
    return static_cast<E>(number);
}

template <class T>
T* referenced(InterfaceRegister::StrZeroTrmt nodeHandle) {
    return findRegisteredHandleFirstComponent<T>(InterfaceRegisterUtility::ToText(nodeHandle));
}

inline engine::RectTransform* referencedRect(InterfaceRegister::StrZeroTrmt nodeHandle) {
    engine::Node* node = findRegisteredNode(InterfaceRegisterUtility::ToText(nodeHandle));
    return node != nullptr ? node->transform().asRectTransform() : nullptr;
}

using InterfaceRegisterUtility::colorOf;

// The text of a native argument, read in place when it is well-formed; nothing for null.
using TextArgument = InterfaceRegisterUtility::NativeText;

} // namespace NativeImplement::ObjectsInvoke::WidgetOperation
