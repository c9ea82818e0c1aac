#pragma once

// engine::RenderTexture: an off-screen target that cameras and command buffers draw into.
// Headless: nothing is rasterised; a created texture has a pixel buffer that clears write, so a
// read-back shows the last clear colour. A clear to the colour every pixel already has (bit for
// bit) writes nothing, so a target cleared each frame costs nothing for it. Storage is made by create() or on first use as a target,
// and dropped by release() (the settings stay).
//
// The active render target (RenderTexture::active) is what read-backs read (Texture2D::readPixels);
// null is the screen, whose pixels are the ScreenBuffer below.
//
// Temporary textures come from a pool: getTemporary hands out a free pooled texture with the same
// descriptor or makes one; releaseTemporary gives it back. temporaryOutCount() counts what is
// handed out and not given back, so tests see leaks. Giving back a texture that is not out (twice,
// or never from the pool) logs an error and changes nothing.
//
// Formats with fewer channels (R8_UNorm, R8G8_UNorm) keep only theirs: every write (a clear,
// setPixels) stores 0 in the missing colour channels and 1 in alpha, so reads and read-backs see
// exactly that.
//
// Live render textures are counted (RenderTexture::liveCount: made and neither destroyed nor freed,
// pooled temporaries included).

#include "platform/engine/detail/live_count.h"
#include "platform/engine/texture.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The engine's numbering of the formats this engine knows.
enum class GraphicsFormat { None = 0, R8_UNorm = 5, R8G8_UNorm = 6, R8G8B8A8_SRGB = 8, R8G8B8A8_UNorm = 4, B8G8R8A8_SRGB = 59, B8G8R8A8_UNorm = 63,
                            R16G16B16A16_SFloat = 48, R32G32B32A32_SFloat = 52, D24_UNorm_S8_UInt = 92 };
enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, ARGBFloat = 11, RG16 = 13, R8 = 16 };
enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    GraphicsFormat graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;
    int depthBufferBits = 0; // 0, 16, 24 or 32
    bool useMipMap = false;
    bool autoGenerateMips = true;
    int msaaSamples = 1;
    bool sRGB = false;

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

// The graphics format of a render texture format and colour space.
GraphicsFormat graphicsFormatOf(RenderTextureFormat format, RenderTextureReadWrite readWrite);
// The colour channels a format stores (1 for R8_UNorm, 2 for R8G8_UNorm, else 4; 0 for None).
int colorChannelCount(GraphicsFormat format);
// color as a texture of the format stores it (see the header comment).
Color storedColor(GraphicsFormat format, Color color);

class RenderTexture final : public Texture {
    ENGINE_OBJECT(RenderTexture)
public:
    // A negative size or one beyond the limits (checkTextureSize) throws std::invalid_argument
    // before anything is allocated; so do setSize and getTemporary.
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, int depth, GraphicsFormat format);
    static std::shared_ptr<RenderTexture> create(const RenderTextureDescriptor& descriptor);
    static size_t liveCount();

    // Settings. Changing the size or format of a created texture releases its storage first.
    const RenderTextureDescriptor& descriptor() const { return m_descriptor; }
    void setSize(int width, int height);
    GraphicsFormat graphicsFormat() const { return m_descriptor.graphicsFormat; }
    void setGraphicsFormat(GraphicsFormat format);
    int depth() const { return m_descriptor.depthBufferBits; }
    void setDepth(int bits);
    bool useMipMap() const { return m_descriptor.useMipMap; }
    void setUseMipMap(bool value) { m_descriptor.useMipMap = value; }
    bool autoGenerateMips() const { return m_descriptor.autoGenerateMips; }
    void setAutoGenerateMips(bool value) { m_descriptor.autoGenerateMips = value; }
    int mipmapCount() const override { return m_descriptor.useMipMap ? fullMipCount(m_width, m_height) : 1; }

    // Storage.
    // Makes the storage (pixels cleared to transparent black as the format stores it); true when it exists afterwards.
    // A 0 x 0 texture has none: false.
    bool create();
    void release();
    bool isCreated() const { return m_created; }
    // The pixel buffer, empty while not created; rows bottom to top.
    const std::vector<Color>& pixels() const { return m_pixels; }
    Color pixel(int x, int y) const; // clamped to the texture; transparent black without storage
    void clearPixels(Color color);
    // Test hook, standing in for drawing: makes the storage and sets every pixel (rows bottom to
    // top), each as the format stores it. Exactly width x height pixels, else std::invalid_argument;
    // false (nothing set) when the texture can have no storage.
    bool setPixels(std::span<const Color> pixels);

    // The active render target; null is the screen.
    static const std::shared_ptr<RenderTexture>& active();
    static void setActive(std::shared_ptr<RenderTexture> texture);

    // The pool of temporary textures.
    static std::shared_ptr<RenderTexture> getTemporary(const RenderTextureDescriptor& descriptor);
    static std::shared_ptr<RenderTexture> getTemporary(int width, int height, int depthBuffer = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static size_t temporaryOutCount();
    static size_t temporaryPooledCount(); // free textures kept for reuse
    // Drops the free pooled textures (the handed-out ones stay out).
    static void releaseUnusedTemporaries();

protected:
    void destroyNow() override;

private:
    RenderTextureDescriptor m_descriptor;
    std::vector<Color> m_pixels;
    bool m_created = false;
    bool m_uniform = false; // every pixel is m_pixels.front() (after a create or a clear)
    bool m_temporaryOut = false;
    detail::LiveCount<RenderTexture> m_live;
};

// The screen's pixels, rows bottom to top, as big as the screen (Screen::width() x height()): made
// transparent black on first use and again whenever the screen's size has changed. Cameras without
// a target texture that clear with a solid colour clear it (the fill happens when the pixels are
// next used, so a frame costs nothing for it); tests write it directly. A screen beyond the texture
// limits (texture.h) has no storage: reads give transparent black and writes do nothing.
class ScreenBuffer {
public:
    static int width();
    static int height();
    static bool hasStorage();
    static const std::vector<Color>& pixels(); // empty without storage
    static Color pixel(int x, int y);          // transparent black outside
    static void setPixel(int x, int y, Color color); // outside: nothing
    static void clear(Color color);
};

} // namespace engine
