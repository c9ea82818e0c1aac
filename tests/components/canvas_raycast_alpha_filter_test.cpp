/*
 * Checks a raycast filter that accepts a screen point when the graphic's mesh has a sufficiently
 * opaque texel there. Each case puts the filter on an image or on a hand-made triangle graphic,
 * then asks through hits whether a local point is accepted. The first query builds a per-graphic
 * cache of textures and triangle conversions, which several cases inspect afterwards; it has to be
 * queried before it is read. Render textures take a separate route: they are copied into a
 * readable texture, and the active render target is put back.
 */
#include "components/canvas_raycast_alpha_filter.h"

#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A texture kind that is neither a 2D nor a render texture.
class OtherTexture final : public Texture {
    ENGINE_OBJECT(OtherTexture)
public:
    // The size is not zero, so a refusal of this texture comes from its kind and not from an empty
    // area.
    OtherTexture() { m_width = m_height = 2; }
    int mipmapCount() const override { return 1; }
};

// A graphic drawing the given triangles (positions and uvs) with the given texture.
class TriangleGraphic final : public MaskableGraphic {
    ENGINE_OBJECT(TriangleGraphic)
public:
    // Positions are in the graphic's local space. Set the corners before the first query, because
    // the filter keeps what it built then.
    std::vector<std::pair<Vector2, Vector2>> corners; // (position, uv), three per triangle
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> mainTexture() const override { return texture; }

protected:
    void onPopulateMesh(VertexHelper& vh) override {
        vh.clear();
        for (size_t i = 0; i < corners.size(); ++i)
            vh.addVert({corners[i].first.x, corners[i].first.y, 0}, {255, 255, 255, 255},
                       {corners[i].second.x, corners[i].second.y, 0, 0});
        // The bound i + 2 drops an incomplete triangle at the end: five corners give one triangle
        // and two unused vertices.
        for (int i = 0; i + 2 < int(corners.size()); i += 3)
            vh.addTriangle(i, i + 1, i + 2);
    }
};

} // namespace

ENGINE_DEFINE_TYPE(OtherTexture, {.fullName = "OtherTexture", .base = &engine::Texture::staticType})
ENGINE_DEFINE_TYPE(TriangleGraphic, {.fullName = "TriangleGraphic", .base = &engine::MaskableGraphic::staticType})

namespace {

// All four texels are equal, so the outcome depends on the alpha alone and not on which texel a
// point maps to.
std::shared_ptr<Texture2D> filled(Color32 c) {
    auto t = Texture2D::create(2, 2, TextureFormat::RGBA32, false);
    t->fill(c);
    return t;
}

class AlphaFilterTest : public enginetest::UiTest {
protected:
    // A 2 x 2 image centred on the canvas: local rectangle (-1, -1, 2, 2).
    CanvasRaycastAlphaFilter& onImage(std::shared_ptr<Texture2D> texture) {
        Image& image = imageNode("image", nullptr, {0, 0}, {2, 2});
        // A null texture leaves the image without a sprite, which is the case where the white
        // texture is used.
        if (texture)
            image.setSprite(Sprite::create(texture, Rect(0, 0, 2, 2), {0.5f, 0.5f}));
        m_image = &image;
        return *image.node().addComponent<CanvasRaycastAlphaFilter>();
    }
    // The rectangle is the same (-1, -1, 2, 2) as for onImage. Points outside it are refused
    // whatever the triangles cover, so corners should stay within it.
    CanvasRaycastAlphaFilter& onTriangles(std::vector<std::pair<Vector2, Vector2>> corners,
                                          std::shared_ptr<Texture> texture) {
        RectTransform& rect = rectNode("tri", {0, 0}, {2, 2});
        rect.node().addComponent<CanvasRenderer>();
        auto* g = rect.node().addComponent<TriangleGraphic>();
        g->corners = std::move(corners);
        g->texture = std::move(texture);
        return *rect.node().addComponent<CanvasRaycastAlphaFilter>();
    }
    // Takes the point in canvas units centred on the graphic and turns it into screen coordinates
    // through the fixture; the event camera is null.
    static bool hits(const CanvasRaycastAlphaFilter& f, Vector2 local) {
        return f.isRaycastLocationValid(screen(local), nullptr);
    }
    Image* m_image = nullptr;
};

// The lower and left edges belong to the rectangle and the upper and right ones do not: x = -1
// hits and x = 1 misses. Two neighbouring rectangles therefore never both claim a point on their
// common edge.
TEST_F(AlphaFilterTest, RectangleIsHalfOpen) {
    auto& f = onImage(filled({255, 255, 255, 255}));
    struct Row {
        Vector2 p;
        bool hit;
    } rows[] = {{{-1, -1}, true}, {{-1, 0}, true}, {{0, -1}, true}, {{0.5f, 0.5f}, true},
                {{1, 0}, false},  {{0, 1}, false}, {{1, 1}, false},  {{-1.01f, 0}, false}};
    for (const Row& r : rows)
        EXPECT_EQ(hits(f, r.p), r.hit) << r.p.x << ", " << r.p.y;
    // A rectangle turned inside out (negative width) takes no point, wherever it lies.
    m_image->rectTransform().setSizeDelta({-2, 2});
    for (Vector2 p : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{-0.5f, -0.5f}})
        EXPECT_FALSE(hits(f, p)) << p.x << ", " << p.y;
}

// The limit lies above 0 and at or below 3 / 255 = 0.0118, so nearly invisible texels still take
// the ray.
TEST_F(AlphaFilterTest, TransparentTexelsRefuseAndFaintOnesAccept) {
    EXPECT_FALSE(hits(onImage(filled({255, 255, 255, 0})), {0, 0}));
    EXPECT_TRUE(hits(onImage(filled({255, 255, 255, 3})), {0, 0})); // alpha 0.0118
}

// The centre lies on either diagonal of the quad, and (-0.5, -0.5) on the one from (-1, -1) to (1,
// 1). A strict inside test on both triangles would let such points fall through the gap between
// them.
TEST_F(AlphaFilterTest, PointOnTheSharedEdgeOfAQuadIsTested) {
    auto& f = onImage(filled({255, 255, 255, 255}));
    EXPECT_TRUE(hits(f, {0, 0}));
    EXPECT_TRUE(hits(f, {-0.5f, -0.5f}));
    ASSERT_TRUE(f.textureCache());
    ASSERT_EQ(f.textureCache()->size(), 1u);
    EXPECT_EQ((*f.textureCache())[0].vertexConvertion.size(), 2u);
}

TEST_F(AlphaFilterTest, OtherTextureKindsNeverAccept) {
    // The triangle covers (-0.5, 0.5), since it fills the half where y is at least x. The refusal
    // is thus due to the texture, which leaves the cache present but empty.
    auto& f = onTriangles({{{-1, -1}, {0, 0}}, {{-1, 1}, {0, 1}}, {{1, 1}, {1, 1}}}, std::make_shared<OtherTexture>());
    EXPECT_FALSE(hits(f, {-0.5f, 0.5f}));
    ASSERT_TRUE(f.textureCache());
    EXPECT_TRUE(f.textureCache()->empty());
    EXPECT_EQ(CanvasRaycastAlphaFilter::buildTextureCache(nullptr), nullptr);
}

TEST_F(AlphaFilterTest, ImageWithoutSpriteAcceptsItsWholeMesh) {
    auto& f = onImage(nullptr);
    for (Vector2 p : {Vector2{-1, -1}, Vector2{0.99f, 0.99f}, Vector2{0.9f, -0.9f}})
        EXPECT_TRUE(hits(f, p));
    EXPECT_EQ((*f.textureCache())[0].texture, Texture2D::whiteTexture());
}

TEST_F(AlphaFilterTest, ZeroAreaTrianglesAreLeftOut) {
    // A collapsed triangle over an opaque texel at (0, 0) and a real one away from the point.
    auto tex = filled({255, 255, 255, 0});
    tex->setPixel32(0, 0, {255, 255, 255, 255});
    auto& f = onTriangles({{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}},
                           {{-1, -1}, {0, 0}}, {{-1, 0}, {0, 0.1f}}, {{0, 0}, {0.1f, 0.1f}}},
                          tex);
    // Outside the real triangle, so a hit could come only from the collapsed one, whose corners
    // all map to the opaque texel.
    EXPECT_FALSE(hits(f, {0.5f, -0.5f}));
    // Inside the real triangle, where uv = ((x + 1) / 10, (y + 1) / 10) = (0.02, 0.05). That falls
    // in texel (0, 0), the opaque one.
    EXPECT_TRUE(hits(f, {-0.8f, -0.5f}));
    EXPECT_EQ((*f.textureCache())[0].vertexConvertion.size(), 1u);
}

TEST_F(AlphaFilterTest, CacheIsKeptAfterTheSpriteChanges) {
    auto& f = onImage(filled({255, 255, 255, 255}));
    // This query builds the cache and must come before the sprite is swapped; without it the
    // transparent sprite would be the one cached.
    EXPECT_TRUE(hits(f, {0, 0}));
    m_image->setSprite(Sprite::create(filled({0, 0, 0, 0}), Rect(0, 0, 2, 2), {0.5f, 0.5f}));
    EXPECT_TRUE(hits(f, {0, 0}));
}

TEST_F(AlphaFilterTest, RenderTextureIsReadBackAndTheActiveTargetRestored) {
    RenderTextureDescriptor d;
    d.width = 2;
    d.height = 2;
    d.useMipMap = true;
    auto rt = RenderTexture::create(d);
    // Only texel (0, 0) is opaque, so the copy shows whether texels keep their places and not just
    // their values.
    ASSERT_TRUE(rt->setPixels(std::vector<Color>{{1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}}));
    auto other = RenderTexture::create(d);
    // A target other than rt is made active, so that a read-back which forgot to restore it would
    // be noticed.
    RenderTexture::setActive(other);

    auto copy = CanvasRaycastAlphaFilter::buildTextureCache(rt);
    ASSERT_TRUE(copy);
    EXPECT_EQ(RenderTexture::active(), other);
    EXPECT_EQ(copy->format(), TextureFormat::RGBA32);
    EXPECT_TRUE(copy->hasMipChain());
    EXPECT_EQ(copy->getPixel32(0, 0).a, 255);
    EXPECT_EQ(copy->getPixel32(1, 1).a, 0);
    EXPECT_NE(CanvasRaycastAlphaFilter::buildTextureCache(rt), copy); // each build copies

    // Here uv = ((x + 1) / 2, (y + 1) / 2). The point (-0.9, -0.5) gives (0.05, 0.25) in the
    // opaque texel (0, 0), and (0.5, 0.9) gives (0.75, 0.95) in the clear texel (1, 1).
    auto& f = onTriangles({{{-1, -1}, {0, 0}}, {{-1, 1}, {0, 1}}, {{1, 1}, {1, 1}}}, rt);
    EXPECT_TRUE(hits(f, {-0.9f, -0.5f}));
    EXPECT_FALSE(hits(f, {0.5f, 0.9f}));
    EXPECT_EQ(RenderTexture::active(), other);
    // The active target is global and would otherwise carry over into later tests.
    RenderTexture::setActive(nullptr);
}

TEST_F(AlphaFilterTest, UnreadableTextureRefusesAndIsLoggedOnce) {
    auto tex = filled({255, 255, 255, 255});
    tex->setReadable(false);
    LogCapture log;
    auto& f = onImage(tex);
    EXPECT_FALSE(hits(f, {0, 0}));
    // A second query at another point, to show that the error is not logged for each ray.
    EXPECT_FALSE(hits(f, {0.5f, 0}));
    EXPECT_EQ(log.count(LogLevel::Error, "is not readable"), 1u);
}

// Two different gaps: a node with a rectangle but no graphic, which still gets an empty cache, and
// a node without even a rectangle.
TEST_F(AlphaFilterTest, WithoutGraphicOrRectangleNothingIsAccepted) {
    RectTransform& rect = rectNode("plain", {0, 0}, {2, 2});
    auto* f = rect.node().addComponent<CanvasRaycastAlphaFilter>();
    EXPECT_FALSE(f->isRaycastLocationValid(screen({0, 0}), nullptr));
    EXPECT_TRUE(f->textureCache()->empty());
    Node& bare = Node::create("bare");
    EXPECT_FALSE(bare.addComponent<CanvasRaycastAlphaFilter>()->isRaycastLocationValid({0, 0}, nullptr));
}

} // namespace
