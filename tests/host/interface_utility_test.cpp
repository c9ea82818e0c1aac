/*
 * Checks three separate helpers: packing a colour into 32 bits and back, MD5 digests as text or
 * bytes, and the one-line text made from an exception.
 */
#include "host/interface_utility.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace InterfaceUtility;

TEST(InterfaceUtility, ColourPacking) {
    const engine::Color32 redHalfAlpha{255, 0, 0, 128};
    // Red takes the top byte and alpha the lowest: 255 << 24 | 128 is 0xFF000080.
    EXPECT_EQ(ToUInt(redHalfAlpha), 0xFF000080u);
    // The bytes come out lowest first, so alpha leads and red is last.
    EXPECT_EQ(ToBytes(redHalfAlpha), (std::array<uint8_t, 4>{128, 0, 0, 255}));
    EXPECT_EQ(ToBytes(0x11223344u), (std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
    for (uint32_t v : {0u, 1u, 0x80u, 0xFF000000u, 0x12345678u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ToUInt(ToColor32(v)), v);
        EXPECT_EQ(ToColor32(v).r, v >> 24);
    }
}

TEST(InterfaceUtility, MD5MatchesRfc1321) {
    struct Row {
        const char* input;
        const char* digest;
    };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(MD5String(row.input), row.digest);
    }
    // The raw digest starts with the same byte as the text form, whose first two digits for empty
    // input are d4.
    EXPECT_EQ(computeMD5Buffer(std::vector<uint8_t>{})[0], 0xd4);
}

namespace {
// Has no message to report, so only its demangled type name can appear in the text.
struct NotAStdException {};
} // namespace

TEST(InterfaceUtility, OneLineFailureText) {
    EXPECT_EQ(what(std::runtime_error("boom")), "(std::runtime_error)boom");
    // An exception_ptr keeps the thrown type, so the text names std::out_of_range and not a base
    // class.
    EXPECT_EQ(what(std::make_exception_ptr(std::out_of_range("far"))), "(std::out_of_range)far");
    EXPECT_EQ(what(std::make_exception_ptr(NotAStdException{})), "((anonymous namespace)::NotAStdException)");
    EXPECT_EQ(what(std::make_exception_ptr(42)), "(int)");
}
