#include "objects/native_ui_manager.h"

#include "util/unity_extend_utility_nodes.h"

bool NativeUIManager::InitialInstance() {
    if (s_instance)
        return false;
    s_instance = &UnityExtendUtility::ensurePersistentRoot<NativeUIManager>(std::string(GameObjectKey));
    return true;
}

ENGINE_DEFINE_TYPE(NativeUIManager, {.fullName = "NativeUIManager",
                                     .base = &NativeImplement::NativeManageBehaviour::staticType})
