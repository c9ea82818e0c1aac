#pragma once

// The creation frame every creator of nodes and widgets follows: the name and expected-handle
// checks under a reconcile mode, the new node owned by a guard while it is built, and the result
// function that settles the reconcile mode and issues the handle.
//
//   mode (Config::WidgetReconcileMode)  name used by a node        expected handle held by a live node
//   KeepOrignal (0)                     refused                    refused
//   Overwrite (1)                       the others destroyed       the holder destroyed
//   Duplicate (2, and every other)      both stay                  refused
//
// Name rules, in order (texts go to the last-error slot):
//   null                 "Invalid Widget Name:(null)"
//   empty                "Created Widget Name Can Not Be Empty"
//   first char '<'       "Created Widget Name Can Not Be Start With '<'"   (reserved for sub-parts)
//   contains "/"         "Invalid Widget Name:{0}"
//   KeepOrignal and the widget-name cache finds a node of that name   "Duplicated Widget Name:{0}"
//
// An empty expected handle counts as none: the default handle "[u]Go<n>" is issued.
//
// Overwrite never destroys one of the host's protected nodes (objects/manager_nodes.h): when a
// node of the name, or the holder of the expected handle, is one, the creation is refused with
// "Manager Node Can Not Be Changed:{name}" before anything is made (checked again by the result
// function, which then raises it as a silent failure, the new node destroyed by its guard). The
// nodes replaced by name lose their handles at once, so the old handles find nothing even before
// the nodes go at the end of the frame.
//
// A creator:
//   return buildWidgetCreate(name, expectHandle, reconcileMode, [&](engine::Node& node) {
//       node.setParent(parent, engine::WorldPositionStays::No);
//       ... each building step; false (or a failure raised) ends the creation ...
//       return true;
//   });
// The new node is destroyed at once, with everything built under it and every binding made on it,
// on every way out but success (a step answering false, a failure raised by a step or by the
// handle issue). Nothing else in the scene is changed before the build has succeeded. Main thread
// only.

#include "host/interface_register.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Config {

enum class WidgetReconcileMode : int32_t { KeepOrignal = 0, Overwrite = 1, Duplicate = 2 };

} // namespace Config

namespace NativeImplement::ObjectsInvoke {

using KeyText = std::optional<std::string_view>;

// Settles the reconcile mode, issues the handle of the new node and returns it as a host buffer.
using WidgetCreateResultFunction = InterfaceRegister::StrBuff (*)(engine::Node* mainObject, KeyText expectHandle);

// The name rules above; errorOutput is null on success, the rule's text on failure when
// doErrorOutput (else left null).
bool validateWidgetCreateName(KeyText objectname, bool checkDuplicate, std::optional<std::string>& errorOutput,
                              bool doErrorOutput);
// The check before a build. On failure the text goes to the last-error slot, resultFunction is
// null and the answer false.
bool checkBeforeWidgetCreate(KeyText objectname, KeyText expectHandle, int32_t reconcileMode,
                             WidgetCreateResultFunction& resultFunction);
// The check, then a new active empty node of that name at the top of the scene; null when refused.
engine::Node* prepareWidgetCreate(KeyText objectname, KeyText expectHandle, int32_t reconcileMode,
                                  WidgetCreateResultFunction& resultFunction);

// The handle of the new node (ensureCreatedObjectHandle) in a host buffer; Zero for an empty one.
InterfaceRegister::StrBuff resultHandledWidgetCreateObject(engine::Node* mainObject, KeyText expectHandle);
// Overwrite: first the expected handle must be imposable on the new node (else the mismatch
// failure is raised and nothing is destroyed); then the other active nodes of its name are
// destroyed (an ancestor of that name too), the holder of the expected handle loses it and is
// destroyed; then as resultHandledWidgetCreateObject.
InterfaceRegister::StrBuff resultUnduplicatedWidgetCreateObject(engine::Node* mainObject, KeyText expectHandle);
// Imposes the expected handle (or issues the default one), marks the node a Trunk and returns the
// handle. Raises "Created Object Missing NvObjectIndex" or
// "Created Object({1}) Not Match Expect Handle:{0}" (ordinary failures).
std::string ensureCreatedObjectHandle(engine::Node* mainObject, KeyText expectHandle);
// Destroys (end of frame) every active node of the name, each renamed to "" and detached from its
// handle first. Meeting a protected node raises the refusal as a silent failure (callers check
// before: see resultUnduplicatedWidgetCreateObject).
void tryDeleteAllGameObjectOfName(KeyText objectname);
// A live holder of the handle loses it and is destroyed: true; else false.
bool tryDeleteGameObjectOfHandle(KeyText expectHandle);
// The node's own handle, when it has one, is detached.
void clearWidgetRegisteredHandle(engine::Node* mainObject);

// Owns a node being built: destroys it at once unless released.
class CreatedNodeGuard {
public:
    explicit CreatedNodeGuard(engine::Node& node) : m_node(node) {}
    CreatedNodeGuard(const CreatedNodeGuard&) = delete;
    CreatedNodeGuard& operator=(const CreatedNodeGuard&) = delete;
    ~CreatedNodeGuard() {
        if (!m_released)
            engine::Object::destroyImmediate(m_node.get());
    }
    void release() { m_released = true; }

private:
    engine::WeakRef<engine::Node> m_node;
    bool m_released = false;
};

// The frame: check, a new node, build (bool(engine::Node&)), then the result function.
template <class Build>
InterfaceRegister::StrBuff buildWidgetCreate(KeyText objectname, KeyText expectHandle, int32_t reconcileMode,
                                             Build&& build) {
    WidgetCreateResultFunction result = nullptr;
    engine::Node* node = prepareWidgetCreate(objectname, expectHandle, reconcileMode, result);
    if (node == nullptr)
        return InterfaceRegister::StrBuff::Zero;
    CreatedNodeGuard guard(*node);
    if (!std::forward<Build>(build)(*node))
        return InterfaceRegister::StrBuff::Zero;
    InterfaceRegister::StrBuff out = result(node, expectHandle);
    guard.release();
    return out;
}

} // namespace NativeImplement::ObjectsInvoke
