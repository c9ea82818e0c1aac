#pragma once

// ApplicationExtenalInterface: the account bridge, the platform kit that calls methods of the
// phone's current Java activity and hears sign-in results through a listener proxy
// (SDKCallbackListener) that it hands to the activity's "setCallbackListener" when it is made.
//
// Sign-in results arrive on a Java thread; the listener copies them and queues them to the main
// thread (NativeCoroutine's queue), where they reach the native module at the next drain.

#include "host/external_kits.h"
#include "platform/java/java_object.h"

#include <functional>
#include <memory>
#include <mutex>

// The proxy implementing the Java interface "com.quindavel.base.SDKCallbackListener".
class SDKCallbackListener final : public java::JavaProxy {
public:
    using LoginCallback = std::function<void(
        const std::optional<std::string>& signEntryModeOrPasswordModeForNull, int32_t hasError,
        const std::optional<std::string>& userKeyID, const std::optional<std::string>& verifyStamp,
        const std::optional<std::string>& signKeyword, const std::optional<std::string>& hostUsingName,
        const std::optional<std::string>& resultExtraDesc)>;

    static constexpr std::string_view InterfaceName = "com.quindavel.base.SDKCallbackListener";

    explicit SDKCallbackListener(LoginCallback loginCallback);

    // "callOnSignLoginCallback" (any thread): "LOGIN_SUCCEED" reads "SUCCEED", "LOGIN_CANCEL" reads
    // "DO_NOTHING", a non-zero error reads 1; the result is queued for the main thread.
    java::Value invoke(std::string_view method, const java::Values& args) override;
    // Results arriving after this are dropped.
    void detach();

private:
    std::mutex m_mutex;
    LoginCallback m_loginCallback;
};

class ApplicationExtenalInterface final : public LauncherInterface::ExternalKits {
public:
    // Reads the current activity and hands it the listener; a missing activity or method throws
    // java::JavaException.
    ApplicationExtenalInterface();
    ~ApplicationExtenalInterface() override;

    std::optional<std::vector<std::string>> signValidateModes() override { return std::nullopt; }
    std::optional<std::string> CallModuleFunctionWithKey(
        const std::optional<std::string>& functionKey,
        const std::optional<std::vector<std::string>>& functionParams) override;
    void CallModuleSignValidateLogin(const std::optional<std::string>& preferedSignEntry,
                                     const std::optional<std::string>& preferedUsername,
                                     const std::optional<std::string>& preferedPassword,
                                     const std::optional<std::vector<std::string>>& preferedExtraParams) override;
    void CallModuleSignValidateLogout() override;
    void CallModuleUpdateAccountStatus(const std::optional<std::string>& nativeHostRegion,
                                       const std::optional<std::string>& nativeOwnerIdentify, int64_t accontID,
                                       const std::optional<std::string>& nickname,
                                       const std::optional<std::string>& extraEntryUrl) override;
    void OpenUrlInNewActivity(const std::optional<std::string>& url) override;
    void ShowPlatformMessageBox(const std::string& title, const std::string& content) override;

    const std::shared_ptr<SDKCallbackListener>& listener() const { return m_listener; }

private:
    std::shared_ptr<SDKCallbackListener> m_listener;
};
