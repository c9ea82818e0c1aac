/*
 * Checks the pixel side of textures: sampling and wrapping, PNG and JPEG round trips, size limits,
 * and copying pixels back from a render target or the screen. Small helpers make inputs whose
 * pixels identify their own position, so a flipped row or swapped channel changes the result. Size
 * refusals run twice, once in the test process and once in a child with little address space, to
 * show that they come before allocation. The read-back tests share a fixture that fills a render
 * texture and makes it active, since readPixels takes its source from the active target, or from
 * the screen when there is none.
 */
#include "platform/engine/texture.h"

#include "platform/engine/application.h"
#include "platform/engine/detail/sanitizers.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/render_texture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace engine;

// Compares channel by channel because blending weights are floats; the whole colour is printed so
// that one failing channel can be seen in context.
void expectColorNear(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << actual;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << actual;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << actual;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << actual;
}

// (0,0) red, (1,0) green, (0,1) blue, (1,1) white; rows bottom to top.
std::shared_ptr<Texture2D> corners(TextureWrapMode wrap) {
    // The last argument turns the mip chain off, leaving a single level to sample.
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
    // With two pixels a side, the centres lie at 0.25 and 0.75. For u = 0.375 the position is
    // 0.375 x 2 - 0.5 = 0.25, so the result is 0.75 red and 0.25 green. At u = v = 0 the position
    // is -0.5: clamping finds red on both sides, while repeating takes half from the opposite
    // column and row and so mixes all four pixels.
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
    // After this call the pixels can no longer be read: sampling, single reads and encoding throw,
    // while the size still answers.
    t->apply(true, true);
    EXPECT_FALSE(t->isReadable());
    EXPECT_THROW(t->getPixelBilinear(0.5f, 0.5f), TextureNotReadableError);
    EXPECT_THROW(t->getPixel32(0, 0), TextureNotReadableError);
    EXPECT_THROW(t->encodeToPNG(), TextureNotReadableError);
    EXPECT_EQ(t->width(), 2);
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    auto source = Texture2D::create(3, 2);
    // The sides differ and no two pixels are alike, so swapped sides or rows would show. The pixel
    // with alpha 0 keeps its blue of 255, which would be lost if colours were multiplied by alpha
    // on the way.
    const Color32 pixels[] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                              {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};
    source->setPixels32(pixels);
    std::vector<uint8_t> png = source->encodeToPNG();
    ASSERT_FALSE(png.empty());
    // Starts without pixels, so the size checked below must come from the image.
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
    // One probe in each half, away from the colour boundary between rows 7 and 8 where lossy
    // coding blurs most. Flipped rows would put red off by 160, far beyond the tolerance of 6.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{13, 13}}) {
        Color32 want = source->getPixel32(x, y), got = decoded->getPixel32(x, y);
        // The bytes are promoted to int before the subtraction, so a negative difference does not
        // wrap around.
        EXPECT_LE(std::abs(want.r - got.r), 6) << x << "," << y;
        EXPECT_LE(std::abs(want.b - got.b), 6) << x << "," << y;
        // JPEG stores no alpha, so decoded pixels come out opaque.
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
    // The truncated PNG starts with a valid signature, so recognising the format is not enough to
    // accept it.
    const Row rows[] = {
        {"empty", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3}},
        {"a truncated png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"a jpeg header only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh target for each row keeps one failed load from hiding what another did to the
        // pixels.
        auto target = corners(TextureWrapMode::Clamp);
        EXPECT_FALSE(target->loadImage(row.bytes));
        EXPECT_EQ(target->width(), 2);
        EXPECT_EQ(target->getPixel32(1, 0), (Color32{0, 255, 0, 255}));
    }
}

// A PNG that declares width x height and then holds one damaged data chunk: enough for a decoder
// to read the size and start.
std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Appends one PNG chunk: the length of the data alone, the four type letters, the data, then a
    // CRC over type and data together. The CRC has to match, or a decoder may reject the header
    // before it looks at the declared size.
    auto chunk = [&out](const char* type, std::vector<uint8_t> data) {
        // PNG numbers are big-endian, so the highest byte goes first: 16385 becomes 00 00 40 01.
        auto be = [&out](uint32_t v) {
            for (int i = 3; i >= 0; --i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        be(static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i)
            ihdr.push_back(static_cast<uint8_t>(v >> (8 * i)));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9C, 0x01, 0x02});
    chunk("IEND", {});
    return out;
}

TEST(Texture2DTest, ImagesPastTheBudgetOrEmptyAreRefused) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {"corrupt bytes", {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a 0 x 0 image", pngDeclaring(0, 0)},
        {"100000 x 1", pngDeclaring(100000, 1)},
        {"16384 x 16384", pngDeclaring(16384, 16384)},
        {"one side just past", pngDeclaring(16385, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto target = corners(TextureWrapMode::Clamp);
        EXPECT_FALSE(target->loadImage(row.bytes));
        EXPECT_EQ(target->width(), 2);
    }
    // Tests the image budget at its edge: beside the greatest side, 4096 still fits and 4097 does
    // not.
    EXPECT_TRUE(imageSizeFits(kMaxTextureSide, 4096));
    EXPECT_FALSE(imageSizeFits(kMaxTextureSide, 4097));
}

TEST(Texture2DTest, MipCountFollowsTheLargerSide) {
    // The count is the number of halvings of the larger side down to 1, plus one. 256 gives 8 + 1
    // = 9, and 300 gives 300, 150, 75, 37, 18, 9, 4, 2, 1, also 9.
    EXPECT_EQ(Texture2D(256, 16).mipmapCount(), 9);
    EXPECT_EQ(Texture2D(300, 200).mipmapCount(), 9);
    EXPECT_EQ(Texture2D(300, 200, TextureFormat::RGBA32, false).mipmapCount(), 1);
    EXPECT_THROW(Texture2D(-1, 2), std::invalid_argument);
}

} // namespace

// Negating the smallest int overflows, so index arithmetic has to avoid it. Mirroring as -1 - x
// does: -1 becomes 0 and -2^31 becomes 2^31 - 1, which then clamps to column 1, green. For repeat,
// -2^31 is a multiple of the width 2, and for mirror a multiple of the period 4, so both land on
// column 0, red.
TEST(Texture2DTest, ReadsAtTheExtremeIndicesStayInsideForEveryWrapMode) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Row {
        const char* name;
        TextureWrapMode wrap;
        int x;
        Color32 expected;
    };
    // Columns of the bottom row: 0 red, 1 green.
    const Row rows[] = {
        {"mirror once, smallest index: mirrored to 2^31 - 1, clamped", TextureWrapMode::MirrorOnce, kMin, {0, 255, 0, 255}},
        {"mirror once, largest index", TextureWrapMode::MirrorOnce, kMax, {0, 255, 0, 255}},
        {"mirror once, -1 mirrors to 0", TextureWrapMode::MirrorOnce, -1, {255, 0, 0, 255}},
        {"repeat, smallest index is even", TextureWrapMode::Repeat, kMin, {255, 0, 0, 255}},
        {"mirror, smallest index", TextureWrapMode::Mirror, kMin, {255, 0, 0, 255}},
        {"clamp, smallest index", TextureWrapMode::Clamp, kMin, {255, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto t = corners(row.wrap);
        EXPECT_EQ(t->getPixel32(row.x, 0), row.expected);
    }
    // A texture without pixels reads clear anywhere.
    for (auto [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // With a side of zero there is no pixel to wrap or clamp to, and a modulo by that side
        // would divide by zero. Zero sides are valid sizes, unlike negative ones, so the read
        // answers with the default colour.
        EXPECT_EQ(Texture2D::create(width, height)->getPixel32(1, 1), Color32{});
    }
}

// Sizes a caller may ask for that the engine refuses before it allocates.
void expectEveryOversizedTextureRefused() {
    struct Size {
        int width;
        int height;
    };
    // Covers a side that is too long, and sides that pass singly but hold too many pixels
    // together. 65536 x 65536 is 2^32, which would wrap to 0 in a 32-bit product and look small.
    const Size sizes[] = {{16385, 1}, {1, 16385}, {100000, 1}, {16384, 16384}, {65536, 65536},
                          {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    for (Size s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        EXPECT_THROW(Texture2D::create(s.width, s.height), std::invalid_argument);
        // A refused resize or load must leave the existing 2 x 3 pixels in place, hence the checks
        // for width 2 and 6 pixels.
        auto kept = Texture2D::create(2, 3);
        EXPECT_THROW(kept->reinitialize(s.width, s.height), std::invalid_argument);
        // The file itself is tiny and only declares the size. Loading reports the refusal by
        // returning false, where the other calls throw.
        EXPECT_FALSE(kept->loadImage(pngDeclaring(static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height))));
        EXPECT_EQ(kept->width(), 2);
        EXPECT_EQ(kept->getPixels32().size(), 6u);
        RenderTextureDescriptor descriptor{.width = s.width, .height = s.height};
        EXPECT_THROW(RenderTexture::create(descriptor), std::invalid_argument);
        EXPECT_THROW(RenderTexture::getTemporary(descriptor), std::invalid_argument);
        // An existing target must likewise keep its size when setSize throws.
        RenderTexture target(4, 4, 0, GraphicsFormat::R8G8B8A8_UNorm);
        EXPECT_THROW(target.setSize(s.width, s.height), std::invalid_argument);
        EXPECT_EQ(target.width(), 4);
    }
}

// Runs the refusals with 64 MiB of address space to spare, where any allocation for these sizes
// would fail with std::bad_alloc instead of the refusal; exits 0 when every one was refused.
[[noreturn]] void refuseUnderAnAddressSpaceCap() {
    long pages = 0;
    // The first number in statm is the process's total virtual size in pages, which is what
    // RLIMIT_AS limits. If it cannot be read, pages stays 0 and the function exits with 2 below.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    // For example, 50000 pages of 4096 bytes are 204800000 bytes; adding 64 MiB (67108864) gives a
    // cap of 271908864.
    rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
    rlimit limit{cap, cap};
    // Code 2 marks a cap that could not be set up, apart from code 1 for a refusal that failed.
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(2);
    expectEveryOversizedTextureRefused();
    // Failures recorded here stay in the child process, so the exit code has to carry them to the
    // parent. _Exit ends the process without running destructors or exit handlers.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

#ifdef NH_ADDRESS_SANITIZER
constexpr bool kAddressSpaceCapWorks = false; // the sanitizer reserves far more address space
#else
constexpr bool kAddressSpaceCapWorks = true;
#endif

TEST(Texture2DTest, SizesBeyondTheLimitsAreRefusedBeforeAnythingIsAllocated) {
    // Checked at compile time on both sides of the edge: at the greatest side, the quotient is the
    // largest other side that stays within the pixel total, and one more exceeds it. The third
    // line fails on the side alone, since its pixel total is small.
    static_assert(textureSizeFits(kMaxTextureSide, kMaxTexturePixels / kMaxTextureSide));
    static_assert(!textureSizeFits(kMaxTextureSide, kMaxTexturePixels / kMaxTextureSide + 1));
    static_assert(!textureSizeFits(kMaxTextureSide + 1, 1));
    // The uncapped run reports failures directly with their traces; the capped run below also
    // notices a large allocation that would otherwise succeed.
    expectEveryOversizedTextureRefused();
    if (!kAddressSpaceCapWorks)
        return;
    // The death test runs the function in a child process, so the lowered limit does not reach the
    // tests that follow.
    EXPECT_EXIT(refuseUnderAnAddressSpaceCap(), ::testing::ExitedWithCode(0), "");
}

// Read-back from a 100 x 100 render texture whose pixel (x, y) is (x / 255, y / 255, 0.5, 1).
class ReadPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken first, so textures alive from elsewhere do not count. The render texture made next
        // is not part of this count, as the first test's expected liveBefore + 1 shows.
        liveBefore = Texture2D::liveCount();
        target = RenderTexture::create({.width = 100, .height = 100});
        std::vector<Color> pixels;
        // Pixels go row by row from the bottom with x running fastest, so pixel (x, y) sits at
        // index y x 100 + x.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                pixels.push_back(known(x, y).toColor());
        ASSERT_TRUE(target->setPixels(pixels));
        RenderTexture::setActive(target);
    }
    // Shutdown also makes the screen the read source again, so no later test reads this target.
    void TearDown() override { Engine::shutdown(); }
    // Coordinates reach only 99, so each fits a byte exactly and a pixel read back names the place
    // it came from.
    static Color32 known(int x, int y) {
        return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, 255};
    }
    size_t liveBefore = 0;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(ReadPixelsTest, ACornerRegionIsCopiedCountingFromTheLowerLeft) {
    {
        // The inner block ends the lifetime of both textures before the live count is compared.
        // RGB24 has no alpha, and its pixels read back with 255, which matches known().
        auto t = Texture2D::create(10, 10, TextureFormat::RGB24, false);
        EXPECT_EQ(Texture2D::liveCount(), liveBefore + 1);
        LogCapture log;
        // Column 90 and row 0 are the lower right corner, so texture pixel (9, 9) comes from (99,
        // 9). Counting rows from the top would bring y values of 90 and more.
        EXPECT_TRUE(t->readPixels(Rect(90, 0, 10, 10), 0, 0));
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(t->getPixel32(0, 0), known(90, 0));
        EXPECT_EQ(t->getPixel32(9, 9), known(99, 9));

        // PNG decodes back pixel for pixel; JPEG within its loss. Both carry their signatures.
        std::vector<uint8_t> png = t->encodeToPNG();
        // The size has to be asserted before begin() + 8 is formed, as an iterator past the end is
        // undefined.
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
                  (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
        auto back = Texture2D::create(0, 0);
        ASSERT_TRUE(back->loadImage(png));
        EXPECT_EQ(back->getPixels32(), t->getPixels32());
        std::vector<uint8_t> jpeg = t->encodeToJPG(95);
        ASSERT_GE(jpeg.size(), 3u);
        EXPECT_EQ(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3), (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
        ASSERT_TRUE(back->loadImage(jpeg));
        EXPECT_EQ(back->width(), 10);
        EXPECT_NEAR(back->getPixel32(9, 9).r, 99, 6);
        EXPECT_NEAR(back->getPixel32(9, 9).g, 9, 6);
    }
    EXPECT_EQ(Texture2D::liveCount(), liveBefore) << "every texture made here is freed";
}

TEST_F(ReadPixelsTest, ChannelsAreRoundedAsColor32RoundsThem) {
    // Every byte, the halves between them (ties to even), values near them, outside [0, 1], NaN.
    std::vector<float> values;
    // 256 bytes with five offsets give 1280 values; the 7 special ones make 1287, and one filler
    // brings it to 1288, or 322 pixels of four channels.
    for (int i = 0; i <= 255; ++i)
        for (float offset : {0.0f, 0.5f, 0.49999f, 0.50001f, -0.5f})
            values.push_back((float(i) + offset) / 255.0f);
    for (float v : {-1.0f, 2.0f, 1e30f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()})
        values.push_back(v);
    while (values.size() % 4 != 0)
        values.push_back(0.5f);
    const int width = int(values.size() / 4);
    std::vector<Color> pixels;
    for (int i = 0; i < width; ++i)
        pixels.push_back(Color(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]));
    // The source holds 32-bit floats so that halves and NaN reach readPixels unrounded; an 8-bit
    // target would already have rounded them.
    auto source = RenderTexture::create({.width = width, .height = 1, .graphicsFormat = GraphicsFormat::R32G32B32A32_SFloat});
    ASSERT_TRUE(source->setPixels(pixels));
    RenderTexture::setActive(source);
    auto t = Texture2D::create(width, 1, TextureFormat::RGBA32, false);
    ASSERT_TRUE(t->readPixels(Rect(0, 0, float(width), 1), 0, 0));
    // The single-pixel conversion serves as the reference for the bulk copy. The assertion stops
    // at the first difference instead of repeating it for hundreds of pixels.
    for (int i = 0; i < width; ++i)
        ASSERT_EQ(t->getPixel32(i, 0), source->pixel(i, 0).toColor32()) << i;
}

TEST_F(ReadPixelsTest, ASourceReachingOutsideCopiesTheOverlapWithOneError) {
    struct Row {
        const char* name;
        Rect source;
        int destX, destY;
        size_t copied;      // pixels in the overlap
        int probeX, probeY; // a texture pixel in it
        Color32 probe;
    };
    // The copied count is the overlap's area. From (-2, -3) with side 4, only columns 0 and 1 of
    // row 0 exist, so 2 pixels; source (1, 0) keeps its offset and lands at (3, 3). A destination
    // of 10 in a texture of 16 leaves 6 x 6 = 36, and one of -6 drops six rows and columns,
    // leaving 4 x 4 = 16 that start at source (96, 96).
    const Row rows[] = {
        {"source past the top right", Rect(95, 95, 10, 10), 0, 0, 25, 4, 4, known(99, 99)},
        {"source below the bottom left", Rect(-2, -3, 4, 4), 0, 0, 2, 3, 3, known(1, 0)},
        {"destination past the texture", Rect(90, 90, 10, 10), 10, 10, 36, 15, 15, known(95, 95)},
        {"destination before the texture", Rect(90, 90, 10, 10), -6, -6, 16, 0, 0, known(96, 96)},
        {"no overlap at all", Rect(200, 0, 4, 4), 0, 0, 0, 0, 0, Color32{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto t = Texture2D::create(16, 16, TextureFormat::RGBA32, false);
        LogCapture log;
        EXPECT_FALSE(t->readPixels(row.source, row.destX, row.destY)); // not all of it
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        size_t copied = 0;
        // A new texture is clear and each source pixel has alpha 255, so a nonzero alpha marks a
        // copied pixel.
        for (Color32 c : t->getPixels32())
            copied += c.a != 0;
        EXPECT_EQ(copied, row.copied);
        EXPECT_EQ(t->getPixel32(row.probeX, row.probeY), row.probe);
    }
}

TEST_F(ReadPixelsTest, NonsenseSourcesMissingStorageAndTheFaultHookCopyNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        Rect source;
        std::function<void()> before;
    };
    // Releasing the target has to be the last row, because the other rows need its storage to fail
    // for their own reason.
    const Row rows[] = {
        {"NaN corner", Rect(nan, 0, 4, 4), {}},
        {"infinite width", Rect(0, 0, inf, 4), {}},
        {"negative height", Rect(0, 0, 4, -1), {}},
        {"fault hook", Rect(0, 0, 4, 4), [] { Texture2D::failNextReadPixels(); }},
        {"target without storage", Rect(0, 0, 4, 4), [this] { target->release(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto t = Texture2D::create(4, 4, TextureFormat::RGBA32, false);
        // An empty function tests false, so rows without preparation skip the call. It runs before
        // the log capture starts, which leaves only the read's own error to count.
        if (row.before)
            row.before();
        LogCapture log;
        EXPECT_FALSE(t->readPixels(row.source, 0, 0));
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        EXPECT_EQ(t->getPixel32(0, 0), Color32{});
    }
    auto t = Texture2D::create(4, 4, TextureFormat::RGBA32, false);
    // The last row released the storage, so it has to be created again. The old pixels had alpha
    // 255, so reading alpha 0 shows that they did not come back.
    ASSERT_TRUE(target->create());
    t->readPixels(Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(t->getPixel32(0, 0).a, 0) << "storage made again is cleared";
}

TEST_F(ReadPixelsTest, TheScreenBufferIsReadWithoutAnActiveTarget) {
    // Drops the active target that SetUp installed; while one is active, readPixels would read it
    // instead of the screen.
    Engine::shutdown();
    EXPECT_EQ(RenderTexture::active(), nullptr) << "shutdown makes the screen the target again";
    Screen::setResolution(64, 32, false);
    ScreenBuffer::clear(Color(0, 0, 1, 1));
    ScreenBuffer::setPixel(63, 31, Color(1, 0, 0, 1));
    // In a row-by-row buffer of width 64, an unchecked (64, 0) would be index 64, which is pixel
    // (0, 1). That is why the next line checks that this pixel is still blue.
    ScreenBuffer::setPixel(64, 0, Color(1, 1, 1, 1)); // one past the row's end: ignored
    EXPECT_EQ(ScreenBuffer::pixel(0, 1), Color(0, 0, 1, 1));
    auto t = Texture2D::create(2, 2, TextureFormat::RGBA32, false);
    // The region covers columns 62 and 63 of rows 30 and 31, so the red pixel at (63, 31) arrives
    // at (1, 1).
    t->readPixels(Rect(62, 30, 2, 2), 0, 0);
    EXPECT_EQ(t->getPixel32(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t->getPixel32(0, 0), (Color32{0, 0, 255, 255}));
    Screen::setResolution(65536, 65536, false);
    EXPECT_FALSE(ScreenBuffer::hasStorage()) << "a screen beyond the texture limits has no pixels";
    LogCapture log;
    t->readPixels(Rect(0, 0, 2, 2), 0, 0);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}
