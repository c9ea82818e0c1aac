#pragma once

// Base64: the standard alphabet of RFC 4648 (A-Z, a-z, 0-9, "+", "/") with "=" padding, strictly.
// encode never breaks lines. decode accepts only what encode makes: a length that is a multiple of
// 4, alphabet characters, at most two "=" and only at the end, and zero bits where the last
// character carries fewer than six; anything else (white space and line breaks included) is
// refused with Base64::DecodeError, which names the first offending position.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Base64 {

class DecodeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

std::string encode(std::span<const uint8_t> bytes);
std::vector<uint8_t> decode(std::string_view text);

} // namespace Base64
