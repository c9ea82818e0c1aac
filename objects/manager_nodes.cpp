#include "objects/manager_nodes.h"

#include "assets/native_asset_manager.h"
#include "host/native_manage_behaviour.h"

#include <string>

namespace NativeImplement::ObjectsInvoke {

bool isHostManagerNode(const engine::Node& node) {
    return node.parent() == nullptr && node.getComponent<NativeManageBehaviour>() != nullptr;
}

bool refuseHostManagerNode(const engine::Node& node) {
    if (!isHostManagerNode(node))
        return false;
    NativeAssetManager::setLastError("Manager Node Can Not Be Changed:" + node.name());
    return true;
}

} // namespace NativeImplement::ObjectsInvoke
