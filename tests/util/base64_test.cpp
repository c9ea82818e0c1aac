/*
 * Pins down the one text form that Base64 writes and reads. The first two tests run encode and
 * decode against each other, on published vectors and then on every byte value. The last test
 * feeds decode text that is close to valid and checks the exact message, position included, so
 * rewording an error or changing the order of the checks in decode fails here.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The test vectors of RFC 4648, section 10.
TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> kVectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : kVectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64::encode(bytesOf(plain)), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytesOf(plain));
    }
}

TEST(Base64, EveryByteValueRoundTripsWithoutLineBreaks) {
    // 768 bytes is a multiple of 3, so the text has no padding and is exactly 1024 characters
    // long. Because 7 is odd, i * 7 modulo 256 goes through all 256 byte values, three times over.
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i * 7);
    const std::string text = Base64::encode(all);
    EXPECT_EQ(text.size(), all.size() / 3 * 4);
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_EQ(Base64::decode(text), all);
    // The bits of fb ff split into 62, 63 and 60, so this input reaches both symbols that differ
    // in the URL-safe alphabet.
    EXPECT_EQ(Base64::encode(std::vector<uint8_t>{0xfb, 0xff}), "+/8=");
}

TEST(Base64, RefusesAnythingButTheCanonicalForm) {
    // The length is checked before the characters: "Zm9v Yg==" reports its length of 9, not the
    // space at 4. Positions count bytes from 0. In "Zh==" the h is 33, binary 100001, and its low
    // four bits belong to no byte, so they must be 0 as in "Zg==".
    const std::pair<const char*, const char*> kInvalid[] = {
        {"Zg", "a length of 2 is not a multiple of 4 at position 2"},
        {"Zm9", "a length of 3 is not a multiple of 4 at position 3"},
        {"Zm9vY", "a length of 5 is not a multiple of 4 at position 5"},
        {"Zm-v", "a character outside the alphabet at position 2"},
        {"Zm_v", "a character outside the alphabet at position 2"},
        {"Zm9v\xc3\xa9YQ", "a character outside the alphabet at position 4"},
        {"Zg=a", "\"=\" before the end at position 2"},
        {"Zm=v", "\"=\" before the end at position 2"},
        {"Z===", "\"=\" before the end at position 1"},
        {"====", "\"=\" before the end at position 0"},
        {"Zg==Zm8=", "\"=\" before the end at position 2"},
        {"Zm9v Yg==", "a length of 9 is not a multiple of 4 at position 9"},
        {"Zm9 vYg==", "a length of 9 is not a multiple of 4 at position 9"},
        {"Zm8 ", "a character outside the alphabet at position 3"},
        {"Zm9v\nYmFy", "a length of 9 is not a multiple of 4 at position 9"},
        {"Zm9v\r\nYmE=", "a length of 10 is not a multiple of 4 at position 10"},
        {"Zm\n=", "a character outside the alphabet at position 2"},
        {"\tm9v", "a character outside the alphabet at position 0"},
        {"Zh==", "bits set after the last byte at position 1"},
        {"Zm9=", "bits set after the last byte at position 2"},
    };
    for (const auto& [text, why] : kInvalid) {
        SCOPED_TRACE(text);
        try {
            Base64::decode(text);
            ADD_FAILURE() << "accepted";
        } catch (const Base64::DecodeError& e) {
            EXPECT_EQ(e.what(), std::string("Invalid Base64: ") + why);
        }
    }
    // A 0 byte inside the text is a character like any other.
    EXPECT_THROW(Base64::decode(std::string_view("Zm\0v", 4)), Base64::DecodeError);
}

} // namespace
