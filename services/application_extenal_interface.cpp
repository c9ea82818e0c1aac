/*
 * Carries calls from the native side to the phone's current Java activity and brings sign-in
 * results back. Outgoing calls turn their arguments into Java values, with an absent optional as a
 * Java null, and go by method name to whichever activity is current at that moment. Results come
 * in through the listener proxy, which copies them, queues them and hands them on only when the
 * queue runs them. The listener's mutex guards its callback, since the proxy can be called on one
 * thread while its owner goes away on another.
 */
#include "services/application_extenal_interface.h"

#include "host/native_coroutine.h"
#include "platform/engine/log.h"

namespace {

java::Value text(const std::optional<std::string>& s) { return s ? java::Value(*s) : java::Value(); }
java::Value list(const std::optional<std::vector<std::string>>& l) { return l ? java::Value(*l) : java::Value(); }

// Copies the string, so the result no longer depends on the Java arguments once invoke has
// returned; null stays distinct from an empty string.
std::optional<std::string> optionalText(const std::string* s) {
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

// Fetches the activity anew for each call, so that nothing here holds on to one that has since
// been replaced.
java::Value callActivity(std::string_view method, const java::Values& args) {
    return java::JavaPlayer::currentActivity().call(method, args);
}

} // namespace

// SDKCallbackListener.

SDKCallbackListener::SDKCallbackListener(LoginCallback loginCallback)
    : JavaProxy(std::string(InterfaceName)), m_loginCallback(std::move(loginCallback)) {}

// Takes effect even for results already queued, because the queued step reads the callback only
// when it runs.
void SDKCallbackListener::detach() {
    std::lock_guard guard(m_mutex);
    m_loginCallback = nullptr;
}

// The arguments are read by position, so both the name and the count of seven are checked first;
// anything else throws to the caller and queues nothing.
java::Value SDKCallbackListener::invoke(std::string_view method, const java::Values& args) {
    if (method != "callOnSignLoginCallback" || args.size() != 7)
        throw java::JavaException("SDKCallbackListener has no method " + std::string(method));
    auto signEntry = optionalText(java::argString(method, args, 0));
    const int32_t hasError = java::argInt(method, args, 1) != 0 ? 1 : 0;
    auto userKeyID = optionalText(java::argString(method, args, 2));
    auto verifyStamp = optionalText(java::argString(method, args, 3));
    auto signKeyword = optionalText(java::argString(method, args, 4));
    auto hostUsingName = optionalText(java::argString(method, args, 5));
    auto resultExtraDesc = optionalText(java::argString(method, args, 6));
    // An absent description equals neither literal and passes through as absent, as does any other
    // text unchanged.
    if (resultExtraDesc == "LOGIN_SUCCEED")
        resultExtraDesc = "SUCCEED";
    else if (resultExtraDesc == "LOGIN_CANCEL")
        resultExtraDesc = "DO_NOTHING";

    // The queued step holds a reference to the listener, which may otherwise be gone before the
    // queue runs it. This needs the listener to be owned by a shared_ptr, as the constructor of
    // ApplicationExtenalInterface makes it.
    auto self = std::static_pointer_cast<SDKCallbackListener>(shared_from_this());
    NativeCoroutine::asyncOrderInstantDelegate([self, signEntry, hasError, userKeyID, verifyStamp, signKeyword,
                                                hostUsingName, resultExtraDesc] {
        // The callback is copied under the lock and called outside it. Code reached from the
        // callback may then call detach, which takes the same non-recursive mutex and would
        // otherwise deadlock.
        LoginCallback callback;
        {
            std::lock_guard guard(self->m_mutex);
            callback = self->m_loginCallback;
        }
        if (callback)
            callback(signEntry, hasError, userKeyID, verifyStamp, signKeyword, hostUsingName, resultExtraDesc);
    });
    // The Java caller gets an empty value at once and does not wait for the result to be handled.
    return {};
}

// ApplicationExtenalInterface.

ApplicationExtenalInterface::ApplicationExtenalInterface() {
    java::JavaObject& activity = java::JavaPlayer::currentActivity();
    // The lambda captures nothing, above all not this, so a callback copied just before detach can
    // still run after the interface is destroyed.
    m_listener = std::make_shared<SDKCallbackListener>(
        [](const std::optional<std::string>& signEntry, int32_t hasError, const std::optional<std::string>& userKeyID,
               const std::optional<std::string>& verifyStamp, const std::optional<std::string>& signKeyword,
               const std::optional<std::string>& hostUsingName, const std::optional<std::string>& resultExtraDesc) {
            OnSignValidateLoginCallback(signEntry, hasError, userKeyID, verifyStamp, signKeyword, hostUsingName,
                                        resultExtraDesc);
        });
    activity.call("setCallbackListener", {std::static_pointer_cast<java::JavaProxy>(m_listener)});
    engine::Log::error("ApplicationExtenalInterface");
}

// The activity was handed the proxy and may keep it longer than this object lives, so the listener
// is silenced and not just released.
ApplicationExtenalInterface::~ApplicationExtenalInterface() { m_listener->detach(); }

std::optional<std::string> ApplicationExtenalInterface::CallModuleFunctionWithKey(
    const std::optional<std::string>& functionKey, const std::optional<std::vector<std::string>>& functionParams) {
    // A result that is not a string, a Java null included, comes back as nothing.
    java::Value result = callActivity("callModuleFunctionWithKey", {text(functionKey), list(functionParams)});
    if (const auto* s = std::get_if<std::string>(&result))
        return *s;
    return std::nullopt;
}

void ApplicationExtenalInterface::CallModuleSignValidateLogin(
    const std::optional<std::string>& preferedSignEntry, const std::optional<std::string>& preferedUsername,
    const std::optional<std::string>& preferedPassword,
    const std::optional<std::vector<std::string>>& preferedExtraParams) {
    // Starts the sign-in only; the return value is ignored and the outcome comes later through the
    // listener.
    callActivity("callSignValidateLogin",
                 {text(preferedSignEntry), text(preferedUsername), text(preferedPassword), list(preferedExtraParams)});
}

void ApplicationExtenalInterface::CallModuleSignValidateLogout() { callActivity("callSignValidateLogout", {}); }

void ApplicationExtenalInterface::CallModuleUpdateAccountStatus(const std::optional<std::string>& nativeHostRegion,
                                                                const std::optional<std::string>& nativeOwnerIdentify,
                                                                int64_t accontID,
                                                                const std::optional<std::string>& nickname,
                                                                const std::optional<std::string>& extraEntryUrl) {
    callActivity("callModuleUpdateAccountStatus",
                 {text(nativeHostRegion), text(nativeOwnerIdentify), accontID, text(nickname), text(extraEntryUrl)});
}

void ApplicationExtenalInterface::OpenUrlInNewActivity(const std::optional<std::string>& url) {
    callActivity("openUrlInNewActivity", {text(url)});
}

void ApplicationExtenalInterface::ShowPlatformMessageBox(const std::string& title, const std::string& content) {
    callActivity("showPlatformMessageBox", {title, content});
}
