/*
 * Exercises render textures from three sides: the shared pool of temporaries, storage that is made
 * on demand, and what each pixel format keeps. The pool counters are static, so a texture left out
 * by one case would show in the numbers of the next, and the cases give back what they take. The
 * format test sends one colour through a clear, a pixel write and a read-back from the active
 * texture, and expects the same stored value each time.
 */
#include "platform/engine/render_texture.h"

#include "platform/engine/log.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

TEST(RenderTextureTest, TemporaryTexturesAreCountedUntilAllAreReturned) {
    RenderTexture::releaseUnusedTemporaries(); // what earlier cases of this process gave back
    auto a = RenderTexture::getTemporary(64, 32);
    auto b = RenderTexture::getTemporary(64, 32);
    auto c = RenderTexture::getTemporary(16, 16, 24);
    EXPECT_NE(a, b);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 3u);
    RenderTexture::releaseTemporary(b);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 2u);
    // At this point b is the only pooled texture, as a and c are still out, so a request of its
    // size must yield b and bring the count back to 3.
    EXPECT_EQ(RenderTexture::getTemporary(64, 32), b) << "a returned texture is reused";
    for (auto& t : {a, b, c})
        RenderTexture::releaseTemporary(t);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 0u);
    // Returning a texture parks it in the pool rather than freeing it, so 0 are out while 3 are
    // pooled; releaseUnusedTemporaries then empties the pool.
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
    // The second return of t and the return of a texture that never came from getTemporary are
    // logged. The null return adds no such error, hence 2 and not 3.
    EXPECT_EQ(log.count(LogLevel::Error, "is not a temporary texture that is out"), 2u);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), 0u);
}

TEST(RenderTextureTest, StorageIsMadeOnDemandAndReleasedWithoutLosingSettings) {
    RenderTexture t({.width = 4, .height = 2, .depthBufferBits = 24, .useMipMap = true});
    EXPECT_FALSE(t.isCreated());
    // The levels are 4x2, 2x1 and 1x1. The count follows from the settings alone, since no storage
    // exists yet.
    EXPECT_EQ(t.mipmapCount(), 3);
    // No create() call comes first: the clear makes the storage itself.
    t.clearPixels({1, 0, 0, 1});
    EXPECT_TRUE(t.isCreated());
    EXPECT_EQ(t.pixel(3, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(t.wrapMode(), TextureWrapMode::Clamp);
    t.release();
    EXPECT_FALSE(t.isCreated());
    EXPECT_EQ(t.depth(), 24);
    // A zero size passes the constructor and makes only create() fail, while a negative size
    // already throws in the constructor.
    EXPECT_FALSE(RenderTexture({.width = 0, .height = 5}).create()) << "no storage for an empty texture";
    EXPECT_THROW(RenderTexture({.width = -1, .height = 5}), std::invalid_argument);

    // A read outside the texture reads the nearest edge pixel; a tall texture keeps its rows.
    RenderTexture tall({.width = 2, .height = 4});
    // Pixels are listed row by row from y = 0, two to a row, so y = 0 is black, 1 red, 2 green and
    // 3 blue.
    const Color rows[] = {Color::black(), Color::black(), Color::red(), Color::red(),
                          Color::green(), Color::green(), Color::blue(), Color::blue()};
    ASSERT_TRUE(tall.setPixels(rows));
    // Each coordinate is clamped by itself: (0, 9) reads (0, 3), (-3, 2) reads (0, 2) and (5, -1)
    // reads (1, 0).
    EXPECT_EQ(tall.pixel(0, 9), Color::blue());
    EXPECT_EQ(tall.pixel(-3, 2), Color::green());
    EXPECT_EQ(tall.pixel(5, -1), Color::black());
}

// A clear to the colour the pixels had at the last clear still writes every pixel once they have
// been written since, and a colour equal but not the same bits (-0) is written too.
TEST(RenderTextureTest, ARepeatedClearWritesWhatChangedSinceTheLastOne) {
    RenderTexture t({.width = 2, .height = 1});
    const Color red{1, 0, 0, 1};
    t.clearPixels(red);
    // Only the second pixel differs from the clear colour, so a shortcut that compared just the
    // first one would skip the clear and leave blue behind.
    const Color written[] = {red, Color{0, 0, 1, 1}}; // the first pixel as cleared
    ASSERT_TRUE(t.setPixels(written));
    t.clearPixels(red);
    EXPECT_EQ(t.pixel(1, 0), red);

    t.release();
    t.clearPixels(Color::clear());
    t.clearPixels(Color{-0.0f, 0, 0, 0});
    // -0.0f == 0.0f is true, so comparing colours could not tell the two clears apart; the sign
    // bit can.
    EXPECT_TRUE(std::signbit(t.pixel(1, 0).r));
}

} // namespace

namespace {

// One- and two-channel formats keep only their channels: clears, written pixels and read-backs see
// 0 in the others and alpha 1; four-channel formats keep the colour as written.
TEST(RenderTextureTest, FewerChannelFormatsStoreOnlyTheirChannels) {
    using enum RenderTextureFormat;
    const std::tuple<RenderTextureFormat, RenderTextureReadWrite, GraphicsFormat> formats[] = {
        {R8, RenderTextureReadWrite::Linear, GraphicsFormat::R8_UNorm},
        {RG16, RenderTextureReadWrite::Linear, GraphicsFormat::R8G8_UNorm},
        {ARGB32, RenderTextureReadWrite::Linear, GraphicsFormat::R8G8B8A8_UNorm},
        {ARGB32, RenderTextureReadWrite::sRGB, GraphicsFormat::R8G8B8A8_SRGB},
        {ARGBHalf, RenderTextureReadWrite::Linear, GraphicsFormat::R16G16B16A16_SFloat},
        {ARGBFloat, RenderTextureReadWrite::Linear, GraphicsFormat::R32G32B32A32_SFloat},
        {Depth, RenderTextureReadWrite::Linear, GraphicsFormat::None},
    };
    for (auto [format, readWrite, graphics] : formats)
        EXPECT_EQ(graphicsFormatOf(format, readWrite), graphics) << static_cast<int>(format);
    // Alpha 0 makes the forced alpha of 1 visible in the smaller formats. The values 0.2, 0.4 and
    // 0.6 are 51, 102 and 153 of 255, so they fall on whole 8-bit steps.
    const Color written{0.2f, 0.4f, 0.6f, 0.0f};
    struct Case {
        GraphicsFormat format;
        int channels;
        Color stored;
    };
    const Case cases[] = {
        {GraphicsFormat::R8_UNorm, 1, {0.2f, 0.0f, 0.0f, 1.0f}},
        {GraphicsFormat::R8G8_UNorm, 2, {0.2f, 0.4f, 0.0f, 1.0f}},
        {GraphicsFormat::R8G8B8A8_UNorm, 4, written},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(colorChannelCount(c.format), c.channels);
        auto target = RenderTexture::create({.width = 2, .height = 1, .graphicsFormat = c.format});
        ASSERT_TRUE(target->create());
        // Fresh storage reads as the clear colour passed through the format, not as the raw clear
        // colour: a format without alpha reports 1 there.
        EXPECT_EQ(target->pixel(0, 0), storedColor(c.format, Color::clear())) << "fresh storage";
        target->clearPixels(written);
        EXPECT_EQ(target->pixel(1, 0), c.stored);
        const Color pixels[] = {Color::white(), written};
        ASSERT_TRUE(target->setPixels(pixels));
        EXPECT_EQ(target->pixel(1, 0), c.stored);

        // readPixels takes its source from the active render texture, so target must be active
        // before the call. The setting is static and is reset afterwards so that it does not carry
        // over to the next pass.
        RenderTexture::setActive(target);
        auto copy = Texture2D::create(2, 1, TextureFormat::RGBA32, false);
        copy->readPixels(Rect(0, 0, 2, 1), 0, 0);
        RenderTexture::setActive(nullptr);
        EXPECT_EQ(copy->getPixel32(1, 0), c.stored.toColor32());
        EXPECT_EQ(copy->getPixel32(0, 0), storedColor(c.format, Color::white()).toColor32());
    }
}

} // namespace
