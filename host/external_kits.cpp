/*
 * Forwards two static calls of the kit to native callbacks, converting between optional strings
 * and the boundary's zero-terminated text. A status comes back as an owned string, while a sign-in
 * result goes out as borrowed pointers. Neither function catches anything, so whatever the call or
 * the conversion throws reaches the caller.
 */
#include "host/external_kits.h"

#include "host/interface_register_utility.h"
#include "host/native_callbacks.h"

namespace LauncherInterface {

namespace {
// A text for the call: null stays null, and an empty text crosses as the null pointer too.
InterfaceRegister::StrZeroTrmt forCall(const std::optional<std::string>& text) {
    // The pointer borrows from the caller's string, which must stay alive and unchanged until the
    // native call returns.
    return {text && !text->empty() ? text->c_str() : nullptr};
}
} // namespace

std::optional<std::string> ExternalKits::FetchSystemNativeStatus(int32_t statusType) {
    const char* status = InterfaceRegister::ExternalFetchSystemStatusCallback::invoke(statusType);
    return InterfaceRegisterUtility::ToString(InterfaceRegisterUtility::asStrZeroTrmt(status));
}

void ExternalKits::OnSignValidateLoginCallback(const std::optional<std::string>& signEntryModeOrPasswordModeForNull,
                                               int32_t hasError, const std::optional<std::string>& userKeyID,
                                               const std::optional<std::string>& verifyStamp,
                                               const std::optional<std::string>& signKeyword,
                                               const std::optional<std::string>& hostUsingName,
                                               const std::optional<std::string>& resultExtraDesc) {
    InterfaceRegister::ExternalOnSignValidateLoginCallback::invoke(
        forCall(signEntryModeOrPasswordModeForNull), hasError, forCall(userKeyID), forCall(verifyStamp),
        forCall(signKeyword), forCall(hostUsingName), forCall(resultExtraDesc));
}

} // namespace LauncherInterface
