#pragma once

// The call gate: whether the host may call into the native module right now.
//
// Callers of native callbacks pass throwOnMethodInactive first. While the gate is closed the
// first refusal after each change of the gate is an ordinary failure (reported in full) and every
// later one a silent failure (only logged), both with the text "Interface Not Active". Every write
// of the gate, of either value, counts as a change. Main thread only; no lock.

namespace InterfaceRegister::InterfaceStatus {

bool methodActive();
void setMethodActive(bool active);
void throwOnMethodInactive();
// For tests: the gate closed and no refusal made yet (the process-start state).
void resetForTesting();

// Opens (or closes) the gate for a scope and sets it back to its earlier state afterwards.
class ScopedMethodActive {
public:
    explicit ScopedMethodActive(bool active) : m_previous(methodActive()) { setMethodActive(active); }
    ~ScopedMethodActive() { setMethodActive(m_previous); }
    ScopedMethodActive(const ScopedMethodActive&) = delete;
    ScopedMethodActive& operator=(const ScopedMethodActive&) = delete;

private:
    bool m_previous;
};

} // namespace InterfaceRegister::InterfaceStatus
