/*
 * Keeps a texture's pixels as one row-by-row array of RGBA bytes and reads, writes, samples,
 * encodes and replaces them. Calls that work on the existing pixels go through check() first,
 * while reinitialize, adoptPixels and loadImage set a new size and contents without it. Width,
 * height and array length must change together, since the index arithmetic relies on their
 * agreement. Sampling runs from getPixelBilinear through getPixel to wrapIndex; read-back takes
 * float colours from the active target and rounds them to bytes.
 */
#include "platform/engine/texture.h"

#include "platform/engine/detail/image_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/render_texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

ENGINE_DEFINE_TYPE(Texture, {.fullName = "engine.Texture", .base = &Object::staticType, .flags = TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(Texture2D, {.fullName = "engine.Texture2D", .base = &Texture::staticType})

namespace {

// A coordinate outside [0, size) by the wrap mode.
int wrapIndex(int i, int size, TextureWrapMode mode) {
    // size must be above 0, which getPixel32 ensures by returning early for an empty texture; the
    // remainders below would otherwise divide by zero.
    if (i >= 0 && i < size)
        return i;
    switch (mode) {
    case TextureWrapMode::Repeat: {
        // A C++ remainder takes the sign of the dividend, hence the correction: with size 4, i =
        // -1 gives r = -1 and then 3.
        int r = i % size;
        return r < 0 ? r + size : r;
    }
    case TextureWrapMode::Mirror: {
        // One period is the texture forwards and then backwards, so edge pixels appear twice. With
        // size 4 the period is 8: i = 4 gives 8 - 1 - 4 = 3, and i = -1 becomes 7 and then 0.
        int period = 2 * size;
        int r = i % period;
        if (r < 0)
            r += period;
        return r < size ? r : period - 1 - r;
    }
    case TextureWrapMode::MirrorOnce: {
        // In 64 bits: -i does not fit in an int for the smallest one.
        int64_t m = i < 0 ? -static_cast<int64_t>(i) - 1 : i;
        // Reflected once about the lower edge, then held at the last pixel: with size 4, i = -3
        // gives 2, and i = -9 gives 8, cut to 3.
        return static_cast<int>(std::min<int64_t>(m, size - 1));
    }
    case TextureWrapMode::Clamp:
    default:
        return std::clamp(i, 0, size - 1);
    }
}

} // namespace

void checkTextureSize(int64_t width, int64_t height, const char* what) {
    // Tested first because textureSizeFits is false for negative sides too, and they would get the
    // message about the upper limit.
    if (width < 0 || height < 0)
        throw std::invalid_argument(std::string("the ") + what + " size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is negative");
    // Both limits count: 16384 x 4096 is exactly 67108864 pixels and passes, while 16384 x 4097
    // has legal sides but too many pixels.
    if (!textureSizeFits(width, height))
        throw std::invalid_argument(std::string("the ") + what + " size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is above the limit of " +
                                    std::to_string(kMaxTextureSide) + " pixels a side and " +
                                    std::to_string(kMaxTexturePixels) + " pixels in all");
}

Vector2 Texture::texelSize() const {
    return {m_width > 0 ? 1.0f / m_width : 0.0f, m_height > 0 ? 1.0f / m_height : 0.0f};
}

int Texture::fullMipCount(int width, int height) {
    int size = std::max(width, height);
    int count = 1;
    // Halving rounds down: 5 goes to 2 and 1, giving 3 levels, and 256 takes eight halvings,
    // giving 9. An empty texture counts as 1.
    while (size > 1) {
        size >>= 1;
        ++count;
    }
    return count;
}

namespace {
// One flag for the whole process, not one per texture: the next readPixels to get past check()
// uses it up.
bool s_failNextReadPixels = false;
} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : m_format(format), m_mipChain(mipChain) {
    reinitialize(width, height);
}

void Texture2D::destroyNow() {
    // Leaves the count at destruction, as shared holders may keep the memory alive much longer.
    m_live.uncount();
    Texture::destroyNow();
}

size_t Texture2D::liveCount() { return detail::LiveCount<Texture2D>::live(); }

void Texture2D::failNextReadPixels() { s_failNextReadPixels = true; }

namespace {

// channelToByte (color.h) without its library call, as a read-back converts every pixel: adding and
// taking away 1.5 * 2^23 rounds a value below 2^22 to a whole number in the default rounding mode
// (to nearest, halves to even), which is what nearbyint does. Single-precision sums are evaluated
// in single precision on every target of this engine.
// Written without branches (NaN and values at or below 0 select 0) so that the loop vectorises.
inline uint8_t readBackByte(float value) {
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    // Floats between 2^23 and 2^24 are 1 apart, so the sum itself drops the fraction: 0.5 gives
    // 127.5, a tie that goes to the even 128.
    const float shifted = clamped * 255.0f + 12582912.0f;
    return static_cast<uint8_t>(static_cast<int32_t>(shifted - 12582912.0f));
}

} // namespace

bool Texture2D::readPixels(Rect source, int destX, int destY, bool recalculateMipMaps) {
    (void)recalculateMipMaps;
    check();
    // The exchange clears the flag as it reads it, so one request fails one call, even a call
    // whose rectangle would be refused anyway.
    if (std::exchange(s_failNextReadPixels, false)) {
        Log::error("Texture2D.ReadPixels: reading back the render target failed", this);
        return false;
    }
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height) || source.width < 0 || source.height < 0) {
        Log::error(fmt::format("Texture2D.ReadPixels: ({0}, {1}, {2}, {3}) is not a rectangle to read", source.x,
                               source.y, source.width, source.height),
                   this);
        return false;
    }
    const std::shared_ptr<RenderTexture>& active = RenderTexture::active();
    int64_t targetWidth = 0;
    int64_t targetHeight = 0;
    const std::vector<Color>* pixels = nullptr;
    // An active render texture that is not created leaves pixels null and ends in the error below;
    // the screen is not used in its place.
    if (active) {
        if (active->isCreated()) {
            targetWidth = active->width();
            targetHeight = active->height();
            pixels = &active->pixels();
        }
    } else if (ScreenBuffer::hasStorage()) {
        targetWidth = ScreenBuffer::width();
        targetHeight = ScreenBuffer::height();
        pixels = &ScreenBuffer::pixels();
    }
    if (pixels == nullptr) {
        Log::error(std::string("Texture2D.ReadPixels: the ") + (active ? "render texture '" + active->name() + "'" : "screen") +
                       " has no pixels to read",
                   this);
        return false;
    }
    // Far beyond any texture side, so that the sums below stay exact in 64 bits.
    auto whole = [](float v) { return static_cast<int64_t>(std::clamp(v, -1e12f, 1e12f)); };
    const int64_t sx = whole(source.x);
    const int64_t sy = whole(source.y);
    const int64_t w = whole(source.width);
    const int64_t h = whole(source.height);
    // The overlap, as offsets into the source rectangle.
    const int64_t i0 = std::max({int64_t{0}, -sx, -int64_t{destX}});
    const int64_t j0 = std::max({int64_t{0}, -sy, -int64_t{destY}});
    // Each bound is the tightest of rectangle, target and texture. With x = -2, width 5, destX 0
    // and ample room, i0 is 2 and i1 is 5, so target columns 0..2 land in texture columns 2..4.
    // Without overlap i1 is not above i0 and the loop copies nothing.
    const int64_t i1 = std::min({w, targetWidth - sx, int64_t{m_width} - destX});
    const int64_t j1 = std::min({h, targetHeight - sy, int64_t{m_height} - destY});
    const bool complete = i0 == 0 && j0 == 0 && i1 == w && j1 == h;
    if (!complete)
        Log::error(fmt::format("Texture2D.ReadPixels: reading pixels out of bounds: ({0}, {1}, {2}, {3}) of a {4} x {5}"
                               " target to ({6}, {7}) of a {8} x {9} texture; the overlap is copied",
                               sx, sy, w, h, targetWidth, targetHeight, destX, destY, m_width, m_height),
                   this);
    for (int64_t j = j0; j < j1; ++j) {
        const Color* from = pixels->data() + (sy + j) * targetWidth + sx;
        Color32* to = m_pixels.data() + (destY + j) * m_width + destX;
        for (int64_t i = i0; i < i1; ++i)
            to[i] = {readBackByte(from[i].r), readBackByte(from[i].g), readBackByte(from[i].b), readBackByte(from[i].a)};
    }
    return complete;
}

std::shared_ptr<Texture2D> Texture2D::create(int width, int height, TextureFormat format, bool mipChain) {
    return std::make_shared<Texture2D>(width, height, format, mipChain);
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built on the first call and then handed to every caller, so writing to its pixels changes it
    // for all of them.
    static const std::shared_ptr<Texture2D>* s_white = [] {
        auto* t = new std::shared_ptr<Texture2D>(create(4, 4, TextureFormat::RGBA32, false)); // lives for the process
        (*t)->setName("UnityWhite");
        (*t)->fill({255, 255, 255, 255});
        return t;
    }();
    return *s_white;
}

void Texture2D::check() const {
    if (!m_readable)
        throw TextureNotReadableError("Texture '" + name() + "' is not readable, the texture memory can not be "
                                      "accessed from scripts.");
}

Color32 Texture2D::getPixel32(int x, int y) const {
    check();
    // Must precede the wrapping, which has no valid index to give for a side of 0.
    if (m_width == 0 || m_height == 0)
        return {};
    x = wrapIndex(x, m_width, wrapModeU());
    y = wrapIndex(y, m_height, wrapModeV());
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void Texture2D::setPixel(int x, int y, Color color) { setPixel32(x, y, color.toColor32()); }

void Texture2D::setPixel32(int x, int y, Color32 color) {
    check();
    // Writes do not follow the wrap mode as reads do.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = color;
}

const std::vector<Color32>& Texture2D::getPixels32() const {
    check();
    return m_pixels;
}

void Texture2D::setPixels32(std::span<const Color32> pixels) {
    check();
    // The copy below has no bound of its own, so the sizes must match exactly.
    if (pixels.size() != m_pixels.size())
        throw std::invalid_argument("setPixels32 got " + std::to_string(pixels.size()) + " pixels for a " +
                                    std::to_string(m_width) + " x " + std::to_string(m_height) + " texture");
    std::copy(pixels.begin(), pixels.end(), m_pixels.begin());
}

void Texture2D::fill(Color32 color) {
    check();
    std::fill(m_pixels.begin(), m_pixels.end(), color);
}

Color Texture2D::getPixelBilinear(float u, float v) const {
    check();
    if (m_width == 0 || m_height == 0 || !std::isfinite(u) || !std::isfinite(v))
        return {};
    // Pixel centres lie at half positions, hence the shift. With width 4, u = 0.5 gives x = 1.5,
    // an even mix of columns 1 and 2; u = 0 gives -0.5, mixing column 0 with column -1, which
    // repeat turns into 3 and clamp into 0.
    float x = u * m_width - 0.5f;
    float y = v * m_height - 0.5f;
    float fx = std::floor(x);
    float fy = std::floor(y);
    float tx = x - fx;
    float ty = y - fy;
    // Far outside coordinates lose their fraction in float anyway; the clamp keeps x0 + 1 in range.
    int x0 = checkedToInt32(std::clamp(fx, -1e8f, 1e8f));
    int y0 = checkedToInt32(std::clamp(fy, -1e8f, 1e8f));
    Color c00 = getPixel(x0, y0);
    Color c10 = getPixel(x0 + 1, y0);
    Color c01 = getPixel(x0, y0 + 1);
    Color c11 = getPixel(x0 + 1, y0 + 1);
    return Color::lerpUnclamped(Color::lerpUnclamped(c00, c10, tx), Color::lerpUnclamped(c01, c11, tx), ty);
}

void Texture2D::apply(bool updateMipmaps, bool makeNoLongerReadable) {
    (void)updateMipmaps;
    // Works one way only: passing false does not make an unreadable texture readable again.
    if (makeNoLongerReadable)
        m_readable = false;
}

void Texture2D::reinitialize(int width, int height) {
    // Checked before any member changes, so a refused size leaves the texture intact. Readability
    // is not touched.
    checkTextureSize(width, height, "texture");
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32{});
}

void Texture2D::adoptPixels(int width, int height, std::vector<Color32> pixels) {
    checkTextureSize(width, height, "texture");
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::invalid_argument(fmt::format("{0} pixels given for a {1} x {2} texture", pixels.size(), width, height));
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
}

void Texture::setWrapModeNumber(int mode) {
    // Tested before the cast, as wrapIndex would quietly treat an unknown mode as clamp.
    if (mode < 0 || mode > 3) {
        Log::warning(fmt::format("wrap mode {0} of texture '{1}' is not 0..3 and is ignored", mode, name()), this);
        return;
    }
    setWrapMode(static_cast<TextureWrapMode>(mode));
}

bool Texture2D::loadImage(std::span<const uint8_t> bytes, bool markNonReadable) {
    // Decoding goes into a local image, so a failure part way leaves this texture's size and
    // pixels alone.
    detail::DecodedImage image;
    if (!detail::decodeImage(bytes, image))
        return false;
    m_width = image.width;
    m_height = image.height;
    m_pixels = std::move(image.pixels);
    // Set either way: loading with markNonReadable false makes a previously unreadable texture
    // readable again.
    m_readable = !markNonReadable;
    return true;
}

std::vector<uint8_t> Texture2D::encodeToPNG() const {
    check();
    return detail::encodePng(m_width, m_height, m_pixels);
}

std::vector<uint8_t> Texture2D::encodeToJPG(int quality) const {
    check();
    return detail::encodeJpeg(m_width, m_height, m_pixels, std::clamp(quality, 1, 100));
}

} // namespace engine
