/*
 * Checks that a text asset hands out its content as one shared byte array, compared by pointer
 * rather than by content.
 */
#include "platform/engine/text_asset.h"

#include <gtest/gtest.h>

using engine::TextAsset;

namespace {

TEST(TextAssetTest, BytesAreOneSharedArray) {
    auto asset = TextAsset::create("{\"a\": 1}");
    EXPECT_EQ(asset->text(), "{\"a\": 1}");
    EXPECT_EQ(asset->bytes()->size(), 8u);
    EXPECT_EQ(asset->bytes(), asset->bytes()) << "every call hands out the same array";

    // Building from an existing array shares it instead of copying.
    auto copy = std::make_shared<TextAsset>(asset->bytes());
    EXPECT_EQ(copy->bytes(), asset->bytes());
    auto sameContent = TextAsset::create("{\"a\": 1}");
    EXPECT_NE(sameContent->bytes(), asset->bytes()) << "equal content, another array";
}

TEST(TextAssetTest, BinaryAndEmptyContent) {
    // The zero byte doesn't end the text: all three bytes count.
    auto binary = TextAsset::fromBytes({0x00, 0xff, 0x41});
    EXPECT_EQ(binary->bytes()->size(), 3u);
    EXPECT_EQ(binary->text().size(), 3u);
    // A null array is replaced by an empty one, so callers may dereference bytes().
    auto empty = std::make_shared<TextAsset>(nullptr);
    ASSERT_NE(empty->bytes(), nullptr);
    EXPECT_TRUE(empty->text().empty());
}

} // namespace
