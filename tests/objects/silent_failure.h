#pragma once

#include "host/failure_report.h"

#include <string>

namespace nh::test {

// The text of the silent failure that f raises, or "no failure".
template <class F>
std::string silentText(F&& f) {
    try {
        f();
    } catch (const InterfaceRegisterUtility::SilentException& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace nh::test
