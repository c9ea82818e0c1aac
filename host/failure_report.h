#pragma once

// Failure reports of the boundary: what the host does with a failure caught by an entry point
// (fromInterfaceCallback) or by the caller of a native callback (fromInterfaceInvoke).
//
// The route of a report, in this order:
//   1. the exception-handler event interfaceExpectionHandlers, when a handler is attached;
//   2. unless the failure is a SilentException (or derives from it), the host configuration's
//      fatal message (NativeInterface::BaseConfig::OnFatalMessage): a critical message titled
//      "Fatal" to the native module while calls are open, the engine warning
//      "onFatalMessage {0} : {1}" while they are closed;
//   3. the engine log, as a warning.
// A report made while another report is being sent on the same thread (the critical-message
// callback failing, say) goes to the log only, so the route always ends. A report never fails.

#include "host/interface_register.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace InterfaceRegisterUtility {

// The failure kind for expected failures: logged, never sent to the native module as fatal.
class SilentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The exception-handler event. Handlers are identified so that they can be removed; adding and
// removing replace the handler list atomically, so both are safe from any thread, and a handler
// may add or remove handlers while the event is raised (the change applies to the next raise).
using OnExpectionFunction = std::function<void(const std::exception_ptr& e, std::string_view methodname)>;

class ExpectionHandlers {
public:
    using Id = uint64_t;
    Id add(OnExpectionFunction handler);
    bool remove(Id id);
    bool empty() const;
    // Calls every handler; a handler that throws is logged and the others still run.
    void raise(const std::exception_ptr& e, std::string_view methodname) const;
    // For tests: no handlers.
    void clear();
};
inline ExpectionHandlers interfaceExpectionHandlers;

// Call descriptions.

// One argument's text form; isString arguments are quoted as '{0}'; a null text renders nothing.
struct ArgumentText {
    std::optional<std::string> text;
    bool isString = false;
};

ArgumentText toDescString(InterfaceRegister::StrZeroTrmt o);
ArgumentText toDescString(InterfaceRegister::StrBuff o);
ArgumentText toDescString(InterfaceRegister::NativeBool o);
ArgumentText toDescString(InterfaceRegister::FloatPoint2D o);
ArgumentText toDescString(InterfaceRegister::FloatVector3D o);
ArgumentText toDescString(float o);
ArgumentText toDescString(double o);
ArgumentText toDescString(const void* o);
ArgumentText toDescString(std::string_view o);
template <class T>
    requires std::is_integral_v<T>
ArgumentText toDescString(T o) {
    return {std::to_string(o), false};
}
template <class T>
    requires std::is_enum_v<T>
ArgumentText toDescString(T o) {
    return toDescString(static_cast<std::underlying_type_t<T>>(o));
}
template <class T>
ArgumentText toDescString(InterfaceRegister::TypeFetcher<T> o) {
    return {o.toString(), false};
}
template <class T>
ArgumentText toDescString(InterfaceRegister::TypeRef<T> o) {
    return {o.toString(), false};
}
template <class T>
    requires std::is_pointer_v<T> && (!std::is_same_v<T, const void*>)
ArgumentText toDescString(T o) {
    return toDescString(static_cast<const void*>(o));
}

// "{0}({1})": the name and the arguments' descriptions joined by "," without blanks.
std::string formatInterfaceMethod(std::string_view methodname, std::span<const ArgumentText> args);

// Reports.

// A failed entry point: "Interface Callback [{0}]{1}{2}{3}", a line break and 51 dashes, where {0}
// is the call's description, {1} the failure's one-line text "({type}){message}", {2} ":" and the
// stack trace while the trace switch is on, {3} empty.
void fromInterfaceCallback(const std::exception_ptr& e, std::string_view methodname, std::span<const ArgumentText> args);
// A failed callback: "Interface Invoke [{0}]{1}{2}", without the dashes.
void fromInterfaceInvoke(const std::exception_ptr& e, std::string_view methodname, std::span<const ArgumentText> args);
// Drops the failure without a report (the vector-maths entry points).
inline void fromAsyncableInterfaceCallback(const std::exception_ptr&, std::string_view, std::span<const ArgumentText>) {}

// The texts of the two reports, without sending them.
std::string interfaceCallbackText(const std::exception_ptr& e, std::string_view methodname,
                                  std::span<const ArgumentText> args);
std::string interfaceInvokeText(const std::exception_ptr& e, std::string_view methodname,
                                std::span<const ArgumentText> args);

} // namespace InterfaceRegisterUtility
