#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace engine;

void expectColorNear(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << actual;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << actual;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << actual;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << actual;
}

// (0,0) red, (1,0) green, (0,1) blue, (1,1) white; rows bottom to top.
std::shared_ptr<Texture2D> corners(TextureWrapMode wrap) {
    auto t = Texture2D::create(2, 2, TextureFormat::RGBA32, false);
    t->setPixel32(0, 0, {255, 0, 0, 255});
    t->setPixel32(1, 0, {0, 255, 0, 255});
    t->setPixel32(0, 1, {0, 0, 255, 255});
    t->setPixel32(1, 1, {255, 255, 255, 255});
    t->setWrapMode(wrap);
    return t;
}

TEST(Texture2DTest, BilinearSamplesOfATwoByTwoTexture) {
    struct Row {
        const char* name;
        TextureWrapMode wrap;
        float u, v;
        Color expected;
    };
    const Row rows[] = {
        {"a pixel centre", TextureWrapMode::Clamp, 0.25f, 0.25f, {1, 0, 0, 1}},
        {"the other corner's centre", TextureWrapMode::Clamp, 0.75f, 0.75f, {1, 1, 1, 1}},
        {"the middle mixes all four", TextureWrapMode::Clamp, 0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {"between two along u", TextureWrapMode::Clamp, 0.5f, 0.25f, {0.5f, 0.5f, 0, 1}},
        {"a quarter of the way", TextureWrapMode::Clamp, 0.375f, 0.25f, {0.75f, 0.25f, 0, 1}},
        {"the edge clamps", TextureWrapMode::Clamp, 0.0f, 0.0f, {1, 0, 0, 1}},
        {"far outside clamps", TextureWrapMode::Clamp, 7.0f, -3.0f, {0, 1, 0, 1}},
        {"the edge repeats", TextureWrapMode::Repeat, 0.0f, 0.0f, {0.5f, 0.5f, 0.5f, 1}},
        {"a whole period later", TextureWrapMode::Repeat, 1.25f, 2.25f, {1, 0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectColorNear(corners(row.wrap)->getPixelBilinear(row.u, row.v), row.expected);
    }
}

TEST(Texture2DTest, UnreadablePixelsAreRefusedButTheSizeIsNot) {
    auto t = corners(TextureWrapMode::Clamp);
    t->apply(true, true);
    EXPECT_FALSE(t->isReadable());
    EXPECT_THROW(t->getPixelBilinear(0.5f, 0.5f), TextureNotReadableError);
    EXPECT_THROW(t->getPixel32(0, 0), TextureNotReadableError);
    EXPECT_THROW(t->encodeToPNG(), TextureNotReadableError);
    EXPECT_EQ(t->width(), 2);
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    auto source = Texture2D::create(3, 2);
    const Color32 pixels[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                              {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};
    source->setPixels32(pixels);
    std::vector<uint8_t> png = source->encodeToPNG();
    ASSERT_FALSE(png.empty());
    auto decoded = Texture2D::create(0, 0);
    ASSERT_TRUE(decoded->loadImage(png));
    ASSERT_EQ(decoded->width(), 3);
    ASSERT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->getPixels32(), source->getPixels32());
}

TEST(Texture2DTest, JpegRoundTripKeepsColoursWithinTheLossAndTheRowOrder) {
    auto source = Texture2D::create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            source->setPixel32(x, y, y < 8 ? Color32{200, 40, 40, 255} : Color32{40, 40, 200, 255});
    std::vector<uint8_t> jpg = source->encodeToJPG(95);
    ASSERT_FALSE(jpg.empty());
    auto decoded = Texture2D::create(0, 0);
    ASSERT_TRUE(decoded->loadImage(jpg));
    ASSERT_EQ(decoded->width(), 16);
    ASSERT_EQ(decoded->height(), 16);
    for (auto [x, y] : {std::pair{2, 2}, std::pair{13, 13}}) {
        Color32 want = source->getPixel32(x, y), got = decoded->getPixel32(x, y);
        EXPECT_LE(std::abs(want.r - got.r), 6) << x << "," << y;
        EXPECT_LE(std::abs(want.b - got.b), 6) << x << "," << y;
        EXPECT_EQ(got.a, 255);
    }
}

TEST(Texture2DTest, LoadImageRefusesWhatItCannotDecodeAndKeepsTheTexture) {
    auto t = corners(TextureWrapMode::Clamp);
    std::vector<uint8_t> png = t->encodeToPNG();
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {"empty", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3}},
        {"a truncated png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"a jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto target = corners(TextureWrapMode::Clamp);
        EXPECT_FALSE(target->loadImage(row.bytes));
        EXPECT_EQ(target->width(), 2);
        EXPECT_EQ(target->getPixel32(1, 0), (Color32{0, 255, 0, 255}));
    }
}

TEST(Texture2DTest, MipCountFollowsTheLargerSide) {
    EXPECT_EQ(Texture2D(256, 16).mipmapCount(), 9);
    EXPECT_EQ(Texture2D(300, 200).mipmapCount(), 9);
    EXPECT_EQ(Texture2D(300, 200, TextureFormat::RGBA32, false).mipmapCount(), 1);
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
}

} // namespace
