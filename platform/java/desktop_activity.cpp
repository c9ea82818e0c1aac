/*
 * Checks each call by name against a fixed table of names and argument counts, records it, then
 * acts on the two methods that have an effect: one keeps a proxy, the other looks up a prepared
 * answer. The record, the proxy and the answers share one mutex, and readers get copies they can
 * use after the lock is released.
 */
#include "platform/java/desktop_activity.h"

#include <fmt/format.h>

#include <array>

namespace java {

namespace {

// The activity methods and their parameter count.
struct MethodShape {
    std::string_view name;
    size_t arity;
};
constexpr std::array<MethodShape, 7> kMethods{{
    {"setCallbackListener", 1},
    {"callSignValidateLogin", 4},
    {"callSignValidateLogout", 0},
    {"callModuleUpdateAccountStatus", 5},
    {"callModuleFunctionWithKey", 2},
    {"openUrlInNewActivity", 1},
    {"showPlatformMessageBox", 2},
}};

} // namespace

Value DesktopActivity::call(std::string_view method, const Values& args) {
    const MethodShape* shape = nullptr;
    for (const MethodShape& m : kMethods)
        if (m.name == method)
            shape = &m;
    // A call turned down here leaves no entry in the record. The count must match exactly, so
    // openUrlInNewActivity with two arguments throws.
    if (shape == nullptr || shape->arity != args.size())
        throw JavaException(fmt::format("java.lang.NoSuchMethodError: no method {0} with {1} arguments", method,
                                        args.size()));

    std::lock_guard lock(m_mutex);
    m_calls.push_back({std::string(method), args});
    if (method == "setCallbackListener") {
        const auto* proxy = std::get_if<std::shared_ptr<JavaProxy>>(&args[0]);
        // The call is already recorded at this point, so a wrong type throws with the entry kept
        // and the old listener unchanged. A Java null passes and clears the listener.
        if (proxy == nullptr && !std::holds_alternative<std::monostate>(args[0]))
            throw JavaException("setCallbackListener: argument 0 is not a proxy");
        m_listener = proxy ? *proxy : nullptr;
    } else if (method == "callModuleFunctionWithKey") {
        // A null key and a key without an answer both fall through to the null result.
        const std::string* key = argString(method, args, 0);
        if (key != nullptr)
            if (auto it = m_answers.find(*key); it != m_answers.end())
                return it->second;
    }
    return {};
}

std::vector<DesktopActivity::Call> DesktopActivity::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> DesktopActivity::callTexts() const {
    std::vector<std::string> out;
    // calls() locks and returns a copy. The mutex is not recursive, so it must not be held here as
    // well.
    for (const Call& c : calls()) {
        std::string text = c.method + "(";
        for (size_t i = 0; i < c.args.size(); ++i) {
            if (i > 0)
                text += ',';
            text += toText(c.args[i]);
        }
        out.push_back(text + ")");
    }
    return out;
}

std::shared_ptr<JavaProxy> DesktopActivity::callbackListener() const {
    std::lock_guard lock(m_mutex);
    return m_listener;
}

void DesktopActivity::setFunctionAnswer(std::string functionKey, std::string answer) {
    std::lock_guard lock(m_mutex);
    m_answers[std::move(functionKey)] = std::move(answer);
}

} // namespace java
