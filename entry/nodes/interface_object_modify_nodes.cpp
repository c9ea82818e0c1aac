/*
 * Moves, reorders, deletes, activates, messages, rotates and scales scene nodes that the caller
 * names by text and match mode, and removes components from them. Each method first resolves its
 * node through locate; those that reparent, delete, strip components or switch activity then ask
 * refuseHostProtectedNode and return false if it refuses. No state is kept here: results live in
 * the node tree and in the NvObjectIndex component, whose tracing status must follow a change of
 * parent. A false return means a refusal, while lookup failures are raised as errors.
 */
#include "entry/widgets/interface_object_modify.h"

#include "assets/native_asset_manager.h"
#include "host/interface_register_utility.h"
#include "objects/manager_nodes.h"
#include "objects/native_widget_method.h"
#include "objects/node_scale.h"
#include "objects/nv_event_listener.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/log.h"
#include "platform/engine/message.h"
#include "platform/engine/transform.h"

#include <string>
#include <vector>

namespace NativeImplement::ObjectsInvoke {

namespace NWM = NativeWidgetMethod;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using engine::Node;
using InterfaceRegister::NativeBool;
using InterfaceRegisterUtility::NativeText;
using InterfaceRegisterUtility::ToText;

namespace {

// A negative index: the last sibling.
void placeAmongSiblings(Node& node, int32_t siblingIndex) {
    if (siblingIndex < 0)
        node.setAsLastSibling();
    else
        node.setSiblingIndex(siblingIndex);
}

// The components that carry the node itself or the host's records of it: the transform, its handle,
// its part registry and the listener its events are bound through.
bool isKeptComponent(const engine::Component& component) {
    // The test is by assignability, so types derived from these four are kept as well.
    const engine::Type& type = component.type();
    return type.isAssignableTo(engine::Transform::staticType()) || type.isAssignableTo(NvObjectIndex::staticType()) ||
           type.isAssignableTo(NvGropeRoot::staticType()) || type.isAssignableTo(NvEventListener::staticType());
}

// In Unity-like engines a destroyed object can linger until the end of the frame. Emptying the
// name first keeps a lookup by the old name from finding the dying node in the meantime.
void emptyNameAndDestroy(Node& node) {
    node.setName(std::string());
    engine::Object::destroy(&node);
}

} // namespace

NativeBool InterfaceObjectModify::ModifyNodeParent(StrZeroTrmt keyStr, int32_t keyMatch, StrZeroTrmt parentStr,
                                                   int32_t parentMatch, int32_t parentGropePattern,
                                                   NativeBool worldPositionStays, int32_t siblingIndex) {
    Node* parent = prepareObjectLocate(parentStr, matchOf(parentMatch), patternOf(parentGropePattern));
    // A null parent is accepted only for the Self pattern with an empty parent text, which means
    // "move to the root". Any other null is a failed lookup: a text "Panel" that matches nothing
    // raises the error instead of silently detaching the node.
    if (parent == nullptr &&
        (patternOf(parentGropePattern) != NodeGropePattern::Self || !InterfaceRegisterUtility::isEmpty(parentStr)))
        throwForGropePattern(patternOf(parentGropePattern));
    Node& node = locate(keyStr, keyMatch, int32_t(NodeGropePattern::Self));
    if (refuseHostProtectedNode(node))
        return false;
    NvObjectIndex::ensureHandleCode(&node);

    // Both values describe the node's old place and must be read before setParent changes it.
    const bool hadParent = node.parent() != nullptr;
    const Node* formerTrunk = NvObjectIndex::serachBeAffiliatedTrunk(&node, true);
    if (parent != nullptr) {
        // The walk starts at the new parent itself, so making a node its own parent is refused
        // too. With A above B above C, moving A under C visits C, B and then A, and stops before
        // the tree is changed.
        for (const Node* above = parent; above != nullptr; above = above->parent()) {
            if (above == &node) {
                NativeAssetManager::setLastError("Attempt moving parent to child");
                return false;
            }
        }
    }
    const auto stays = worldPositionStays ? engine::WorldPositionStays::Yes : engine::WorldPositionStays::No;
    node.setParent(parent, stays);

    NvObjectIndex* index = node.getComponent<NvObjectIndex>();
    // Only an affiliated node whose trunk really changed gets a new status: broken if it had a
    // parent before, trunk if it had none. A move within the same trunk leaves the status alone.
    if (index != nullptr && index->tracingStatus() == NvObjectIndex::TracingStatus::Affiliated &&
        NvObjectIndex::serachBeAffiliatedTrunk(&node, true) != formerTrunk)
        index->setTracingStatus(hadParent ? NvObjectIndex::TracingStatus::BrokenAffiliation
                                          : NvObjectIndex::TracingStatus::Trunk);
    // Must follow setParent, since the index counts among the new parent's children.
    placeAmongSiblings(node, siblingIndex);
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeSiblingIndex(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                         int32_t siblingIndex) {
    placeAmongSiblings(locate(keyStr, keyMatch, gropePattern), siblingIndex);
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeDelete(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                   NativeBool deleteChildrenOnly) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    if (refuseHostProtectedNode(node))
        return false;
    if (!deleteChildrenOnly) {
        emptyNameAndDestroy(node);
        return true;
    }
    // The loop runs over a copy, so destroying children cannot disturb it. It goes from last to
    // first and skips any child that has gone missing because of an earlier destruction.
    const std::vector<Node*> children = node.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (!engine::Object::isMissing(*it))
            emptyNameAndDestroy(**it);
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeRemoveComponent(StrZeroTrmt keyStr, int32_t keyMatch,
                                                            int32_t gropePattern, StrZeroTrmt componentCode) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    if (refuseHostProtectedNode(node))
        return false;
    // This check must stay ahead of the dereference of codeText below, which needs a text to be
    // present. An empty code counts as nothing to do and returns true.
    if (InterfaceRegisterUtility::isEmpty(componentCode))
        return true;
    const NativeText codeText = ToText(componentCode);
    const std::string_view code = *codeText;
    // Copied because destroying a component may change the node's own list during the loop.
    const std::vector<engine::Component*> components(node.components().begin(), node.components().end());
    // Removes every component whose type name equals the code exactly; a base type's name does not
    // match derived ones. Finding no match, or only kept components, still returns true.
    for (engine::Component* component : components) {
        if (engine::Object::isMissing(component) || component->type().name() != code)
            continue;
        if (isKeptComponent(*component)) {
            engine::Log::warning("ModifyNodeRemoveComponent: " + component->type().name() + " of \"" + node.name() +
                                     "\" is kept",
                                 &node);
            continue;
        }
        engine::Object::destroy(component);
    }
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeActiveStatus(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                         NativeBool isSelfActive) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    if (refuseHostProtectedNode(node))
        return false;
    node.setActive(bool(isSelfActive));
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeSendMessage(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                        StrZeroTrmt functionName, StrBuff functionArguments,
                                                        int32_t sendOptions) {
    Node& node = locate(keyStr, keyMatch, gropePattern);
    const NativeText nameText = ToText(functionName);
    const std::string_view name = nameText.value_or(std::string_view());
    const std::optional<std::vector<std::string>> arguments = InterfaceRegisterUtility::ToZeroTrmtList(functionArguments);
    // Only 1 makes a receiver optional; every other number requires one.
    const auto options = sendOptions == 1 ? engine::SendMessageOptions::DontRequireReceiver
                                          : engine::SendMessageOptions::RequireReceiver;
    // The pointer refers to the local list and is valid only during this call. Absent arguments
    // are sent as null, which differs from an empty list.
    engine::sendMessage(node, name, arguments ? &*arguments : nullptr, options);
    return true;
}

// Each of the three changes its own part of the transform only, so the others stay bit for bit
// (ModifyNodePosition is inline in the header).
NativeBool InterfaceObjectModify::ModifyNodeRotation(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                     FloatVector3D rotation, NativeBool rotationIsGlobal) {
    engine::Transform& t = locate(keyStr, keyMatch, gropePattern).transform();
    // World rotation is set as a quaternion built from the angles, while local rotation takes the
    // Euler angles directly.
    if (rotationIsGlobal)
        t.setRotation(engine::Quaternion::euler(rotation.toVector3()));
    else
        t.setLocalEulerAngles(rotation.toVector3());
    return true;
}

NativeBool InterfaceObjectModify::ModifyNodeScale(StrZeroTrmt keyStr, int32_t keyMatch, int32_t gropePattern,
                                                  FloatVector3D scale, NativeBool scaleIsGlobal) {
    engine::Transform& t = locate(keyStr, keyMatch, gropePattern).transform();
    // Only a local scale is written, so a global one is first converted for this transform's place
    // in the tree. It is a one-time conversion: scaling a parent later changes the global size
    // again.
    t.setLocalScale(scaleIsGlobal ? NWM::localScaleForGlobal(t, scale.toVector3()) : scale.toVector3());
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
