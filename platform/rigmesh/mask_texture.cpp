/*
 * Packs the mask tiles of many sources into one render texture and tells each source where its
 * tiles lie. A source's first index and count are fixed when it is added; only the cell grid that
 * turns an index into a place can change later.
 */
#include "platform/rigmesh/mask_texture.h"

#include "platform/rigmesh/shaders.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/render_texture.h"

#include <algorithm>

namespace rigmesh {

MaskTexture::MaskTexture(int size) {
    ensureBuiltinShaders();
    size = std::max(size, 1);
    m_renderTexture = std::make_shared<engine::RenderTexture>(size, size, 0, engine::GraphicsFormat::R8G8B8A8_UNorm);
    m_renderTexture->setName("RigMesh mask texture");
}

std::shared_ptr<MaskTexture> MaskTexture::create(int size) { return std::make_shared<MaskTexture>(size); }

std::shared_ptr<engine::Texture> MaskTexture::texture() const { return m_renderTexture; }

int MaskTexture::cellsPerSideFor(std::int64_t tileCount) {
    std::int64_t k = 1;
    // Five tiles exceed 4 * 1 * 1, so k becomes 2, which holds up to 16; a 17th tile makes it 4.
    while (4 * k * k < tileCount)
        k *= 2;
    return static_cast<int>(k);
}

MaskTile MaskTexture::tileAt(std::int64_t index, int cellsPerSide) {
    // Four consecutive tiles share one cell, one per channel: index 9 with 2 cells per side is
    // channel 1 of cell 2, so column 0, row 1, size 0.5.
    const std::int64_t cell = index / 4;
    return {static_cast<float>(index % 4), static_cast<float>(cell % cellsPerSide),
            static_cast<float>(cell / cellsPerSide), 1.0f / static_cast<float>(cellsPerSide)};
}

void MaskTexture::handTiles(const Entry& entry) const {
    std::shared_ptr<MaskSource> source = entry.source.lock();
    if (!source)
        return;
    std::vector<MaskTile> tiles;
    tiles.reserve(static_cast<size_t>(entry.count));
    for (std::int64_t i = 0; i < entry.count; ++i)
        tiles.push_back(tileAt(entry.firstTile + i, m_cellsPerSide));
    source->receiveMaskTiles(tiles);
}

void MaskTexture::addSource(const std::shared_ptr<MaskSource>& source) {
    if (!source)
        return;
    const std::int64_t count = std::max(source->maskTileCount(), 0);
    m_sources.push_back({source, m_tileCount, count});
    m_tileCount += count;

    const int cells = cellsPerSideFor(m_tileCount);
    // Entries are copied before handing out tiles: a source may add sources from its callback.
    const std::vector<Entry> entries = m_sources;
    if (cells != m_cellsPerSide) {
        // Set before the loop because handTiles reads it; if a callback adds a source and grows
        // the grid again, the rest of this loop hands out the newest layout.
        m_cellsPerSide = cells;
        for (const Entry& entry : entries)
            handTiles(entry);
    } else {
        handTiles(entries.back());
    }
}

void MaskTexture::record(engine::CommandBuffer& buffer) {
    buffer.setRenderTarget(m_renderTexture);
    buffer.clearRenderTarget(true, true, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    // Locking first keeps the sources alive for the pass and lets recordMasks add sources without
    // disturbing the walk; those wait for the next record.
    std::vector<std::shared_ptr<MaskSource>> live;
    live.reserve(m_sources.size());
    for (const Entry& entry : m_sources) {
        if (std::shared_ptr<MaskSource> source = entry.source.lock())
            live.push_back(std::move(source));
    }
    for (const std::shared_ptr<MaskSource>& source : live)
        source->recordMasks(buffer);
}

} // namespace rigmesh
