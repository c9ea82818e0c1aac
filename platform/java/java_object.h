#pragma once

// The phone's Java layer as the host sees it: Java objects whose methods are called by name with
// a list of values, and proxies, host objects that implement a Java interface so that the Java
// layer can call back into the host.
//
// On the phone the calls go through the engine's Java bridge; on the desktop the current activity
// is a DesktopActivity (platform/java/desktop_activity.h) that records the calls. A method that
// does not exist, or a failure on the Java side, throws JavaException.
//
// Threads: calls from the host run on the caller's thread. A proxy's invoke runs on whatever thread
// the Java layer calls it from (on the phone, a Java thread, never the engine's main thread).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace java {

class JavaProxy;

// A Java value: null, boolean, int, long, String, String[] or a proxy object.
using Value = std::variant<std::monostate, bool, int32_t, int64_t, std::string, std::vector<std::string>,
                           std::shared_ptr<JavaProxy>>;
using Values = std::vector<Value>;

// A failure raised by the Java layer: a missing method, a wrong argument, a Java exception.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Java object whose methods the host calls by name.
class JavaObject {
public:
    virtual ~JavaObject() = default;
    // Calls the named method with the arguments and returns its result (null for a void method).
    virtual Value call(std::string_view method, const Values& args) = 0;
};

// A host object that implements a Java interface; the Java layer calls its methods by name.
class JavaProxy : public std::enable_shared_from_this<JavaProxy> {
public:
    explicit JavaProxy(std::string interfaceName) : m_interfaceName(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    JavaProxy(const JavaProxy&) = delete;
    JavaProxy& operator=(const JavaProxy&) = delete;

    // The full name of the Java interface, such as "com.example.Listener".
    const std::string& interfaceName() const { return m_interfaceName; }
    // A call of one of the interface's methods; an unknown method throws JavaException.
    virtual Value invoke(std::string_view method, const Values& args) = 0;

private:
    std::string m_interfaceName;
};

// The engine's Java player class: its static field "currentActivity".
class JavaPlayer {
public:
    // The application's current activity; throws JavaException when there is none.
    static JavaObject& currentActivity();
    static bool hasCurrentActivity();
    // Replaces the current activity (null: none) and returns the previous one.
    static std::shared_ptr<JavaObject> setCurrentActivity(std::shared_ptr<JavaObject> activity);
};

// Typed reads of a call's arguments; a missing argument or one of another type throws
// JavaException naming the method and the position.
const std::string* argString(std::string_view method, const Values& args, size_t index); // null for a Java null
int32_t argInt(std::string_view method, const Values& args, size_t index);
int64_t argLong(std::string_view method, const Values& args, size_t index);

// A readable form of a value, for records and messages: null, true, 12, 12L, "text", ["a","b"],
// proxy(com.example.Listener).
std::string toText(const Value& value);

} // namespace java
