#pragma once

// The kind of a failure report the entry points make, as the tests record it from the
// exception-handler event.

#include "host/failure_report.h"

#include <exception>

namespace nh::test {

enum class Report { None, Silent, Ordinary };

// Silent for a SilentException (or a class derived from it), Ordinary for any other failure.
inline Report reportKindOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const InterfaceRegisterUtility::SilentException&) {
        return Report::Silent;
    } catch (...) {
        return Report::Ordinary;
    }
}

} // namespace nh::test
