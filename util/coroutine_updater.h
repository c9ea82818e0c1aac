#pragma once

// UnityExtendUtility::CoroutineUpdater: a slot for one restartable routine per owner behaviour, so
// that starting a new refresh always stops the previous one. The owner keeps the updater in a field
// of its own (the slot) and uses it like this:
//
//     void refresh() {   // only while active and enabled: the engine runs no routine otherwise
//         UnityExtendUtility::ensureUpdater(*this, m_updater).Reorder(refreshRoutine());
//     }
//     engine::Routine refreshRoutine() {
//         co_await ...;
//         UnityExtendUtility::ensureUpdater(*this, m_updater).FreeCurrent();   // the last step
//     }
//
// Main thread only.

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

#include <optional>

namespace UnityExtendUtility {

class CoroutineUpdater {
public:
    explicit CoroutineUpdater(engine::Behaviour& owner) : m_owner(owner) {}

    // The slot's updater when it belongs to owner; otherwise a new one for owner (no routine) in the
    // slot. An updater the slot held for another owner is dropped without stopping its routine.
    static CoroutineUpdater& ensure(std::optional<CoroutineUpdater>& slot, engine::Behaviour& owner);

    // Stop, then starts routine on the owner and remembers it. Throws engine::MissingObjectError
    // when the owner is destroyed; the owner refuses (and logs) a start on an inactive node. When
    // the routine destroys the owner before its first wait, nothing is remembered.
    void Reorder(engine::Routine routine);
    // Stops the remembered routine on the owner (an ended one is left alone); then none is remembered.
    void Stop();
    // Forgets the remembered routine without stopping it.
    void FreeCurrent() { m_lastCoroutine = {}; }

    engine::Behaviour* owner() const { return m_owner.get(); }
    engine::RoutineHandle lastCoroutine() const { return m_lastCoroutine; }

private:
    engine::RoutineHandle m_lastCoroutine;
    engine::WeakRef<engine::Behaviour> m_owner;
};

// CoroutineUpdater::ensure with the arguments the other way round.
inline CoroutineUpdater& ensureUpdater(engine::Behaviour& owner, std::optional<CoroutineUpdater>& slot) {
    return CoroutineUpdater::ensure(slot, owner);
}

} // namespace UnityExtendUtility
