#pragma once

// LauncherInterface::ExternalKits: the platform kit for accounts and the phone's activity, which
// start-up stores among the launcher's running interfaces. On the phone it is the account bridge
// to the Java layer (services/application_extenal_interface.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace LauncherInterface {

class ExternalKits {
public:
    virtual ~ExternalKits() = default;

    // The sign-in modes the kit offers; nothing when it offers none.
    virtual std::optional<std::vector<std::string>> signValidateModes() = 0;
    // Calls a named function of the platform with a list of texts (nothing: no list).
    virtual std::optional<std::string> CallModuleFunctionWithKey(
        const std::optional<std::string>& functionKey,
        const std::optional<std::vector<std::string>>& functionParams) = 0;
    // Starts a sign-in; the result arrives later through OnSignValidateLoginCallback.
    virtual void CallModuleSignValidateLogin(const std::optional<std::string>& preferedSignEntry,
                                             const std::optional<std::string>& preferedUsername,
                                             const std::optional<std::string>& preferedPassword,
                                             const std::optional<std::vector<std::string>>& preferedExtraParams) = 0;
    virtual void CallModuleSignValidateLogout() = 0;
    virtual void CallModuleUpdateAccountStatus(const std::optional<std::string>& nativeHostRegion,
                                               const std::optional<std::string>& nativeOwnerIdentify,
                                               int64_t accontID, const std::optional<std::string>& nickname,
                                               const std::optional<std::string>& extraEntryUrl) = 0;
    virtual void OpenUrlInNewActivity(const std::optional<std::string>& url) = 0;
    virtual void ShowPlatformMessageBox(const std::string& title, const std::string& content) = 0;

    // Native callbacks. Main thread only; a failure (calls closed, callback missing) is reported as
    // a failed callback.
    // One status text (a Config::ExternalFeedbackStatusType) from the native module; nothing when
    // it gives none.
    static std::optional<std::string> FetchSystemNativeStatus(int32_t statusType);
    // A sign-in result, passed to the native module's "ExternalOnSignValidateLoginCallback" (also
    // without a kit, when there is none to sign in with).
    static void OnSignValidateLoginCallback(const std::optional<std::string>& signEntryModeOrPasswordModeForNull,
                                     int32_t hasError, const std::optional<std::string>& userKeyID,
                                     const std::optional<std::string>& verifyStamp,
                                     const std::optional<std::string>& signKeyword,
                                     const std::optional<std::string>& hostUsingName,
                                     const std::optional<std::string>& resultExtraDesc);
};

} // namespace LauncherInterface
