/*
 * Puts tables of entry points into the native module and keeps two process-wide lists: functions
 * that register further families, and functions that drop a family's implementation. Registering a
 * family fills the second list; the reset for tests empties both and runs the drops.
 */
#include "host/entry_point.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace InterfaceRegister {
namespace detail {

void throwNotRegistered(std::string_view function) {
    throw std::logic_error(fmt::format("Entry point {0} called before its family was registered", function));
}

void throwNotExported(const char* registeredName) {
    throw std::runtime_error(fmt::format("Native callback {0} is not exported", registeredName));
}

// An exception leaving a noexcept function ends the process, so a failure of the report itself is
// dropped.
void reportCallbackFailure(const std::exception_ptr& e, std::string_view function) noexcept {
    try {
        InterfaceRegisterUtility::fromInterfaceInvoke(e, function, {});
    } catch (...) {
    }
}

} // namespace detail

void registerEntries(std::string_view group, std::span<const Entry> entries) {
    std::string name;
    for (const Entry& entry : entries) {
        name = fmt::format("NativeInterface.{0}.{1}", group, entry.name);
        NativeInterface::BaseConfig::NativeFunctionPut(name.c_str(), entry.function);
        // Follows the put, so an entry whose put throws stays out of the index, while the earlier
        // ones remain in both.
        detail::indexRegisteredEntry(name, entry.function, entry.signature);
    }
}

namespace {
std::vector<void (*)()>& extraFamilies() {
    // A local static is built on first use, so adding a family works even during static
    // initialization.
    static std::vector<void (*)()> s_families;
    return s_families;
}

std::vector<void (*)()>& implementResets() {
    static std::vector<void (*)()> s_resets;
    return s_resets;
}
} // namespace

void addExtraFamily(void (*registerFamily)()) { extraFamilies().push_back(registerFamily); }

void addImplementReset(void (*dropImplement)()) {
    auto& resets = implementResets();
    if (std::find(resets.begin(), resets.end(), dropImplement) == resets.end())
        resets.push_back(dropImplement);
}

void registerExtraFamilies() {
    for (auto registerFamily : extraFamilies())
        registerFamily();
}

void resetRegistrationsForTesting() {
    extraFamilies().clear();
    clearRegisteredEntries();
    // The implementations go too, so that nothing of a run outlives its reset.
    std::vector<void (*)()> resets;
    // Swapped out first, so a drop that adds a reset neither disturbs the loop below nor loses its
    // entry.
    resets.swap(implementResets());
    for (auto dropImplement : resets)
        dropImplement();
}

} // namespace InterfaceRegister
