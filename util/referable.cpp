/*
 * Routes exceptions caught in destructors to one process-wide handler, or to standard error while
 * none is set, and lets nothing escape.
 */
#include "util/referable.h"

#include <cstdio>
#include <typeinfo>

namespace SystemUtility {
namespace {

FinaliserFailureHandler& finaliserFailureHandler() {
    // Built on first call, so it is ready even during another file's static initialisation.
    static FinaliserFailureHandler s_handler;
    return s_handler;
}

void writeToStandardError(std::exception_ptr failure) {
    try {
        // Rethrowing recovers the exception's type and message; failure must not be null.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Release failed in a finaliser: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Release failed in a finaliser\n");
    }
}

} // namespace

void setFinaliserFailureHandler(FinaliserFailureHandler handler) { finaliserFailureHandler() = std::move(handler); }

void reportFinaliserFailure(std::exception_ptr failure) noexcept {
    try {
        // Looked up at each report, so a handler emptied later brings the fallback back.
        const FinaliserFailureHandler& handler = finaliserFailureHandler();
        if (handler)
            handler(failure);
        else
            writeToStandardError(failure);
    } catch (...) {
        // A failing handler must not turn a destructor into a termination.
    }
}

} // namespace SystemUtility
