#pragma once

// The frame of the boundary's calls: entry-point families (native module -> host) and native
// callbacks (host -> native module).
//
// An entry-point family is a struct in namespace InterfaceRegister, named Exp + area, with:
//   - a nested abstract `Implement` with one virtual function per entry point, in slot order,
//     taking and returning boundary types only (host/interface_register.h; NativeBool for
//     booleans, never bool);
//   - `static constexpr std::string_view group` ("GUIInvoke", ...);
//   - `static inline std::shared_ptr<Implement> s_implement;` (set at registration, never cleared);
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
// Each entry point is EntryPoint<Family, "DebugLog", &Implement::DebugLog>::call, a noexcept C
// function of the member function's signature: it calls s_implement, and on any failure (also one
// that is not a std::exception, and a call before registration) it reports with
// InterfaceRegisterUtility::fromInterfaceCallback (the argument descriptions are built only then)
// and returns the zero value (false, 0, 0.0, StrBuff::Zero or nothing). A NativeBool result is
// always exactly 0 or 1. A family with `static constexpr bool dropsFailures = true` drops its
// failures without a report. A line written NH_ENTRY_MASKED(function, index) reports the argument
// at that index (0-based) as the fixed text '******' instead of its value (a password, say), so
// the value reaches neither the critical message nor the log. The success path costs one virtual
// call. The C calling convention is the only one on the platforms of this host, so each entry
// point has one wrapper.
//
// A native callback is NativeCallback<Group, Name, Signature>: invoke checks the call gate, looks
// the callback up by its registered name on every call, calls it, and on any failure (gate closed,
// not exported) reports with fromInterfaceInvoke and returns the zero value. Every callback of the
// host is declared once, in host/native_callbacks.h.

#include "host/base_config.h"
#include "host/entry_signature.h"
#include "host/failure_report.h"
#include "host/interface_register.h"
#include "host/interface_status.h"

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

template <class Family, FixedName Name, auto Method, int MaskedArgument = -1>
struct EntryPoint;

template <class Family, FixedName Name, class Impl, class R, class... Args, R (Impl::*Method)(Args...),
          int MaskedArgument>
struct EntryPoint<Family, Name, Method, MaskedArgument> {
    static R call(Args... args) noexcept {
        try {
            Impl* implement = Family::s_implement.get();
            if (implement == nullptr)
                detail::throwNotRegistered(Name.view());
            if constexpr (std::is_same_v<R, NativeBool>)
                return NativeBool(bool((implement->*Method)(args...)));
            else
                return (implement->*Method)(args...);
        } catch (...) {
            detail::reportEntryFailure<Family, MaskedArgument>(std::current_exception(), Name.view(), args...);
            if constexpr (!std::is_void_v<R>)
                return R{};
        }
    }
};

template <class Family, FixedName Name, auto Method, int MaskedArgument = -1>
NhFunction entryFunction() {
    return reinterpret_cast<NhFunction>(&EntryPoint<Family, Name, Method, MaskedArgument>::call);
}

// Registers every entry of Family::entries() in order through
// NativeInterface::BaseConfig::NativeFunctionPut, as "NativeInterface." + group + "." + name, and
// enters each in the index of registeredEntries(). A failure stops the registration where it
// happened and propagates.
void registerEntries(std::string_view group, std::span<const Entry> entries);

template <class F>
struct EntryFamily {
    using ThisFamily = F;

    template <class I>
    static void RegisterInterfaceInvoke(std::shared_ptr<I> implement) {
        F::s_implement = std::move(implement);
        registerEntries(F::group, F::entries());
    }
};

// One table line: the function name, written once, its entry point and its descriptor.
#define NH_ENTRY(function)                                                                                     \
    ::InterfaceRegister::Entry {                                                                               \
        #function, ::InterfaceRegister::entryFunction<ThisFamily, #function, &ThisFamily::Implement::function>(), \
            ::InterfaceRegister::entrySignature<&ThisFamily::Implement::function>                                \
    }
// The same, with the argument at maskedIndex (0-based) written as a fixed mask in the failure report.
#define NH_ENTRY_MASKED(function, maskedIndex)                                                                  \
    ::InterfaceRegister::Entry {                                                                               \
        #function,                                                                                             \
            ::InterfaceRegister::entryFunction<ThisFamily, #function, &ThisFamily::Implement::function,         \
                                               (maskedIndex)>(),                                               \
            ::InterfaceRegister::entrySignature<&ThisFamily::Implement::function>                                \
    }

template <FixedName Group, FixedName Name, class Signature>
struct NativeCallback;

template <FixedName Group, FixedName Name, class R, class... Args>
struct NativeCallback<Group, Name, R(Args...)> {
    using Signature = R(Args...);
    using Function = R (*)(Args...);
    using RegisteredName = JoinedName<"NativeInterface.", Group, ".", Name>;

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
        if constexpr (std::is_same_v<R, NativeBool>)
            return NativeBool(bool(function(args...)));
        else
            return function(args...);
    }
};

// Families registered after the host's own, in the order added (test builds add a probe family).
void addExtraFamily(void (*registerFamily)());
void registerExtraFamilies();

// For tests: no extra families and an empty index of registered entries. The families keep their
// implementation objects, which are stateless.
void resetRegistrationsForTesting();

} // namespace InterfaceRegister
