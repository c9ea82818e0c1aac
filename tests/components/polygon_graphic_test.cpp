#include "components/polygon_graphic.h"

#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace engine;
using Polar = PolygonGraphic::VectorPolar;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PolygonGraphicTest : public enginetest::UiTest {
protected:
    PolygonGraphic& polygon(Vector2 size = {100, 100}) {
        RectTransform& rect = rectNode("polygon", {0, 0}, size);
        rect.node().addComponent<CanvasRenderer>();
        return *rect.node().addComponent<PolygonGraphic>();
    }
    static std::vector<UIVertex> stream(PolygonGraphic& g) {
        VertexHelper vh;
        g.populateMesh(vh);
        std::vector<UIVertex> out;
        vh.getUIVertexStream(out);
        return out;
    }
    static VertexHelper helper(PolygonGraphic& g) {
        VertexHelper vh;
        g.populateMesh(vh);
        return vh;
    }
    // The sign of the z of each triangle's winding normal (0 for a degenerate one).
    static std::vector<int> windings(const std::vector<UIVertex>& s) {
        std::vector<int> out;
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3 n = Vector3::cross(s[i + 1].position - s[i].position, s[i + 2].position - s[i + 1].position);
            out.push_back(n.z > 1e-6f ? 1 : n.z < -1e-6f ? -1 : 0);
        }
        return out;
    }
};

TEST_F(PolygonGraphicTest, BothVertexOrdersGiveTheSameWinding) {
    auto& g = polygon();
    g.resetPolarVectors({{0.4f, 0}, {0.4f, 90}, {0.4f, 180}, {0.4f, 270}});
    const std::vector<int> ccw = windings(stream(g));
    g.resetPolarVectors({{0.4f, 270}, {0.4f, 180}, {0.4f, 90}, {0.4f, 0}});
    const std::vector<int> cw = windings(stream(g));
    ASSERT_EQ(ccw.size(), 4u);
    EXPECT_EQ(ccw, std::vector<int>(4, ccw[0]));
    EXPECT_EQ(cw, ccw);
    EXPECT_NE(ccw[0], 0);

    // The border band's triangles wind with their normal against +z, in either order.
    g.setBorderThick(2);
    g.setBorderColor({1, 0, 0, 1});
    for (const float turn : {90.0f, -90.0f}) {
        SCOPED_TRACE(turn);
        g.resetPolarVectors({{0.4f, 0}, {0.4f, turn}, {0.4f, 2 * turn}, {0.4f, 3 * turn}});
        const std::vector<int> w = windings(stream(g));
        ASSERT_EQ(w.size(), 4u + 8u);
        EXPECT_EQ(std::vector<int>(w.begin() + 4, w.end()), std::vector<int>(8, -1));
    }
    // A turn of exactly 180 degrees wraps to -180, which is not above 0: both triangles of a
    // two-vertex polygon keep their corner order.
    g.resetPolarVectors({{0.4f, 0}, {0.4f, 180}});
    const VertexHelper vh = helper(g);
    ASSERT_GE(vh.indices().size(), 6u);
    const std::vector<int32_t> fan(vh.indices().begin(), vh.indices().begin() + 6); // before the border
    EXPECT_EQ(fan, (std::vector<int32_t>{0, 1, 2, 0, 2, 1}));
}

TEST_F(PolygonGraphicTest, FanVerticesAreOnTheRectangleAndItsUvs) {
    auto& g = polygon();
    g.resetPolarVectors({{0.4f, 0}, {0.4f, 90}});
    const VertexHelper vh = helper(g);
    ASSERT_EQ(vh.currentVertCount(), 3);
    UIVertex v;
    vh.populateUIVertex(v, 0);
    EXPECT_NEAR(v.position.x, 0.0f, 1e-4f); // the pivot at the centre of (-50, -50, 100, 100)
    EXPECT_NEAR(v.uv0.x, 0.5f, 1e-6f);
    vh.populateUIVertex(v, 1);
    EXPECT_NEAR(v.position.x, 40.0f, 1e-3f);
    EXPECT_NEAR(v.uv0.x, 0.9f, 1e-5f);
    // No vertices: only the centre, nothing drawn.
    g.resetPolarVectors({});
    EXPECT_EQ(helper(g).currentVertCount(), 1);
    EXPECT_TRUE(stream(g).empty());
}

struct FitRow {
    const char* name;
    Polar source;
    Rect rect;
    float minRadius;
    float radius;
};

TEST_F(PolygonGraphicTest, FitInterpolationTable) {
    const Rect centred{-0.5f, -0.5f, 1, 1};
    const FitRow rows[] = {
        {"inside stays", {0.3f, 30}, centred, 0, 0.3f},
        {"pulled back along its direction", {1, 0}, centred, 0, 0.5f},
        {"pulled back on the diagonal", {1, 45}, centred, 0, std::sqrt(0.5f)},
        {"above 2 becomes 2", {3, 10}, {-5, -5, 10, 10}, 0, 2},
        {"above 2, then pulled back", {3, 0}, centred, 0, 0.5f},
        {"raised to the border minimum", {0.01f, 0}, centred, 0.1f, 0.1f},
        {"minimum at most 2", {0.01f, 0}, {-5, -5, 10, 10}, 7, 2},
        {"opposite signs give radius 0", {0.5f, 180}, {0.1f, 0.1f, 1, 1}, 0, 0},
        {"NaN radius becomes the minimum", {kNaN, 30}, centred, 0.2f, 0.2f},
        {"infinite radius becomes the minimum", {kInf, 30}, centred, 0.2f, 0.2f},
    };
    for (const FitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Polar out = PolygonGraphic::fitInterpolation(row.source, row.rect, row.minRadius);
        EXPECT_NEAR(out.radius, row.radius, 1e-5f);
        if (std::isfinite(row.source.degree))
            EXPECT_EQ(out.degree, row.source.degree); // the angle never changes
    }
    EXPECT_EQ(PolygonGraphic::fitInterpolation({0.3f, kNaN}, centred, 0).degree, 0.0f);
}

TEST_F(PolygonGraphicTest, EveryDirtyMarkFixesAndStoresTheCoordinates) {
    auto& g = polygon({200, 100});
    g.resetPolarVectors({{1.5f, 0}, {kNaN, 90}, {0.2f, kNaN}});
    g.setRadialPivot({2, -1});
    EXPECT_EQ(g.radialPivot(), Vector2(1, 0));
    // From the pivot at (1, 0): the vertex at 0 degrees is outside, 90 degrees inside.
    EXPECT_NEAR(g.getPolarVector(0).radius, 0.0f, 1e-6f);
    EXPECT_EQ(g.getPolarVector(1).radius, 0.0f);
    EXPECT_EQ(g.getPolarVector(2).degree, 0.0f);
    // Border 10 on a 200 x 100 rectangle: the minimum radius is 0.1.
    g.setRadialPivot({0.5f, 0.5f});
    g.setBorderThick(10);
    EXPECT_FLOAT_EQ(g.getPolarVector(1).radius, 0.1f);
    for (const UIVertex& v : stream(g)) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y));
    }
}

TEST_F(PolygonGraphicTest, BorderOnlyWithThicknessAndAlpha) {
    auto& g = polygon();
    g.resetPolarVectors({{0.3f, 0}, {0.3f, 120}, {0.3f, 240}});
    EXPECT_EQ(helper(g).currentVertCount(), 4);
    g.setBorderThick(2); // the default colour is opaque black: the band is drawn in it
    {
        const VertexHelper band = helper(g);
        ASSERT_EQ(band.currentVertCount(), 4 + 6);
        UIVertex outer;
        band.populateUIVertex(outer, 5);
        EXPECT_EQ(outer.color, Color32(0, 0, 0, 255));
    }
    g.setBorderColor({0, 0, 0, 0});
    EXPECT_EQ(helper(g).currentVertCount(), 4);
    g.setBorderColor({1, 0, 0, 1});
    const VertexHelper vh = helper(g);
    EXPECT_EQ(vh.currentVertCount(), 4 + 6);
    EXPECT_EQ(vh.currentIndexCount(), 3 * 3 + 6 * 3);
    UIVertex inner, outer;
    vh.populateUIVertex(inner, 4);
    vh.populateUIVertex(outer, 5);
    EXPECT_EQ(outer.color, Color32(255, 0, 0, 255));
    EXPECT_GT(outer.position.magnitude(), inner.position.magnitude()); // the band lies outside
    g.setBorderThick(0);
    EXPECT_EQ(helper(g).currentVertCount(), 4);
}

TEST_F(PolygonGraphicTest, DegeneratePolygonsGiveFiniteZeroAreaTriangles) {
    auto& g = polygon();
    const std::vector<std::vector<Polar>> shapes = {
        {{0, 0}, {0, 90}, {0, 180}},
        {{0.3f, 45}},
        {{0.3f, 45}, {0.2f, 45}},
        {{0.3f, 0}, {0.3f, 180}},
    };
    for (const auto& shape : shapes) {
        g.setBorderThick(0);
        g.resetPolarVectors(shape);
        EXPECT_EQ(windings(stream(g)), std::vector<int>(shape.size(), 0));
        g.setBorderThick(3); // raises the radii to the border minimum and adds the band
        const std::vector<UIVertex> s = stream(g);
        EXPECT_EQ(s.size() % 3, 0u);
        for (const UIVertex& v : s)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
}

TEST_F(PolygonGraphicTest, IndicesOutsideTheVerticesThrowAndChangeNothing) {
    auto& g = polygon();
    g.resetPolarVectors({{0.3f, 0}, {0.3f, 90}});
    for (int32_t index : {-1, 2, INT_MAX}) {
        EXPECT_THROW(g.getPolarVector(index), std::out_of_range);
        EXPECT_THROW(g.setPolarVector(index, {0.1f, 10}), std::out_of_range);
        EXPECT_THROW(g.setPolarRadius(index, 0.1f), std::out_of_range);
    }
    EXPECT_EQ(g.polarVectors(), (std::vector<Polar>{{0.3f, 0}, {0.3f, 90}}));
    g.setPolarRadius(1, 0.2f);
    EXPECT_EQ(g.getPolarVector(1), Polar(0.2f, 90));
}

TEST_F(PolygonGraphicTest, SpriteSetterIgnoresNoneAndTheMainTextureRule) {
    auto& g = polygon();
    EXPECT_EQ(g.mainTexture(), Texture2D::whiteTexture());
    auto materialTexture = std::make_shared<Texture2D>(4, 4);
    auto material = Material::create(nullptr);
    material->setMainTexture(materialTexture);
    g.setMaterial(material);
    EXPECT_EQ(g.mainTexture(), materialTexture);
    auto texture = std::make_shared<Texture2D>(8, 8);
    auto sprite = Sprite::create(texture, {0, 0, 4, 8}, {0.5f, 0.5f});
    g.setSprite(sprite);
    g.setSprite(nullptr);
    EXPECT_EQ(g.sprite(), sprite);
    EXPECT_EQ(g.mainTexture(), texture);
    g.resetPolarVectors({{0.5f, 0}, {0.5f, 90}});
    UIVertex v;
    helper(g).populateUIVertex(v, 1);
    EXPECT_NEAR(v.uv0.x, 0.5f, 1e-5f); // u over the sprite's half of the texture
}

TEST_F(PolygonGraphicTest, RaycastFilter) {
    auto& g = polygon(); // screen rectangle (350, 250) to (450, 350)
    g.resetPolarVectors({{0.4f, 0}});
    EXPECT_FALSE(g.isRaycastLocationValid({400, 300}, nullptr)); // fewer than 2 vertices
    g.resetPolarVectors({{0.4f, 0}, {0.4f, 90}, {0.4f, 180}, {0.4f, 270}}); // a diamond
    EXPECT_TRUE(g.isRaycastLocationValid({400, 300}, nullptr));
    EXPECT_TRUE(g.isRaycastLocationValid({430, 305}, nullptr));
    EXPECT_TRUE(g.isRaycastLocationValid({420, 320}, nullptr)); // on the edge
    EXPECT_FALSE(g.isRaycastLocationValid({430, 330}, nullptr));
    EXPECT_FALSE(g.isRaycastLocationValid({500, 300}, nullptr)); // outside the rectangle
    // A diamond whose corners touch the middle of each side: the rectangle is half-open, so the
    // corners on the left and bottom sides hit and those on the right and top sides miss.
    g.resetPolarVectors({{0.5f, 0}, {0.5f, 90}, {0.5f, 180}, {0.5f, 270}});
    EXPECT_TRUE(g.isRaycastLocationValid({350, 300}, nullptr));
    EXPECT_TRUE(g.isRaycastLocationValid({400, 250}, nullptr));
    EXPECT_FALSE(g.isRaycastLocationValid({450, 300}, nullptr));
    EXPECT_FALSE(g.isRaycastLocationValid({400, 350}, nullptr));
    // A polygon around the lower-left corner hits there on a mappable rectangle...
    g.setRadialPivot({0, 0});
    g.resetPolarVectors({{0.9f, 0}, {0.9f, 45}, {0.9f, 90}});
    EXPECT_TRUE(g.isRaycastLocationValid({350.5f, 250.5f}, nullptr));
    // ...and an unmappable point (a rectangle of width 0) misses rather than testing the corner.
    g.rectTransform().setSizeDelta({0, 100});
    EXPECT_FALSE(g.isRaycastLocationValid({400, 300}, nullptr));
}

// Points just inside and just outside every edge of a star and of an uneven triangle: each edge's
// points at a quarter, half and three quarters, moved 2% of their distance toward or away from the
// pivot. Regular shapes hid a side test that held only where the next vertex lay nearer the pivot.
TEST_F(PolygonGraphicTest, RaycastFilterFollowsEveryEdgeOfIrregularShapes) {
    std::vector<Polar> star;
    for (int i = 0; i < 10; ++i)
        star.push_back({i % 2 == 0 ? 0.45f : 0.1f, 90.0f + 36.0f * float(i)});
    const std::vector<Polar> triangle = {{0.4f, 10}, {0.2f, 130}, {0.3f, 250}};
    for (const auto& [name, shape] : {std::pair{"star", star}, std::pair{"triangle", triangle}}) {
        SCOPED_TRACE(name);
        for (bool reversed : {false, true}) {
            auto& g = polygon(); // screen rectangle (350, 250) to (450, 350), pivot in the middle
            std::vector<Polar> vertices = shape;
            if (reversed)
                std::reverse(vertices.begin(), vertices.end());
            g.resetPolarVectors(vertices);
            for (size_t i = 0; i < vertices.size(); ++i) {
                const Vector2 a = vertices[i].toVector(), b = vertices[(i + 1) % vertices.size()].toVector();
                for (float t : {0.25f, 0.5f, 0.75f}) {
                    const Vector2 onEdge = a + (b - a) * t;
                    for (auto [scale, hits] : {std::pair{0.98f, true}, std::pair{1.02f, false}}) {
                        const Vector2 q = onEdge * scale;
                        SCOPED_TRACE(testing::Message() << "edge " << i << " at " << t << " scaled " << scale
                                                        << (reversed ? " reversed" : ""));
                        EXPECT_EQ(g.isRaycastLocationValid({400 + 100 * q.x, 300 + 100 * q.y}, nullptr), hits);
                    }
                }
            }
        }
    }
}

} // namespace
