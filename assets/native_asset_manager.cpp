#include "assets/native_asset_manager.h"

#include "platform/engine/log.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

bool NativeAssetManager::InitialInstance() {
    if (s_instance)
        return false;
    s_instance = &UnityExtendUtility::ensurePersistentRoot<NativeAssetManager>(std::string(GameObjectKey));
    return true;
}

void NativeAssetManager::doUpdate() {
    if (!s_instance)
        return;
    // FIXME: the bundle maintenance tick runs here.
}

void NativeAssetManager::update() {
    if (!s_instance) {
        engine::Log::warning(fmt::format("NativeAssetManager: Reset Self{0}", instanceId()));
        s_instance = this;
    }
    doUpdate();
}

ENGINE_DEFINE_TYPE(NativeAssetManager, {.fullName = "NativeAssetManager",
                                        .base = &NativeImplement::NativeManageBehaviour::staticType})
