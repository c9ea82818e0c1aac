/*
 * Keeps the pixels of off-screen targets and of the screen in ordinary memory, one Color per
 * pixel. Writes to a render texture first call create(), which allocates on demand, and then pass
 * through storedColor so the buffer holds only what the format can keep. Changing size, format or
 * depth goes through release(), so a buffer always matches its descriptor. A process-wide pool
 * recycles temporary textures, and a separate lazily sized buffer plays the same role for the
 * screen.
 */
#include "platform/engine/render_texture.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace engine {

ENGINE_DEFINE_TYPE(RenderTexture, {.fullName = "engine.RenderTexture", .base = &Texture::staticType})

namespace {

// Owns a reference to handed-out and free textures alike. Which of the two a texture is depends
// only on its own m_temporaryOut flag, so an entry never moves between lists.
struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> entries; // out and free
};

// Never deleted, so no static destructor frees textures at exit, after other globals they may need
// are gone.
Pool& pool() {
    static Pool* s_pool = new Pool(); // lives for the process
    return *s_pool;
}

void checkSize(int width, int height) { checkTextureSize(width, height, "render texture"); }

} // namespace

// Colour space matters only in the default branch: ARGB32 with sRGB gives R8G8B8A8_SRGB, while
// Linear and Default both give R8G8B8A8_UNorm. Depth maps to None because such a target has no
// colour format.
GraphicsFormat graphicsFormatOf(RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    bool srgb = readWrite == RenderTextureReadWrite::sRGB;
    switch (format) {
    case RenderTextureFormat::ARGBHalf:
        return GraphicsFormat::R16G16B16A16_SFloat;
    case RenderTextureFormat::ARGBFloat:
        return GraphicsFormat::R32G32B32A32_SFloat;
    case RenderTextureFormat::Depth:
        return GraphicsFormat::None;
    case RenderTextureFormat::R8:
        return GraphicsFormat::R8_UNorm;
    case RenderTextureFormat::RG16:
        return GraphicsFormat::R8G8_UNorm;
    default:
        return srgb ? GraphicsFormat::R8G8B8A8_SRGB : GraphicsFormat::R8G8B8A8_UNorm;
    }
}

int colorChannelCount(GraphicsFormat format) {
    switch (format) {
    case GraphicsFormat::None:
        return 0;
    case GraphicsFormat::R8_UNorm:
        return 1;
    case GraphicsFormat::R8G8_UNorm:
        return 2;
    default:
        return 4;
    }
}

// Drops channels but does not clamp or round the ones it keeps. For R8_UNorm, (0.2, 0.4, 0.6, 0.5)
// becomes (0.2, 0, 0, 1). None has zero channels and takes the default branch, so its colour
// passes unchanged.
Color storedColor(GraphicsFormat format, Color color) {
    switch (colorChannelCount(format)) {
    case 1:
        return {color.r, 0.0f, 0.0f, 1.0f};
    case 2:
        return {color.r, color.g, 0.0f, 1.0f};
    default:
        return color;
    }
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : m_descriptor(descriptor) {
    checkSize(descriptor.width, descriptor.height);
    m_width = descriptor.width;
    m_height = descriptor.height;
    setWrapMode(TextureWrapMode::Clamp);
}

RenderTexture::RenderTexture(int width, int height, int depth, GraphicsFormat format)
    : RenderTexture(RenderTextureDescriptor{.width = width, .height = height, .graphicsFormat = format,
                                            .depthBufferBits = depth}) {}

std::shared_ptr<RenderTexture> RenderTexture::create(const RenderTextureDescriptor& descriptor) {
    return std::make_shared<RenderTexture>(descriptor);
}

size_t RenderTexture::liveCount() { return detail::LiveCount<RenderTexture>::live(); }

// Takes the texture out of liveCount() at destruction, even if shared pointers still hold the
// object.
void RenderTexture::destroyNow() {
    m_live.uncount();
    Texture::destroyNow();
}

void RenderTexture::setSize(int width, int height) {
    // Checked before anything changes, so a refused size leaves the texture and its pixels as they
    // were.
    checkSize(width, height);
    if (width == m_width && height == m_height)
        return;
    // The old buffer goes before the new size is stored, because pixel() indexes m_pixels by
    // m_width and would misread a buffer of another size. The next create() allocates the new one.
    release();
    m_width = m_descriptor.width = width;
    m_height = m_descriptor.height = height;
}

void RenderTexture::setGraphicsFormat(GraphicsFormat format) {
    if (format == m_descriptor.graphicsFormat)
        return;
    release();
    m_descriptor.graphicsFormat = format;
}

void RenderTexture::setDepth(int bits) {
    if (bits == m_descriptor.depthBufferBits)
        return;
    release();
    m_descriptor.depthBufferBits = bits;
}

// Calling it again is harmless: existing pixels are kept, not cleared. A destroyed texture cannot
// get storage back.
bool RenderTexture::create() {
    if (m_created)
        return true;
    if (m_width == 0 || m_height == 0 || !isAlive())
        return false;
    // Widened before multiplying, so the product is not computed in int. The clear colour is
    // reduced too: an R8_UNorm texture starts at (0, 0, 0, 1), not at alpha 0.
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height),
                    storedColor(m_descriptor.graphicsFormat, Color::clear()));
    m_created = true;
    m_uniform = true;
    return true;
}

void RenderTexture::release() {
    m_pixels.clear();
    // clear() alone would keep the vector's capacity, and with it the memory.
    m_pixels.shrink_to_fit();
    m_created = false;
    m_uniform = false;
}

Color RenderTexture::pixel(int x, int y) const {
    if (!m_created)
        return Color::clear();
    // The upper bounds are at least 0 here, since create() refuses an empty size. In a 4 x 2
    // texture, pixel(9, 1) clamps x to 3 and reads index 1 * 4 + 3 = 7, the last pixel.
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void RenderTexture::clearPixels(Color color) {
    if (!create())
        return;
    const Color stored = storedColor(m_descriptor.graphicsFormat, color);
    // While m_uniform holds, the first pixel speaks for all, so one comparison can replace a full
    // fill. Comparing bytes means 0.0 and -0.0 count as different and cause a fill, while a NaN
    // with the same bits counts as equal.
    if (m_uniform && std::memcmp(&m_pixels.front(), &stored, sizeof stored) == 0)
        return;
    std::fill(m_pixels.begin(), m_pixels.end(), stored);
    m_uniform = true;
}

bool RenderTexture::setPixels(std::span<const Color> pixels) {
    // Tested before create(), so a wrong count throws without allocating. An empty span for a 0 x
    // 0 texture passes this test and then returns false below.
    if (pixels.size() != static_cast<size_t>(m_width) * static_cast<size_t>(m_height))
        throw std::invalid_argument("RenderTexture '" + name() + "': " + std::to_string(pixels.size()) +
                                    " pixels for a " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                                    " texture");
    if (!create())
        return false;
    const GraphicsFormat format = m_descriptor.graphicsFormat;
    std::transform(pixels.begin(), pixels.end(), m_pixels.begin(), [format](Color c) { return storedColor(format, c); });
    // Set without looking at the pixels, so the next clear refills even if they all happen to be
    // the same.
    m_uniform = false;
    return true;
}

namespace {
// Holds a strong reference, so the active target stays allocated until another one, or null,
// replaces it.
std::shared_ptr<RenderTexture>& activeTarget() {
    static auto* s_active = new std::shared_ptr<RenderTexture>(); // lives for the process
    return *s_active;
}
} // namespace

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return activeTarget(); }

void RenderTexture::setActive(std::shared_ptr<RenderTexture> texture) { activeTarget() = std::move(texture); }

std::shared_ptr<RenderTexture> RenderTexture::getTemporary(const RenderTextureDescriptor& descriptor) {
    checkSize(descriptor.width, descriptor.height);
    auto& entries = pool().entries;
    // Reuse needs an equal descriptor in every field, mip and sample settings included, and skips
    // destroyed textures. A reused texture keeps its old pixels, so callers that need a blank
    // target must clear it.
    for (auto& entry : entries)
        if (!entry->m_temporaryOut && entry->isAlive() && entry->m_descriptor == descriptor) {
            entry->m_temporaryOut = true;
            return entry;
        }
    auto texture = std::make_shared<RenderTexture>(descriptor);
    // The number is the pool's size at this moment, so the first texture in an empty pool is
    // "TempBuffer 0".
    texture->setName("TempBuffer " + std::to_string(entries.size()));
    texture->m_temporaryOut = true;
    entries.push_back(texture);
    return texture;
}

std::shared_ptr<RenderTexture> RenderTexture::getTemporary(int width, int height, int depthBuffer,
                                                           RenderTextureFormat format,
                                                           RenderTextureReadWrite readWrite) {
    return getTemporary(RenderTextureDescriptor{.width = width, .height = height,
                                                .graphicsFormat = graphicsFormatOf(format, readWrite),
                                                .depthBufferBits = depthBuffer,
                                                .sRGB = readWrite == RenderTextureReadWrite::sRGB});
}

void RenderTexture::releaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture)
        return;
    auto& entries = pool().entries;
    bool pooled = std::find(entries.begin(), entries.end(), texture) != entries.end();
    if (!pooled || !texture->m_temporaryOut) {
        Log::error("RenderTexture.ReleaseTemporary: '" + texture->name() + "' is not a temporary texture that is out",
                   texture.get());
        return;
    }
    // Only the flag changes: the texture stays in the pool with its storage until it is reused or
    // releaseUnusedTemporaries() drops it.
    texture->m_temporaryOut = false;
}

size_t RenderTexture::temporaryOutCount() {
    auto& entries = pool().entries;
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](auto& e) { return e->m_temporaryOut; }));
}

size_t RenderTexture::temporaryPooledCount() { return pool().entries.size() - temporaryOutCount(); }

void RenderTexture::releaseUnusedTemporaries() {
    auto& entries = pool().entries;
    // Gives up the pool's reference only; a texture someone still points to lives on outside the
    // pool.
    std::erase_if(entries, [](auto& e) { return !e->m_temporaryOut; });
}

} // namespace engine

namespace engine {

namespace {

// width and height record the screen size last seen, even when that size was too big and pixels
// stayed empty.
struct ScreenPixels {
    std::vector<Color> pixels;
    int width = 0;
    int height = 0;
    std::optional<Color> pendingClear;
};

ScreenPixels& screen() {
    static auto* s_screen = new ScreenPixels(); // lives for the process
    return *s_screen;
}

// Brings the buffer to the screen's size and applies a pending clear.
ScreenPixels& screenReady() {
    ScreenPixels& s = screen();
    const int w = Screen::width();
    const int h = Screen::height();
    // The new size is recorded even if it does not fit, so later calls do not repeat this work.
    // The old buffer is emptied before the new one is allocated.
    if (w != s.width || h != s.height) {
        s.width = w;
        s.height = h;
        s.pixels.clear();
        s.pixels.shrink_to_fit();
        if (textureSizeFits(w, h))
            s.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color::clear());
    }
    // Runs after the resize so the colour covers the new buffer. Without storage the fill touches
    // nothing and the request is still used up.
    if (s.pendingClear) {
        std::fill(s.pixels.begin(), s.pixels.end(), *s.pendingClear);
        s.pendingClear.reset();
    }
    return s;
}

} // namespace

int ScreenBuffer::width() { return Screen::width(); }
int ScreenBuffer::height() { return Screen::height(); }
bool ScreenBuffer::hasStorage() { return !screenReady().pixels.empty(); }
const std::vector<Color>& ScreenBuffer::pixels() { return screenReady().pixels; }

Color ScreenBuffer::pixel(int x, int y) {
    // Unlike RenderTexture::pixel, coordinates outside are not clamped to the edge.
    ScreenPixels& s = screenReady();
    if (s.pixels.empty() || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return Color::clear();
    return s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

void ScreenBuffer::setPixel(int x, int y, Color color) {
    // Applies a waiting clear first, so this pixel lands on top of it instead of being wiped by it
    // later.
    ScreenPixels& s = screenReady();
    if (s.pixels.empty() || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] = color;
}

// Uses screen(), not screenReady(), so nothing is allocated or filled here. Of several clears in a
// row only the last colour is ever written.
void ScreenBuffer::clear(Color color) { screen().pendingClear = color; }

} // namespace engine
