/*
 * Keeps one live manager registered as the host of the routines and drives the URL requests from
 * its ticks. A component that ticks while the shared reference is empty takes over the role, so
 * both go on being served.
 */
#include "services/native_io_manager.h"

#include "platform/engine/log.h"
#include "host/native_coroutine.h"
#include "services/native_url_requester.h"
#include "util/unity_extend_utility_nodes.h"

#include <fmt/format.h>

bool NativeIOManager::InitialInstance() {
    // The reference is weak, so a manager that is gone does not block creating another.
    if (s_instance)
        return false;
    becomeInstance(&UnityExtendUtility::ensurePersistentRoot<NativeIOManager>(std::string(GameObjectKey)));
    return true;
}

void NativeIOManager::becomeInstance(NativeIOManager* manager) {
    s_instance = manager;
    NativeCoroutine::setRoutineHost(manager);
}

void NativeIOManager::doUpdate() {
    NativeUrlRequester::TickProgress();
    NativeCoroutine::updateDisposedCoroutine();
}

void NativeIOManager::tick() {
    if (!s_instance) {
        engine::Log::warning(fmt::format("NativeIOManager: Reset Self{0}", instanceId()));
        becomeInstance(this);
    }
    doUpdate();
}

ENGINE_DEFINE_TYPE(NativeIOManager, {.fullName = "NativeIOManager",
                                     .base = &NativeImplement::NativeManageBehaviour::staticType})
