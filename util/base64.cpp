/*
 * Converts bytes to Base64 text and back, working through a 24-bit group that holds three bytes or
 * four characters. Encoding indexes the alphabet directly, while decoding uses a reverse table
 * built from that same alphabet at compile time. Both handle full groups in a loop and a shorter
 * last group afterwards.
 */
#include "util/base64.h"

#include <fmt/format.h>

#include <array>

namespace Base64 {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the unsigned byte value, since a plain char may be negative. Characters outside the
// alphabet, "=" included, keep -1.
constexpr std::array<int8_t, 256> kValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}();

[[noreturn]] void refuse(std::string_view why, size_t at) {
    throw DecodeError(fmt::format("Invalid Base64: {0} at position {1}", why, at));
}

} // namespace

std::string encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits. The single byte 77 gives the indexes 19 and 16, hence
        // "TQ==".
        const uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<uint8_t> decode(std::string_view text) {
    if (text.size() % 4 != 0)
        refuse(fmt::format("a length of {0} is not a multiple of 4", text.size()), text.size());
    size_t padding = 0;
    // Counts two "=" at most; a third stays in the data part and is refused by the loop.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataEnd = text.size() - padding;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        const int8_t value = kValues[static_cast<uint8_t>(text[i])];
        if (value < 0)
            refuse(text[i] == '=' ? "\"=\" before the end" : "a character outside the alphabet", i);
        group = group << 6 | uint32_t(value);
        if (i % 4 == 3) {
            out.push_back(uint8_t(group >> 16));
            out.push_back(uint8_t(group >> 8));
            out.push_back(uint8_t(group));
            group = 0;
        }
    }
    // The group still holds 12 bits here, or 18 with one "=". For "TQ==" it is 19 * 64 + 16 =
    // 1232, whose low four bits are zero, and 1232 >> 4 gives back 77. "TR==" leaves 1233 and is
    // refused, so no two texts decode to the same bytes.
    if (padding == 2) {
        if ((group & 0xF) != 0)
            refuse("bits set after the last byte", dataEnd - 1);
        out.push_back(uint8_t(group >> 4));
    } else if (padding == 1) {
        if ((group & 0x3) != 0)
            refuse("bits set after the last byte", dataEnd - 1);
        out.push_back(uint8_t(group >> 10));
        out.push_back(uint8_t(group >> 2));
    }
    return out;
}

} // namespace Base64
