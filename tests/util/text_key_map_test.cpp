#include "util/text_key_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SystemUtility::ShortTextHash;

TEST(ShortTextHashTest, EveryByteAndTheLengthReachTheHash) {
    // At every length up to past the short-text limit, changing any one byte changes the hash, and
    // a text and its one-byte-longer extension by a zero byte differ.
    const ShortTextHash hash;
    for (size_t length = 0; length <= 20; ++length) {
        std::string text(length, 'a');
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>('a' + i);
        const size_t original = hash(text);
        EXPECT_EQ(hash(std::string_view(text)), original);
        for (size_t i = 0; i < length; ++i) {
            std::string changed = text;
            changed[i] = static_cast<char>(changed[i] ^ 0x01);
            EXPECT_NE(hash(changed), original) << "length " << length << ", byte " << i;
        }
        EXPECT_NE(hash(text + '\0'), original) << "length " << length;
    }
}

TEST(ShortTextHashTest, AMapFindsByViewWithoutACopy) {
    SystemUtility::ShortTextKeyMap<int> map;
    map.emplace("[u]Go-1234", 1);
    map.emplace("a name longer than sixteen bytes", 2);
    EXPECT_EQ(map.find(std::string_view("[u]Go-1234"))->second, 1);
    EXPECT_EQ(map.find(std::string_view("a name longer than sixteen bytes"))->second, 2);
    EXPECT_EQ(map.find(std::string_view("[u]Go-1235")), map.end());
}

} // namespace
