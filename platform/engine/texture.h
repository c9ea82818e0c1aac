#pragma once

// engine::Texture: the base of textures (size, wrap and filter settings, mip count).
// engine::Texture2D: a 2D texture whose pixels live on the host side (RGBA, 8 bits a channel,
// rows bottom to top), with bilinear sampling and PNG/JPEG decoding (libpng, libjpeg).
//
// Readability. A texture whose pixels the host may not read (setReadable(false), or
// apply(..., makeNoLongerReadable = true)) refuses getPixel, getPixels32, getPixelBilinear and the
// encoders with TextureNotReadableError; its size and settings stay readable.
//
// Ownership: textures are shared assets (std::shared_ptr); Object::destroy only makes WeakRefs to
// them read null, the memory goes with the last holder. Live 2D textures are counted
// (Texture2D::liveCount: made and neither destroyed nor freed) so that tests see leaks.
//
// Read-back. Texture2D::readPixels copies pixels of the active render target (render_texture.h:
// RenderTexture::active(), or the screen buffer when none is active) into the texture; both count
// pixels from the lower-left corner.

#include "platform/engine/detail/live_count.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace engine {

// Size limits of every texture (2D and render textures) and of decoded images. A side may be at
// most kMaxTextureSide pixels and a texture at most kMaxTexturePixels pixels in all (64 Mi pixels,
// 256 MiB of RGBA bytes; the image decoder's budget). Sizes come from outside (the native module,
// image headers), so a larger one is refused before anything is allocated.
inline constexpr int kMaxTextureSide = 16384;
inline constexpr int64_t kMaxTexturePixels = int64_t{64} * 1024 * 1024;
// True for sides in [0, kMaxTextureSide] whose product is at most kMaxTexturePixels.
constexpr bool textureSizeFits(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxTextureSide && height <= kMaxTextureSide &&
           width * height <= kMaxTexturePixels;
}
// What the image decoder (and a bundle's raw pixel block) accepts: both sides above 0 and a size
// that fits; a declared size beyond it is refused before any pixel memory is allocated.
constexpr bool imageSizeFits(int64_t width, int64_t height) {
    return width > 0 && height > 0 && textureSizeFits(width, height);
}
// Throws std::invalid_argument naming what and the size when textureSizeFits is false.
void checkTextureSize(int64_t width, int64_t height, const char* what);

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
// The engine's numbering; every format keeps RGBA bytes on the host side.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class TextureNotReadableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Texture : public Object {
    ENGINE_OBJECT(Texture)
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    Vector2 texelSize() const;
    TextureWrapMode wrapMode() const { return m_wrapModeU; }
    void setWrapMode(TextureWrapMode mode) { m_wrapModeU = m_wrapModeV = mode; }
    TextureWrapMode wrapModeU() const { return m_wrapModeU; }
    TextureWrapMode wrapModeV() const { return m_wrapModeV; }
    void setWrapModeU(TextureWrapMode mode) { m_wrapModeU = mode; }
    void setWrapModeV(TextureWrapMode mode) { m_wrapModeV = mode; }
    // The wrap mode by the engine's number (0 repeat, 1 clamp, 2 mirror, 3 mirror once); any other
    // number is ignored with a warning and the mode stays.
    void setWrapModeNumber(int mode);
    FilterMode filterMode() const { return m_filterMode; }
    void setFilterMode(FilterMode mode) { m_filterMode = mode; }
    int anisoLevel() const { return m_anisoLevel; }
    void setAnisoLevel(int level) { m_anisoLevel = level; }
    float mipMapBias() const { return m_mipMapBias; }
    void setMipMapBias(float bias) { m_mipMapBias = bias; }
    // 1 without a mip chain, else 1 + floor(log2(max(width, height))).
    virtual int mipmapCount() const = 0;
    virtual bool isReadable() const { return false; }

    // The mip count of a full chain for a size.
    static int fullMipCount(int width, int height);

protected:
    Texture() = default;
    int m_width = 0;
    int m_height = 0;

private:
    TextureWrapMode m_wrapModeU = TextureWrapMode::Repeat;
    TextureWrapMode m_wrapModeV = TextureWrapMode::Repeat;
    FilterMode m_filterMode = FilterMode::Bilinear;
    int m_anisoLevel = 1;
    float m_mipMapBias = 0.0f;
};

class Texture2D final : public Texture {
    ENGINE_OBJECT(Texture2D)
public:
    // A texture of width x height pixels, all transparent black. A negative size or one beyond the
    // limits (checkTextureSize) throws std::invalid_argument before anything is allocated; 0 x 0 is
    // allowed (the start of an image decode).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    static std::shared_ptr<Texture2D> create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = true);
    // The engine's 4 x 4 opaque white texture, shared.
    static const std::shared_ptr<Texture2D>& whiteTexture();

    TextureFormat format() const { return m_format; }
    bool hasMipChain() const { return m_mipChain; }
    int mipmapCount() const override { return m_mipChain ? fullMipCount(m_width, m_height) : 1; }
    bool isReadable() const override { return m_readable; }
    void setReadable(bool readable) { m_readable = readable; }

    // Pixels. Coordinates outside the texture follow the wrap mode (repeat or clamp; mirror modes
    // mirror). Throw TextureNotReadableError when not readable.
    Color32 getPixel32(int x, int y) const;
    Color getPixel(int x, int y) const { return getPixel32(x, y).toColor(); }
    void setPixel(int x, int y, Color color); // outside the texture: nothing happens
    void setPixel32(int x, int y, Color32 color);
    const std::vector<Color32>& getPixels32() const;
    // Exactly width x height pixels, else std::invalid_argument.
    void setPixels32(std::span<const Color32> pixels);
    void fill(Color32 color);
    // Bilinear filtering at texture coordinates (0..1 across the texture, pixel centres at
    // (i + 0.5) / size), neighbours taken by the wrap mode.
    Color getPixelBilinear(float u, float v) const;
    // Uploads (nothing to do headless); with makeNoLongerReadable the pixels become unreadable.
    void apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size, pixels cleared to transparent black. A refused size (as the constructor) leaves the
    // texture as it was.
    void reinitialize(int width, int height);
    // New size with these pixels (exactly width x height of them, else std::invalid_argument).
    void adoptPixels(int width, int height, std::vector<Color32> pixels);

    // Read-back. Copies the source rectangle of the active target (x and y truncated towards zero,
    // as are width and height) to the texture with its lower-left corner at (destX, destY). A source
    // reaching outside the target or a destination reaching outside the texture logs one error and
    // copies the overlap. A non-finite or negative-size source, a target without storage, or a
    // failure asked for with failNextReadPixels logs an error and copies nothing. Refused like the
    // other pixel access when the texture is not readable. True when the whole source was copied
    // (nothing logged).
    bool readPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);
    // Test hook: the next readPixels fails (logged, nothing copied).
    static void failNextReadPixels();

    // 2D textures made and neither destroyed nor freed.
    static size_t liveCount();

    // Image files. loadImage decodes PNG or JPEG bytes into this texture, taking the image's size;
    // false (texture unchanged) for anything else, a damaged file, a 0 x 0 image or one past the
    // decoder's budget (imageSizeFits).
    bool loadImage(std::span<const uint8_t> bytes, bool markNonReadable = false);
    std::vector<uint8_t> encodeToPNG() const;
    // quality 1..100 (clamped).
    std::vector<uint8_t> encodeToJPG(int quality = 75) const;

protected:
    void destroyNow() override;

private:
    void check() const;
    std::vector<Color32> m_pixels;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipChain = true;
    bool m_readable = true;
    detail::LiveCount<Texture2D> m_live;
};

} // namespace engine
