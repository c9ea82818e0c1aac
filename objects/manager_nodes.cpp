/*
 * Recognises the host's own root nodes by the components they carry and guards them against
 * change. An operation asks refuseHostProtectedNode before it touches a node, because a true
 * answer has already recorded the error, while findHostProtectedNodeNamed applies the same test by
 * name.
 */
#include "objects/manager_nodes.h"

#include "assets/native_asset_manager.h"
#include "host/native_manage_behaviour.h"
#include "platform/engine/event_system.h"
#include "platform/engine/scene.h"
#include "services/interface_system.h"

#include <string>

namespace NativeImplement::ObjectsInvoke {

bool isHostManagerNode(const engine::Node& node) {
    // A child node that carries the component is not a manager node: both conditions must hold.
    return node.parent() == nullptr && node.getComponent<NativeManageBehaviour>() != nullptr;
}

bool isHostProtectedNode(const engine::Node& node) {
    return node.parent() == nullptr &&
           (node.getComponent<NativeManageBehaviour>() != nullptr || node.getComponent<engine::EventSystem>() != nullptr ||
            node.getComponent<SystemInvoke::ApplicationExiter>() != nullptr);
}

bool refuseHostProtectedNode(const engine::Node& node) {
    if (!isHostProtectedNode(node))
        return false;
    NativeAssetManager::setLastError("Manager Node Can Not Be Changed:" + node.name());
    return true;
}

engine::Node* findHostProtectedNodeNamed(std::string_view name) {
    for (engine::Scene* scene : engine::SceneManager::loadedScenes())
        for (engine::Node* root : scene->roots())
            if (!engine::Object::isMissing(root) && root->activeInHierarchy() && root->name() == name &&
                isHostProtectedNode(*root))
                return root;
    return nullptr;
}

} // namespace NativeImplement::ObjectsInvoke
