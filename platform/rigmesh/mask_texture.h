#pragma once

// rigmesh::MaskTexture: the shared texture into which the mask drawables of rigged models are
// drawn, one tile per set of masks. Each user makes its own texture and adds itself as a source.
//
// Tiles. A texture of n tiles in all has four colour channels, each divided into k x k cells, with
// k the smallest power of two for which 4 k^2 >= n (k = 1 for n <= 4). Tile i has channel i mod 4,
// column (i / 4) mod k, row (i / 4) / k and size 1 / k (in texture units). Sources get consecutive
// tiles in the order they were added.
//
// Sources. addSource asks the source for its tile count once, then hands it that many tiles. When
// a later source makes the texture grow to a larger k, every earlier source that is still alive is
// handed its tiles again in the new layout. The texture holds its sources weakly and never calls
// one that is gone; a source may add further sources from within its callbacks (they are called
// after the current step).
//
// Recording. record(buffer) sets the render texture as the target, clears it to transparent black
// and lets each live source record its drawing, in the order added. This runtime has no drawing of
// its own per camera: a texture records only when asked, whatever the manual-rendering switch says;
// the switch is kept for the users that take the texture out of automatic rendering.

#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class CommandBuffer;
class RenderTexture;
class Texture;
} // namespace engine

namespace rigmesh {

struct MaskTile {
    float channel = 0.0f;
    float column = 0.0f;
    float row = 0.0f;
    float size = 1.0f;

    // (channel, column, row, size), for shader properties.
    engine::Vector4 toVector() const { return {channel, column, row, size}; }
    friend bool operator==(const MaskTile&, const MaskTile&) = default;
};

struct MaskTransform {
    engine::Vector2 offset;
    float scale = 1.0f;

    // (offset x, offset y, scale, 0), for shader properties.
    engine::Vector4 toVector() const { return {offset.x, offset.y, scale, 0.0f}; }
};

// What a user of the mask texture implements.
class MaskSource {
public:
    virtual ~MaskSource() = default;
    // The number of tiles the source needs (asked once, when it is added; below 0 counts as 0).
    virtual int maskTileCount() = 0;
    // The source's tiles, as many as it asked for.
    virtual void receiveMaskTiles(std::span<const MaskTile> tiles) = 0;
    // Records the source's mask drawing into the buffer, after the target is set and cleared.
    virtual void recordMasks(engine::CommandBuffer& buffer) = 0;
};

class MaskTexture {
public:
    static constexpr int kDefaultSize = 1024;

    // A texture of size x size pixels (below 1 counts as 1).
    explicit MaskTexture(int size = kDefaultSize);
    static std::shared_ptr<MaskTexture> create(int size = kDefaultSize);
    MaskTexture(const MaskTexture&) = delete;
    MaskTexture& operator=(const MaskTexture&) = delete;

    // Rendering switch (see the header comment).
    bool rendersManually() const { return m_rendersManually; }
    void setRendersManually(bool manually) { m_rendersManually = manually; }

    // Sources. A null source is ignored.
    void addSource(const std::shared_ptr<MaskSource>& source);
    int tileCount() const { return static_cast<int>(m_tileCount); }
    int cellsPerSide() const { return m_cellsPerSide; }

    // Recording.
    void record(engine::CommandBuffer& buffer);

    // The texture to sample, as a render texture and as an engine texture.
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_renderTexture; }
    std::shared_ptr<engine::Texture> texture() const;

    // Layout (see the header comment).
    static int cellsPerSideFor(std::int64_t tileCount);
    static MaskTile tileAt(std::int64_t index, int cellsPerSide);

private:
    struct Entry {
        std::weak_ptr<MaskSource> source;
        std::int64_t firstTile = 0;
        std::int64_t count = 0;
    };
    void handTiles(const Entry& entry) const;

    std::shared_ptr<engine::RenderTexture> m_renderTexture;
    std::vector<Entry> m_sources;
    std::int64_t m_tileCount = 0;
    int m_cellsPerSide = 1;
    bool m_rendersManually = false;
};

} // namespace rigmesh
