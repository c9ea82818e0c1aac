/*
 * Checks how mask tiles are shared out over one render texture and how the masks are recorded.
 * MaskTexture asks an added source for its tile count, lays the tiles out in a square grid with
 * four channels to a cell, and hands them back to the source. A growing grid changes tiles already
 * given, so live sources receive theirs again. Sources are not kept alive by the texture, so a
 * test must hold its own shared_ptr.
 */
#include "platform/rigmesh/mask_texture.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/render_texture.h"

#include <gtest/gtest.h>

namespace rigmesh {
namespace {

// A source that asks for a number of tiles, keeps what it gets and records one draw marker (a
// view matrix carrying its id) when asked.
class SpySource : public MaskSource {
public:
    SpySource(int id, int tilesWanted) : m_id(id), m_tilesWanted(tilesWanted) {}

    int maskTileCount() override {
        ++countAsked;
        return m_tilesWanted;
    }
    void receiveMaskTiles(std::span<const MaskTile> given) override {
        // Counts the deliveries, while the next line replaces the earlier tiles, so tiles holds
        // the latest layout.
        ++handed;
        tiles.assign(given.begin(), given.end());
    }
    void recordMasks(engine::CommandBuffer& buffer) override {
        engine::Matrix4x4 marker = engine::Matrix4x4::identity();
        marker.at(0, 3) = static_cast<float>(m_id);
        buffer.setViewMatrix(marker);
    }

    int countAsked = 0;
    int handed = 0;
    std::vector<MaskTile> tiles;

private:
    int m_id;
    int m_tilesWanted;
};

TEST(RigMeshMaskTextureTest, TilesFillFourChannelsOfTheSmallestPowerOfTwoGrid) {
    // A cell takes 4 tiles, so 17 tiles need 5 cells. A grid of 2 x 2 is too small, and the side
    // doubles to 4 instead of going to 3.
    const struct {
        int n, cells;
    } rows[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {16, 2}, {17, 4}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        MaskTexture texture(256);
        auto source = std::make_shared<SpySource>(1, r.n);
        texture.addSource(source);
        EXPECT_EQ(source->countAsked, 1);
        EXPECT_EQ(texture.cellsPerSide(), r.cells);
        ASSERT_EQ(source->tiles.size(), static_cast<size_t>(r.n));
        for (int i = 0; i < r.n; ++i) {
            // The channel runs fastest, then the column, then the row: with 2 cells a side, tile 6
            // has channel 2, column 1, row 0 and size 0.5.
            const MaskTile expected{static_cast<float>(i % 4), static_cast<float>((i / 4) % r.cells),
                                    static_cast<float>((i / 4) / r.cells), 1.0f / r.cells};
            EXPECT_EQ(source->tiles[i], expected) << i;
        }
    }
    // 13 = 3 x 4 + 1, so this is channel 1 of cell 3, at column 1 and row 1.
    EXPECT_EQ(MaskTexture::tileAt(13, 2), (MaskTile{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ((MaskTile{1, 2, 3, 0.25f}).toVector(), engine::Vector4(1, 2, 3, 0.25f));
    EXPECT_EQ((MaskTransform{{0.5f, -2.0f}, 0.25f}).toVector(), engine::Vector4(0.5f, -2.0f, 0.25f, 0.0f));
}

TEST(RigMeshMaskTextureTest, AGrowingLayoutHandsLiveSourcesTheirTilesAgainAndSkipsGoneOnes) {
    MaskTexture texture;
    auto first = std::make_shared<SpySource>(1, 3);
    auto gone = std::make_shared<SpySource>(2, 1);
    texture.addSource(first);
    texture.addSource(gone);
    EXPECT_EQ(first->handed, 1); // 4 tiles still fit one cell
    ASSERT_EQ(gone->tiles.size(), 1u);
    EXPECT_EQ(gone->tiles[0], (MaskTile{3, 0, 0, 1}));
    std::weak_ptr<SpySource> watch = gone;
    gone.reset();

    auto third = std::make_shared<SpySource>(3, 2); // 6 tiles: 2 x 2 cells
    texture.addSource(third);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(first->handed, 2);
    EXPECT_EQ(first->tiles[2], (MaskTile{2, 0, 0, 0.5f}));
    // The tile of the gone source is not given out again: it still takes index 3, so this source
    // starts at index 4, channel 0 of the second cell.
    EXPECT_EQ(third->tiles[0], (MaskTile{0, 1, 0, 0.5f}));
    EXPECT_EQ(third->tiles[1], (MaskTile{1, 1, 0, 0.5f}));
    EXPECT_EQ(texture.tileCount(), 6);
    texture.addSource(nullptr);
    EXPECT_EQ(texture.tileCount(), 6);
}

TEST(RigMeshMaskTextureTest, RecordingSetsTheTargetClearsItThenLetsSourcesRecordInOrder) {
    MaskTexture texture(64);
    auto a = std::make_shared<SpySource>(1, 1);
    auto gone = std::make_shared<SpySource>(2, 1);
    auto b = std::make_shared<SpySource>(3, 1);
    texture.addSource(a);
    texture.addSource(gone);
    texture.addSource(b);
    gone.reset();
    texture.setRendersManually(true);
    EXPECT_TRUE(texture.rendersManually());

    engine::CommandBuffer buffer;
    texture.record(buffer);
    const auto& c = buffer.commands();
    // Target, clear, and one marker each from a and b; the gone source adds nothing. The target
    // has to come first, or the clear would hit whatever was bound before.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, engine::RenderCommand::Kind::SetRenderTarget);
    EXPECT_EQ(c[0].target, texture.renderTexture());
    EXPECT_EQ(c[1].kind, engine::RenderCommand::Kind::ClearRenderTarget);
    EXPECT_TRUE(c[1].clearColor);
    EXPECT_EQ(c[1].color, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(c[2].matrix.at(0, 3), 1.0f);
    EXPECT_EQ(c[3].matrix.at(0, 3), 3.0f);

    EXPECT_EQ(texture.texture(), texture.renderTexture());
    EXPECT_EQ(texture.renderTexture()->width(), 64);
    // Sizes below 1 are raised to 1, and 200 shows that the side need not be a power of two.
    for (const auto& [asked, side] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {200, 200}}) {
        const MaskTexture sized(asked);
        EXPECT_EQ(sized.renderTexture()->width(), side) << asked;
        EXPECT_EQ(sized.renderTexture()->height(), side) << asked;
    }
}

} // namespace
} // namespace rigmesh
