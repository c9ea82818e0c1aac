#pragma once

// Optional inputs of the object operations: a TypeFetcher whose pointer is null leaves its setting
// as it is; a given value is handed to the setter. Applied one by one by the caller, in parameter
// order, with nothing undone when a later one fails.

#include "host/interface_register.h"
#include "host/interface_register_utility.h"

#include <optional>
#include <string>
#include <string_view>

namespace NativeImplement::ObjectsInvoke {

// Applies f to the value behind a given optional input; a null input does nothing.
template <class T, class F>
void whenGiven(InterfaceRegister::TypeFetcher<T> input, F&& f) {
    if (std::optional<T> value = InterfaceRegisterUtility::readPtr(input))
        f(*value);
}

// The text behind a given text input (a text without a value for a given null text); nothing when
// the input is not given. The text owns what it decoded, so it may be kept as long as needed.
inline std::optional<InterfaceRegisterUtility::NativeText>
givenText(InterfaceRegister::TypeFetcher<InterfaceRegister::StrZeroTrmt> input) {
    if (std::optional<InterfaceRegister::StrZeroTrmt> value = InterfaceRegisterUtility::readPtr(input))
        return InterfaceRegisterUtility::ToText(*value);
    return std::nullopt;
}

} // namespace NativeImplement::ObjectsInvoke
