#include "util/coroutine_updater.h"

namespace UnityExtendUtility {

CoroutineUpdater& CoroutineUpdater::ensure(std::optional<CoroutineUpdater>& slot, engine::Behaviour& owner) {
    if (!slot || slot->owner() != &owner)
        slot.emplace(owner);
    return *slot;
}

void CoroutineUpdater::Reorder(engine::Routine routine) {
    Stop();
    engine::Behaviour& owner = *m_owner;
    m_lastCoroutine = owner.startRoutine(std::move(routine));
}

void CoroutineUpdater::Stop() {
    if (m_lastCoroutine)
        if (engine::Behaviour* owner = m_owner.get())
            owner->stopRoutine(m_lastCoroutine);
    m_lastCoroutine = {};
}

} // namespace UnityExtendUtility
