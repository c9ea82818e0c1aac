#pragma once

// Small helpers of the boundary: the one-line text of a failure, colour packing, MD5 digests.

#include "platform/engine/color.h"

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

namespace InterfaceUtility {

// Failures.

// The readable type name of an exception, never a mangled one ("std::runtime_error").
std::string typeName(const std::exception& e);
// The type name and message of any exception, also one that is not a std::exception (its type
// name then, and an empty message).
struct FailureText {
    std::string type;
    std::string message;
};
FailureText describe(const std::exception_ptr& failure);
// "({0}){1}": type name and message.
std::string what(const std::exception& e);
std::string what(const std::exception_ptr& failure);
// The calling thread's stack at this point, one frame per line, innermost first.
std::string stackTrace();

// Colours, 0xRRGGBBAA: red in the top byte, alpha in the low byte.

// The bytes of v from the lowest to the highest.
constexpr std::array<uint8_t, 4> ToBytes(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
// Alpha, blue, green, red.
constexpr std::array<uint8_t, 4> ToBytes(engine::Color32 c) { return {c.a, c.b, c.g, c.r}; }
constexpr engine::Color32 ToColor32(uint32_t v) { return engine::Color32::fromPacked(v); }
constexpr uint32_t ToUInt(engine::Color32 c) { return c.packed(); }

// MD5 (RFC 1321).

std::array<uint8_t, 16> computeMD5Buffer(std::span<const uint8_t> buffer);
// The digest as 32 lower-case hexadecimal digits.
std::string MD5Buffer(std::span<const uint8_t> buffer);
// MD5Buffer of the text's UTF-8 bytes.
std::string MD5String(std::string_view input);

} // namespace InterfaceUtility
