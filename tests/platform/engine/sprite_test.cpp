/*
 * Checks which rectangles, borders and scales a sprite accepts for its texture, and the values
 * derived from them: texture coordinates, pivot and bounds. Bad arguments make create throw
 * std::invalid_argument.
 */
#include "platform/engine/sprite.h"

#include "platform/engine/texture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(SpriteTest, RectangleIsValidatedAgainstTheTexture) {
    auto texture = Texture2D::create(256, 128);
    struct Row {
        const char* name;
        Rect rect;
        Vector4 border;
        float pixelsPerUnit;
        bool valid;
    };
    // Border components x and z are measured across and y and w upwards. Each pair may use up the
    // rectangle exactly (16 + 16 = 32, 8 + 8 = 16) but not exceed it (20 + 20 > 32, 8 + 9 > 16).
    // The rectangle likewise may touch the texture's edge, while 240 + 32 = 272 passes 256.
    const Row rows[] = {
        {"inside", {64, 0, 32, 16}, {}, 100, true},
        {"the whole texture", {0, 0, 256, 128}, {}, 100, true},
        {"past the right edge", {240, 0, 32, 16}, {}, 100, false},
        {"negative origin", {-1, 0, 32, 16}, {}, 100, false},
        {"empty", {0, 0, 0, 16}, {}, 100, false},
        {"border wider than the rectangle", {0, 0, 32, 16}, {20, 0, 20, 0}, 100, false},
        {"borders meeting in the middle", {0, 0, 32, 16}, {16, 8, 16, 8}, 100, true},
        {"border taller than the rectangle", {0, 0, 32, 16}, {0, 8, 0, 9}, 100, false},
        {"negative border", {0, 0, 32, 16}, {-1, 0, 0, 0}, 100, false},
        {"zero pixels per unit", {0, 0, 32, 16}, {}, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.valid)
            EXPECT_NO_THROW(Sprite::create(texture, row.rect, {0.5f, 0.5f}, row.pixelsPerUnit, 0,
                                           SpriteMeshType::Tight, row.border));
        else
            EXPECT_THROW(Sprite::create(texture, row.rect, {0.5f, 0.5f}, row.pixelsPerUnit, 0, SpriteMeshType::Tight,
                                        row.border),
                         std::invalid_argument);
    }
    EXPECT_THROW(Sprite::create(nullptr, {0, 0, 1, 1}, {}), std::invalid_argument);
}

TEST(SpriteTest, UvRectPivotAndBounds) {
    auto sprite = Sprite::create(Texture2D::create(256, 128), {64, 0, 32, 16}, {0.25f, 0.5f}, 16);
    // Fractions of the texture: 64 / 256, then 32 / 256 and 16 / 128.
    EXPECT_EQ(sprite->uvRect(), (Rect{0.25f, 0, 0.125f, 0.125f}));
    // Counted from the texture's origin, not the rectangle's: 64 + 0.25 * 32 = 72.
    EXPECT_EQ(sprite->pivot(), (Vector2{72, 8})) << "in texture pixels";
    EXPECT_EQ(sprite->bounds().size(), (Vector3{2, 1, 0}));
    // The pivot is the origin of the bounds, so the centre lies (0.5 - 0.25) * 2 = 0.5 to its
    // right.
    EXPECT_EQ(sprite->bounds().center, (Vector3{0.5f, 0, 0}));
}

} // namespace
