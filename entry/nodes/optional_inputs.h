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

// The same for a text input: f receives the text (nothing for a given null text), read in place
// when it is well-formed UTF-8.
template <class F>
void whenGivenText(InterfaceRegister::TypeFetcher<InterfaceRegister::StrZeroTrmt> input, F&& f) {
    if (std::optional<InterfaceRegister::StrZeroTrmt> value = InterfaceRegisterUtility::readPtr(input)) {
        std::string storage;
        f(InterfaceRegisterUtility::ToStringView(*value, storage));
    }
}

} // namespace NativeImplement::ObjectsInvoke
