/*
 * Holds the process-wide current activity behind a mutex, and reads and prints the arguments of
 * calls made by name. The typed readers go through argAt for the bounds check, then test which
 * type the variant holds, and end in throwWrongType on a mismatch. toText visits the same variant
 * to build its text.
 */
#include "platform/java/java_object.h"

#include <fmt/format.h>

#include <mutex>
#include <utility>

namespace java {

namespace {

std::mutex s_playerMutex;
std::shared_ptr<JavaObject> s_currentActivity;

// Returns a reference into args, so the pointer argString passes on is good only while the
// caller's list stays alive and unchanged.
const Value& argAt(std::string_view method, const Values& args, size_t index) {
    if (index >= args.size())
        throw JavaException(fmt::format("{0}: argument {1} is missing", method, index));
    return args[index];
}

// Being noreturn, it lets the typed readers end in this call without a return value.
[[noreturn]] void throwWrongType(std::string_view method, size_t index, std::string_view expected) {
    throw JavaException(fmt::format("{0}: argument {1} is not a {2}", method, index, expected));
}

} // namespace

JavaObject& JavaPlayer::currentActivity() {
    std::lock_guard lock(s_playerMutex);
    if (!s_currentActivity)
        throw JavaException("the current activity is null");
    return *s_currentActivity;
}

bool JavaPlayer::hasCurrentActivity() {
    std::lock_guard lock(s_playerMutex);
    return s_currentActivity != nullptr;
}

std::shared_ptr<JavaObject> JavaPlayer::setCurrentActivity(std::shared_ptr<JavaObject> activity) {
    std::lock_guard lock(s_playerMutex);
    // The old activity is moved out to the caller, so its destructor does not run in here under
    // the lock.
    return std::exchange(s_currentActivity, std::move(activity));
}

const std::string* argString(std::string_view method, const Values& args, size_t index) {
    const Value& v = argAt(method, args, index);
    // Null stands for a Java null only; an empty string comes back as a pointer to it.
    if (std::holds_alternative<std::monostate>(v))
        return nullptr;
    if (const auto* s = std::get_if<std::string>(&v))
        return s;
    throwWrongType(method, index, "String");
}

int32_t argInt(std::string_view method, const Values& args, size_t index) {
    // The held type must match exactly, with no conversion: a 5 stored as int64_t is refused here,
    // and one stored as int32_t is refused by argLong.
    if (const auto* i = std::get_if<int32_t>(&argAt(method, args, index)))
        return *i;
    throwWrongType(method, index, "int");
}

int64_t argLong(std::string_view method, const Values& args, size_t index) {
    if (const auto* l = std::get_if<int64_t>(&argAt(method, args, index)))
        return *l;
    throwWrongType(method, index, "long");
}

std::string toText(const Value& value) {
    struct Printer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const std::vector<std::string>& list) const {
            std::string out = "[";
            for (size_t i = 0; i < list.size(); ++i) {
                if (i > 0)
                    out += ',';
                out += '"' + list[i] + '"';
            }
            return out + "]";
        }
        // The variant can hold a proxy pointer that is itself null, which prints the same as the
        // empty state.
        std::string operator()(const std::shared_ptr<JavaProxy>& p) const {
            return p ? "proxy(" + p->interfaceName() + ")" : "null";
        }
    };
    return std::visit(Printer{}, value);
}

} // namespace java
