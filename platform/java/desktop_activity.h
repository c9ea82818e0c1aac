#pragma once

// The desktop stand-in for the application's Java activity: it records every call, keeps the
// listener proxy handed to "setCallbackListener" and answers the activity methods the host uses.
//
// Methods it answers (anything else throws JavaException, as a missing Java method would):
//   setCallbackListener(proxy)                               keeps the proxy
//   callSignValidateLogin(String, String, String, String[])  recorded only
//   callSignValidateLogout()                                 recorded only
//   callModuleUpdateAccountStatus(String, String, long, String, String)  recorded only
//   callModuleFunctionWithKey(String, String[]) -> String    the answer set with setFunctionAnswer,
//                                                            else null
//   openUrlInNewActivity(String)                             recorded only
//   showPlatformMessageBox(String, String)                   recorded only
// Calls may come from any thread; the record is locked.

#include "platform/java/java_object.h"

#include <map>
#include <mutex>

namespace java {

class DesktopActivity final : public JavaObject {
public:
    struct Call {
        std::string method;
        Values args;
    };

    Value call(std::string_view method, const Values& args) override;

    // Records.
    std::vector<Call> calls() const;
    // The calls as text, e.g. "showPlatformMessageBox(\"t\",\"c\")".
    std::vector<std::string> callTexts() const;
    // The proxy of the last "setCallbackListener", or null.
    std::shared_ptr<JavaProxy> callbackListener() const;

    // Scripting.
    void setFunctionAnswer(std::string functionKey, std::string answer);

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::shared_ptr<JavaProxy> m_listener;
    std::map<std::string, std::string, std::less<>> m_answers;
};

} // namespace java
