#pragma once

// The frame of the boundary's calls: entry-point families (native module -> host) and native
// callbacks (host -> native module).
//
// An entry-point family is a struct in namespace InterfaceRegister, named Exp + area, with:
//   - a nested abstract `Implement` with one virtual function per entry point, in slot order,
//     taking and returning boundary types only (host/interface_register.h; NativeBool for
//     booleans, never bool);
//   - `static constexpr std::string_view group` ("GUIInvoke", ...);
//   - `static inline std::shared_ptr<Implement> s_implement;` (set at registration, cleared only by
//     the tests' resetRegistrationsForTesting),
//     or, for a family with one implementation type, `std::shared_ptr<ThatType>`: a forward
//     declaration of the type in the family's header, the type itself `final`, and its header
//     included at the end of the family's header, so that every file that sees the family's table
//     sees the type too (the type's header includes the family's first, and #pragma once stops
//     the loop). Its entry points then call the type's functions directly, which the compiler can
//     inline; the type is checked where it is registered;
//   - `static std::span<const Entry> entries()`, the table: one NH_ENTRY line per entry point, in
//     slot order, which is also the registration order.
// It derives from EntryFamily<itself>, which adds RegisterInterfaceInvoke. For example:
//
//   struct ExpGUI : EntryFamily<ExpGUI> {
//       class Implement {
//       public:
//           virtual ~Implement() = default;
//           virtual void DebugLog(StrZeroTrmt text, int32_t level, uint32_t color, NativeBool shorten) = 0;
//       };
//       static constexpr std::string_view group = "GUIInvoke";
//       static inline std::shared_ptr<Implement> s_implement;
//       static std::span<const Entry> entries() {
//           static const Entry table[] = {NH_ENTRY(DebugLog)};
//           return table;
//       }
//   };
//   ExpGUI::RegisterInterfaceInvoke(std::make_shared<InterfaceGUI>()); // "NativeInterface.GUIInvoke.DebugLog"
//
// Each entry point is EntryPoint<Family, "DebugLog", &Implement::DebugLog, -1, Dispatch>::call, a
// noexcept C function of the member function's signature: it calls s_implement by the function's
// name (Dispatch, made by the table line), and on any failure (also one
// that is not a std::exception, and a call before registration) it reports with
// InterfaceRegisterUtility::fromInterfaceCallback (the argument descriptions are built only then)
// and returns the zero value (false, 0, 0.0, StrBuff::Zero or nothing). A NativeBool result is
// always exactly 0 or 1. A family with `static constexpr bool dropsFailures = true` drops its
// failures without a report. A line written NH_ENTRY_MASKED(function, index) reports the argument
// at that index (0-based) as the fixed text '******' instead of its value (a password, say), so
// the value reaches neither the critical message nor the log. The success path costs one load of
// s_implement and one virtual call, or a direct call (often inlined) where the family names its
// implementation type, and the two stores of its running mark (host/run_watch.h), which crash
// reports read. The C calling convention is the only one on the platforms of this host, so each
// entry point has one wrapper.
//
// A native callback is NativeCallback<Group, Name, Signature>: invoke checks the call gate, looks
// the callback up by its registered name on every call, calls it, and on any failure (gate closed,
// not exported) reports with fromInterfaceInvoke and returns the zero value; the call itself is a
// timed module call (host/run_watch.h). Every callback of the host is declared once, in
// host/native_callbacks.h.

#include "host/base_config.h"
#include "host/entry_signature.h"
#include "host/failure_report.h"
#include "host/interface_register.h"
#include "host/interface_status.h"
#include "host/run_watch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace InterfaceRegister {

// A name fixed at compile time, usable as a template argument.
template <std::size_t N>
struct FixedName {
    char text[N]{};
    static constexpr std::size_t length = N - 1;

    constexpr FixedName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
    constexpr std::string_view view() const { return {text, length}; }
};

// The parts joined into one zero-terminated name.
template <FixedName... Parts>
struct JoinedName {
    static constexpr std::size_t length = (0 + ... + decltype(Parts)::length);
    static constexpr std::array<char, length + 1> text = [] {
        std::array<char, length + 1> out{};
        std::size_t at = 0;
        ((std::copy_n(Parts.text, decltype(Parts)::length, out.begin() + at), at += decltype(Parts)::length), ...);
        return out;
    }();
    static constexpr const char* c_str() { return text.data(); }
    static constexpr std::string_view view() { return {text.data(), length}; }
};

// One line of a family's table: the function name (without "NativeInterface." and the group), the
// entry point, and its descriptor (host/entry_signature.h), which nothing on the call path reads.
struct Entry {
    std::string_view name;
    NhFunction function;
    const EntrySignature* signature = nullptr;
};

namespace detail {

[[noreturn]] void throwNotRegistered(std::string_view function);
[[noreturn]] void throwNotExported(const char* registeredName);

// What a masked argument reads as in a failure report.
inline constexpr std::string_view kMaskedArgument = "******";

template <class Family, int MaskedArgument, class... Args>
void reportEntryFailure(const std::exception_ptr& e, std::string_view function, const Args&... args) noexcept {
    static_assert(MaskedArgument < int(sizeof...(Args)), "the masked argument must be one of the entry's arguments");
    try {
        if constexpr (requires { Family::dropsFailures; }) {
            if (Family::dropsFailures)
                return;
        }
        std::array<InterfaceRegisterUtility::ArgumentText, sizeof...(Args)> texts{
            InterfaceRegisterUtility::toDescString(args)...};
        if constexpr (MaskedArgument >= 0)
            texts[MaskedArgument] = {std::string(kMaskedArgument), true};
        InterfaceRegisterUtility::fromInterfaceCallback(e, function, texts);
    } catch (...) {
        // A report never fails outward.
    }
}

void reportCallbackFailure(const std::exception_ptr& e, std::string_view function) noexcept;
void indexRegisteredEntry(std::string_view name, NhFunction function, const EntrySignature* signature);

} // namespace detail

namespace detail {

// Calls the entry's function through its member pointer: always a virtual call. The table lines
// call by name instead (NH_ENTRY).
template <auto Method>
struct CallThroughMember {
    template <class Implement, class... Args>
    decltype(auto) operator()(Implement& implement, Args... args) const {
        return (implement.*Method)(args...);
    }
};

} // namespace detail

// Dispatch calls the function on the family's implementation object, of the type s_implement
// holds: the abstract Implement (a virtual call) or the family's final implementation type (a
// direct call).
template <class Family, FixedName Name, auto Method, int MaskedArgument = -1,
          class Dispatch = detail::CallThroughMember<Method>>
struct EntryPoint;

template <class Family, FixedName Name, class Impl, class R, class... Args, R (Impl::*Method)(Args...),
          int MaskedArgument, class Dispatch>
struct EntryPoint<Family, Name, Method, MaskedArgument, Dispatch> {
    static constexpr RunWatch::Site site{"entry point", Family::group, Name.view()};

    // The registration is checked before the running mark is set, so that a call whose function
    // inlines needs no frame of its own; a call before registration is marked on its cold path.
    // Each starts a cache line, so that a short one is fetched in one piece.
    [[gnu::aligned(64)]] static R call(Args... args) noexcept {
        auto* implement = Family::s_implement.get();
        if (implement == nullptr) [[unlikely]]
            return notRegistered(args...);
        const RunWatch::Running running(site);
        try {
            if constexpr (std::is_same_v<R, NativeBool>)
                return NativeBool(bool(Dispatch{}(*implement, args...)));
            else
                return Dispatch{}(*implement, args...);
        } catch (...) {
            return failed(args...);
        }
    }

private:
    // Out of the call's way, so that its success path stays short. failed runs within a
    // handler: it reports the exception being handled and gives the zero value.
    [[gnu::cold, gnu::noinline]] static R failed(Args... args) noexcept {
        detail::reportEntryFailure<Family, MaskedArgument>(std::current_exception(), Name.view(), args...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
    [[gnu::cold, gnu::noinline]] static R notRegistered(Args... args) noexcept {
        const RunWatch::Running running(site);
        try {
            detail::throwNotRegistered(Name.view());
        } catch (...) {
            return failed(args...);
        }
    }
};

template <class Family, FixedName Name, auto Method, int MaskedArgument = -1,
          class Dispatch = detail::CallThroughMember<Method>>
NhFunction entryFunction() {
    return reinterpret_cast<NhFunction>(&EntryPoint<Family, Name, Method, MaskedArgument, Dispatch>::call);
}

// Registers every entry of Family::entries() in order through
// NativeInterface::BaseConfig::NativeFunctionPut, as "NativeInterface." + group + "." + name, and
// enters each in the index of registeredEntries(). A failure stops the registration where it
// happened and propagates.
void registerEntries(std::string_view group, std::span<const Entry> entries);
// Notes a family's way to drop its implementation, which resetRegistrationsForTesting runs (once
// per family however often it registers).
void addImplementReset(void (*dropImplement)());

template <class F>
struct EntryFamily {
    using ThisFamily = F;

    template <class I>
    static void RegisterInterfaceInvoke(std::shared_ptr<I> implement) {
        using Held = typename decltype(F::s_implement)::element_type;
        static_assert(std::is_same_v<Held, typename F::Implement> || std::is_final_v<Held>,
                      "a family's own implementation type is final, so that its entry points may call it directly");
        F::s_implement = std::move(implement);
        addImplementReset([] { F::s_implement.reset(); });
        registerEntries(F::group, F::entries());
    }
};

// The boundary types under their short names inside a class that implements entry points: it
// derives from this beside the families' Implement classes.
struct BoundaryTypes {
    using NativeBool = InterfaceRegister::NativeBool;
    using StrZeroTrmt = InterfaceRegister::StrZeroTrmt;
    using StrBuff = InterfaceRegister::StrBuff;
    using FloatPoint2D = InterfaceRegister::FloatPoint2D;
    using FloatVector3D = InterfaceRegister::FloatVector3D;
    template <class T>
    using TypeFetcher = InterfaceRegister::TypeFetcher<T>;
    template <class T>
    using TypeRef = InterfaceRegister::TypeRef<T>;
    template <class T>
    using ArrayBuff = InterfaceRegister::ArrayBuff<T>;
};

// The call of a table line's function by its name on the implementation object: direct where the
// object's type is final, and inline in the entry point wherever the function's body is seen.
#define NH_ENTRY_DISPATCH(function)                                                                            \
    decltype([](auto& implement, auto... arguments) __attribute__((always_inline)) -> decltype(auto) {         \
        return implement.function(arguments...);                                                               \
    })
// One table line: the function name, written once, its entry point and its descriptor.
#define NH_ENTRY(function)                                                                                     \
    ::InterfaceRegister::Entry {                                                                               \
        #function,                                                                                             \
            ::InterfaceRegister::entryFunction<ThisFamily, #function, &ThisFamily::Implement::function, -1,     \
                                               NH_ENTRY_DISPATCH(function)>(),                                 \
            ::InterfaceRegister::entrySignature<&ThisFamily::Implement::function>                                \
    }
// The same, with the argument at maskedIndex (0-based) written as a fixed mask in the failure report.
#define NH_ENTRY_MASKED(function, maskedIndex)                                                                  \
    ::InterfaceRegister::Entry {                                                                               \
        #function,                                                                                             \
            ::InterfaceRegister::entryFunction<ThisFamily, #function, &ThisFamily::Implement::function,         \
                                               (maskedIndex), NH_ENTRY_DISPATCH(function)>(),                  \
            ::InterfaceRegister::entrySignature<&ThisFamily::Implement::function>                                \
    }

template <FixedName Group, FixedName Name, class Signature>
struct NativeCallback;

template <FixedName Group, FixedName Name, class R, class... Args>
struct NativeCallback<Group, Name, R(Args...)> {
    using Signature = R(Args...);
    using Function = R (*)(Args...);
    using RegisteredName = JoinedName<"NativeInterface.", Group, ".", Name>;
    static constexpr RunWatch::Site site{"callback", Group.view(), Name.view()};

    static R invoke(Args... args) noexcept {
        try {
            return call(args...);
        } catch (...) {
            detail::reportCallbackFailure(std::current_exception(), Name.view());
            if constexpr (!std::is_void_v<R>)
                return R{};
        }
    }

    // The same, for callers that must tell a failed call from a zero answer: nothing when the call
    // failed (reported as by invoke).
    static std::optional<R> tryInvoke(Args... args) noexcept
        requires(!std::is_void_v<R>)
    {
        try {
            return call(args...);
        } catch (...) {
            detail::reportCallbackFailure(std::current_exception(), Name.view());
            return std::nullopt;
        }
    }

private:
    static R call(Args... args) {
        InterfaceStatus::throwOnMethodInactive();
        auto function = NativeInterface::BaseConfig::NativeFunctionFetch<Function>(RegisteredName::c_str());
        if (function == nullptr)
            detail::throwNotExported(RegisteredName::c_str());
        const RunWatch::ModuleCall moduleCall(site);
        if constexpr (std::is_same_v<R, NativeBool>)
            return NativeBool(bool(function(args...)));
        else
            return function(args...);
    }
};

// Families registered after the host's own, in the order added (test builds add a probe family).
void addExtraFamily(void (*registerFamily)());
void registerExtraFamilies();

// For tests: no extra families, an empty index of registered entries and no family implementation
// objects (an entry point called afterwards fails as not registered).
void resetRegistrationsForTesting();

} // namespace InterfaceRegister
