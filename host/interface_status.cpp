/*
 * Two flags hold the gate: whether calls may pass, and whether the closed gate has already refused
 * once. setMethodActive writes both, so a repeated close makes the next refusal loud again.
 */
#include "host/interface_status.h"

#include "host/failure_report.h"

#include <stdexcept>

namespace InterfaceRegister::InterfaceStatus {
namespace {

bool s_methodActive = false;
bool s_haveThrowInactve = false;

} // namespace

bool methodActive() { return s_methodActive; }

void resetForTesting() {
    s_methodActive = false;
    s_haveThrowInactve = false;
}

void setMethodActive(bool active) {
    s_methodActive = active;
    s_haveThrowInactve = false;
}

void throwOnMethodInactive() {
    if (s_methodActive)
        return;
    if (s_haveThrowInactve)
        throw InterfaceRegisterUtility::SilentException("Interface Not Active");
    // Set before the throw, since nothing after it runs.
    s_haveThrowInactve = true;
    throw std::runtime_error("Interface Not Active");
}

} // namespace InterfaceRegister::InterfaceStatus
