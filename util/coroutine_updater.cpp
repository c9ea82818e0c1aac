#include "util/coroutine_updater.h"

namespace UnityExtendUtility {

CoroutineUpdater& CoroutineUpdater::ensure(std::optional<CoroutineUpdater>& slot, engine::Behaviour& owner) {
    if (!slot || slot->owner() != &owner)
        slot.emplace(owner);
    return *slot;
}

void CoroutineUpdater::Reorder(engine::Routine routine) {
    Stop();
    // The routine runs up to its first wait inside the start: it may destroy the owner, and with
    // it this updater when the owner holds it, so nothing is written unless the owner lives on.
    const engine::WeakRef<engine::Behaviour> owner = m_owner;
    const engine::RoutineHandle started = owner->startRoutine(std::move(routine));
    if (owner.get() != nullptr)
        m_lastCoroutine = started;
}

void CoroutineUpdater::Stop() {
    if (m_lastCoroutine)
        if (engine::Behaviour* owner = m_owner.get())
            owner->stopRoutine(m_lastCoroutine);
    m_lastCoroutine = {};
}

} // namespace UnityExtendUtility
