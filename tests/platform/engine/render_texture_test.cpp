#include "platform/engine/render_texture.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(RenderTextureTest, TemporaryTexturesAreCountedUntilAllAreReturned) {
    auto a = RenderTexture::getTemporary(64, 32);
    auto b = RenderTexture::getTemporary(64, 32);
    auto c = RenderTexture::getTemporary(16, 16, 24);
    EXPECT_NE(a, b);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 3u);
    RenderTexture::releaseTemporary(b);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 2u);
    EXPECT_EQ(RenderTexture::getTemporary(64, 32), b) << "a returned texture is reused";
    for (auto& t : {a, b, c})
        RenderTexture::releaseTemporary(t);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 0u);
    EXPECT_EQ(RenderTexture::temporaryPooledCount(), 3u);
    RenderTexture::releaseUnusedTemporaries();
    EXPECT_EQ(RenderTexture::temporaryPooledCount(), 0u);
}

TEST(RenderTextureTest, ReturningATextureThatIsNotOutIsAnErrorAndChangesNothing) {
    LogCapture log;
    auto t = RenderTexture::getTemporary(8, 8);
    RenderTexture::releaseTemporary(t);
    RenderTexture::releaseTemporary(t);
    RenderTexture::releaseTemporary(RenderTexture::create({.width = 8, .height = 8}));
    RenderTexture::releaseTemporary(nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "is not a temporary texture that is out"), 2u);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 0u);
}

TEST(RenderTextureTest, StorageIsMadeOnDemandAndReleasedWithoutLosingSettings) {
    RenderTexture t({.width = 4, .height = 2, .depthBufferBits = 24, .useMipMap = true});
    EXPECT_FALSE(t.isCreated());
    EXPECT_EQ(t.mipmapCount(), 3);
    t.clearPixels({1, 0, 0, 1});
    EXPECT_TRUE(t.isCreated());
    EXPECT_EQ(t.pixel(3, 1), (Color{1, 0, 0, 1}));
    t.release();
    EXPECT_FALSE(t.isCreated());
    EXPECT_EQ(t.depth(), 24);
    EXPECT_FALSE(RenderTexture({.width = 0, .height = 5}).create()) << "no storage for an empty texture";
    EXPECT_THROW(RenderTexture({.width = -1, .height = 5}), std::invalid_argument);
}

} // namespace
