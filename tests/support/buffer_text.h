#pragma once

// The text a host-made string buffer carries, for checks on answers: the C NhStrBuff and the host's
// own StrBuff alike (the two share one layout).

#include <concepts>
#include <cstddef>
#include <string>

namespace nh::test {

template <class Buff>
concept StringBuffer = requires(const Buff& buff) {
    { buff.ptr } -> std::convertible_to<const char*>;
    buff.len;
};

// The len bytes at ptr; a buffer without a pointer reads as the empty text.
template <StringBuffer Buff>
std::string textOf(const Buff& buff) {
    return buff.ptr == nullptr ? std::string() : std::string(buff.ptr, static_cast<size_t>(buff.len));
}

// The same, but a buffer without a pointer reads as "<zero>", so a check tells it from an empty text.
template <StringBuffer Buff>
std::string textOrZero(const Buff& buff) {
    return buff.ptr == nullptr ? std::string("<zero>") : textOf(buff);
}

} // namespace nh::test
