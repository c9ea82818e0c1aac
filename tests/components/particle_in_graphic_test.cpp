/*
 * Checks the UI mesh that a graphic builds from the live particles of a ParticleSystem: vertex
 * positions, tint, texture tiles and copies of a mesh. A test builds a node with make, puts
 * particles in with setParticles, and reads the vertices that fill gets from populateMesh. For
 * seeded particles the expected tile is drawn from a generator with the same seed. Later tests
 * cover the particle array kept between fills, an override system and the fallbacks for material
 * and texture.
 */
#include "components/particle_in_graphic.h"

#include "platform/engine/animation_curve.h"
#include "platform/engine/mesh.h"
#include "platform/engine/random.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace engine;

namespace {

using Sheet = ParticleSystem::TextureSheetAnimationModule;

// With the default times the particle is halfway through its life. Fields not set here keep the
// defaults of Particle; the tests count on a size of 1 and no velocity.
Particle particleAt(Vector3 position, float lifetime = 2.0f, float remaining = 1.0f) {
    Particle p;
    p.position = position;
    p.startLifetime = lifetime;
    p.remainingLifetime = remaining;
    return p;
}

// The system's texture sheet animation, on, with the given tile counts.
Sheet& enabledSheet(ParticleSystem& system, int tilesX, int tilesY) {
    Sheet& sheet = system.textureSheetAnimation();
    sheet.enabled = true;
    sheet.numTilesX = tilesX;
    sheet.numTilesY = tilesY;
    return sheet;
}

void expectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class ParticleInGraphicTest : public enginetest::UiTest {
protected:
    // A node with a particle system and its renderer; configure runs before the graphic is added
    // (its cache copies the module curves when it wakes).
    template <class F>
    ParticleInGraphic& make(F configure) {
        RectTransform& rect = rectNode("particles", {0, 0}, {10, 10});
        rect.node().addComponent<CanvasRenderer>();
        // m_system and m_renderer belong to the latest make call, so a test that calls make in a
        // loop must use them before the next round.
        m_system = rect.node().addComponent<ParticleSystem>();
        m_renderer = rect.node().addComponent<ParticleSystemRenderer>();
        configure(*m_system);
        return *rect.node().addComponent<ParticleInGraphic>();
    }
    ParticleInGraphic& make() {
        return make([](ParticleSystem&) {});
    }
    static VertexHelper fill(ParticleInGraphic& g) {
        VertexHelper vh;
        g.populateMesh(vh);
        return vh;
    }
    static std::vector<Vector2> uvs(const VertexHelper& vh) {
        std::vector<Vector2> out;
        for (int i = 0; i < vh.currentVertCount(); ++i)
            out.push_back({vh.vertex(i).uv0.x, vh.vertex(i).uv0.y});
        return out;
    }
    ParticleSystem* m_system = nullptr;
    ParticleSystemRenderer* m_renderer = nullptr;
};

// Size 2 x 4 around (3, 4) spans x 2 to 4 and y 2 to 6; the corners run clockwise from the lower
// left. The particle colour is multiplied by the graphic's: alpha 255 * 0.5 = 127.5 rounds to 128,
// and a tint of 0.5 turns 200 into 100.
TEST_F(ParticleInGraphicTest, BillboardsShowTheWholeTextureInTheTintedParticleColour) {
    auto& g = make();
    Particle p = particleAt({3, 4, 0});
    p.startSize3D = {2, 4, 1};
    p.startColor = {255, 128, 0, 255};
    m_system->setParticles({p});
    g.setColor({1, 1, 1, 0.5f});
    VertexHelper vh = fill(g);
    ASSERT_EQ(vh.currentVertCount(), 4);
    ASSERT_EQ(vh.currentIndexCount(), 6);
    EXPECT_EQ(vh.indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    const Vector3 corners[] = {{2, 2, 0}, {2, 6, 0}, {4, 6, 0}, {4, 2, 0}};
    const Vector2 expectedUv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        expectNear(vh.vertex(i).position, corners[i]);
        expectNear(uvs(vh)[size_t(i)], expectedUv[i]);
        EXPECT_EQ(vh.vertex(i).color, (Color32{255, 128, 0, 128}));
    }
    // A tint of one channel alone tints.
    p.startColor = {200, 200, 200, 255};
    m_system->setParticles({p});
    const std::pair<Color, Color32> tints[] = {{{0.5f, 1, 1, 1}, {100, 200, 200, 255}},
                                               {{1, 0.5f, 1, 1}, {200, 100, 200, 255}},
                                               {{1, 1, 0.5f, 1}, {200, 200, 100, 255}}};
    for (const auto& [tint, colour] : tints) {
        g.setColor(tint);
        EXPECT_EQ(fill(g).vertex(0).color, colour) << tint.r << " " << tint.g << " " << tint.b;
    }
}

struct SheetRow {
    const char* name;
    int nx, ny;
    Sheet::Animation animation;
    int rowIndex;
    float curve;
    Vector2 uv0, uv2;
};

TEST_F(ParticleInGraphicTest, SheetTiles) {
    const SheetRow rows[] = {
        {"single row 4 x 2, row 1, at 0.6", 4, 2, Sheet::Animation::SingleRow, 1, 0.6f, {0.5f, 0}, {0.75f, 0.5f}},
        {"whole sheet 2 x 2 at 1.0 is the last tile", 2, 2, Sheet::Animation::WholeSheet, 0, 1.0f, {0.5f, 0}, {1, 0.5f}},
        {"whole sheet 2 x 2 at 0 is the first tile", 2, 2, Sheet::Animation::WholeSheet, 0, 0.0f, {0, 0.5f}, {0.5f, 1}},
        {"single row past the end stays in the row", 4, 2, Sheet::Animation::SingleRow, 0, 7.0f, {0.75f, 0.5f}, {1, 1}},
        {"tile counts below 1 count as 1", 0, -3, Sheet::Animation::WholeSheet, 0, 0.5f, {0, 0}, {1, 1}},
    };
    for (const SheetRow& r : rows) {
        SCOPED_TRACE(r.name);
        auto& g = make([&](ParticleSystem& s) {
            Sheet& sheet = enabledSheet(s, r.nx, r.ny);
            sheet.animation = r.animation;
            sheet.rowIndex = r.rowIndex;
            sheet.frameOverTime = MinMaxCurve(r.curve);
        });
        m_system->setParticles({particleAt({0, 0, 0})});
        const auto uv = uvs(fill(g));
        ASSERT_EQ(uv.size(), 4u);
        expectNear(uv[0], r.uv0);
        expectNear(uv[2], r.uv2);
        expectNear(uv[1], {r.uv0.x, r.uv2.y}); // the tile's upper left
        expectNear(uv[3], {r.uv2.x, r.uv0.y}); // its lower right
        Object::destroyImmediate(&g.node());
    }
}

TEST_F(ParticleInGraphicTest, RandomRowsComeFromTheParticleSeedAndLeaveTheSharedGeneratorAlone) {
    auto& g = make([](ParticleSystem& s) {
        Sheet& sheet = enabledSheet(s, 1, 8);
        sheet.animation = Sheet::Animation::SingleRow;
        sheet.rowMode = Sheet::RowMode::Random;
        sheet.frameOverTime = MinMaxCurve(0.0f);
    });
    std::vector<Particle> particles;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Particle p = particleAt({0, 0, 0});
        p.randomSeed = seed * 7919u;
        particles.push_back(p);
    }
    m_system->setParticles(particles);
    Random::shared().initState(99);
    // Same seed as the shared generator: if the fill had used up or reseeded the shared sequence,
    // the next numbers of the two would differ.
    Random copy(99);
    const auto uv = uvs(fill(g));
    EXPECT_EQ(Random::shared().nextUInt32(), copy.nextUInt32()) << "the shared sequence went on undisturbed";
    ASSERT_EQ(uv.size(), 24u);
    std::set<int> rows;
    for (size_t i = 0; i < particles.size(); ++i) {
        // Reseeds the shared generator, so this must stay after the check of the undisturbed
        // sequence.
        Random::shared().initState(particles[i].randomSeed); // what a seeded shared draw gives
        const int row = Random::shared().range(0, 8);
        rows.insert(row);
        // Four vertices per particle, the first at the lower left. Row 0 is at the top, so row 2
        // of 8 begins at v = 5/8.
        EXPECT_NEAR(uv[4 * i].y, float(7 - row) / 8, 1e-6f) << i;
    }
    EXPECT_GT(rows.size(), 1u);
}

// With both constants 1 the range adds nothing, so the frame is the seeded value times 16 tiles.
TEST_F(ParticleInGraphicTest, WholeSheetRangeCurvesScaleByTheSeededValue) {
    auto& g = make([](ParticleSystem& s) {
        Sheet& sheet = enabledSheet(s, 4, 4);
        sheet.frameOverTime.mode = MinMaxCurve::Mode::TwoConstants;
        sheet.frameOverTime.constantMin = 1;
        sheet.frameOverTime.constantMax = 1;
    });
    Particle p = particleAt({0, 0, 0});
    p.randomSeed = 12345;
    m_system->setParticles({p});
    // A value of exactly 1 would give 16, past the last tile, hence the limit of 15. For tile 6, f
    // % 4 = 2 and f / 4 = 1 put the lower left corner at (0.5, 0.5).
    const int f = std::min(int(std::floor(Random(12345).value() * 16.0)), 15);
    const auto uv = uvs(fill(g));
    expectNear(uv[0], {float(f % 4) / 4, float(3 - f / 4) / 4});
}

// Remaining 0 of 2 seconds is the end of life, where a linear curve would choose the last tile;
// landing on the first shows that the curve was read at 0. A lifetime of 0 would give 0 / 0, hence
// the test for finite uvs.
TEST_F(ParticleInGraphicTest, ZeroCycleCountOrLifetimeTakesTheFirstFrame) {
    for (auto [cycles, lifetime] : {std::pair{0, 2.0f}, std::pair{1, 0.0f}, std::pair{-1, 2.0f}}) {
        auto& g = make([&](ParticleSystem& s) {
            Sheet& sheet = enabledSheet(s, 2, 1);
            sheet.cycleCount = cycles;
        });
        m_system->setParticles({particleAt({0, 0, 0}, lifetime, 0.0f)});
        const auto uv = uvs(fill(g));
        ASSERT_EQ(uv.size(), 4u);
        for (Vector2 u : uv)
            EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.y));
        expectNear(uv[0], {0, 0}); // the linear frame curve at 0
        Object::destroyImmediate(&g.node());
    }
    // A negative cycle count reads the curve at 0, not at a negative time: a curve falling from 1 at
    // -1 to 0 at 1 gives 0.5 there, tile 2 of 4.
    auto& g = make([](ParticleSystem& s) {
        Sheet& sheet = enabledSheet(s, 4, 1);
        sheet.cycleCount = -1;
        sheet.frameOverTime = MinMaxCurve(1.0f, AnimationCurve::linear(-1, 1, 1, 0));
    });
    m_system->setParticles({particleAt({0, 0, 0}, 2.0f, 1.0f)});
    // At half its life a cycle count of -1 would give time -0.5, where the curve is 0.75 and u
    // would be 0.75 instead of 0.5.
    expectNear(uvs(fill(g))[0], {0.5f, 0});
}

// A speed of 2 lengthens y from 1 to 3 and leaves x alone; the turn of +90 degrees takes the
// quad's y axis to -x, the direction of travel. Without velocity there is no direction, so size
// and rotation stay neutral.
TEST_F(ParticleInGraphicTest, StretchedBillboardFollowsTheVelocity) {
    auto& g = make();
    g.setRenderMode(ParticleInGraphic::GraphicParticleRenderMode::StreachedBillboard);
    Particle p = particleAt({0, 0, 0});
    p.velocity = {-2, 0, 0};
    m_system->setParticles({p});
    Vector3 size{1, 1, 1};
    Quaternion q;
    g.GetStrechedBillboardsSizeAndRotation(p, 0.5f, size, q);
    EXPECT_FLOAT_EQ(size.y, 3);
    EXPECT_FLOAT_EQ(size.x, 1);
    expectNear(q * Vector3{1, 0, 0}, {0, 1, 0}); // +90 degrees about z
    VertexHelper vh = fill(g);
    ASSERT_EQ(vh.currentVertCount(), 4);
    expectNear(vh.vertex(0).position, {1.5f, -0.5f, 0}); // (-0.5, -1.5) turned
    expectNear(vh.vertex(2).position, {-1.5f, 0.5f, 0});

    Vector3 still{1, 1, 1};
    g.GetStrechedBillboardsSizeAndRotation(particleAt({0, 0, 0}), 0, still, q);
    EXPECT_FLOAT_EQ(still.y, 1);
    expectNear(q * Vector3{1, 0, 0}, {1, 0, 0});
}

TEST_F(ParticleInGraphicTest, MeshParticlesCopyTheMeshPerParticle) {
    auto& g = make([](ParticleSystem& s) {
        Sheet& sheet = enabledSheet(s, 2, 1);
        sheet.animation = Sheet::Animation::SingleRow;
        sheet.frameOverTime = MinMaxCurve(0.9f); // the right tile: uv0 (0.5, 0), uv2 (1, 1)
    });
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->setUVs(0, std::vector<Vector2>{{1, 1}, {2, -1}, {0, 0.5f}});
    mesh->setTriangles({0, 1, 2});
    EXPECT_EQ(fill(g).currentVertCount(), 0) << "mesh mode without a mesh draws nothing";
    g.setRenderMode(ParticleInGraphic::GraphicParticleRenderMode::Mesh);
    g.setRenderedMesh(mesh);
    Particle a = particleAt({10, 0, 0});
    a.startSize3D = {2, 3, 1};
    m_system->setParticles({a, particleAt({0, 10, 0})});
    VertexHelper vh = fill(g);
    ASSERT_EQ(vh.currentVertCount(), 6);
    ASSERT_EQ(vh.currentIndexCount(), 6);
    // Vertices are scaled by the particle's size and then moved to it: x 1 * 2 + 10 = 12. The
    // second copy has size 1 and takes vertices 3 to 5.
    expectNear(vh.vertex(1).position, {12, 0, 0});
    expectNear(vh.vertex(2).position, {10, 3, 0});
    expectNear(vh.vertex(5).position, {0, 11, 0});
    // Mesh uvs are held to 0 to 1 and then mapped into the tile, u 0.5 to 1 and v 0 to 1: u 0
    // becomes 0.5 and u 2 becomes 1.
    expectNear(uvs(vh)[0], {1, 1});
    expectNear(uvs(vh)[1], {1, 0});   // (2, -1) clamped
    expectNear(uvs(vh)[2], {0.5f, 0.5f});
    std::vector<UIVertex> stream;
    vh.getUIVertexStream(stream);
    // The stream follows the indices, so entry 3 is the second copy's first corner; without an
    // offset of 3 on its indices it would repeat (10, 0, 0).
    expectNear(stream[3].position, {0, 10, 0});
}

TEST_F(ParticleInGraphicTest, WorldSpaceParticlesAreBroughtIntoTheRectangle) {
    auto& g = make([](ParticleSystem& s) { s.main().simulationSpace = ParticleSystemSimulationSpace::World; });
    // Adding the node's world position puts the particle at local (5, 0, 0); half of its default
    // size down and left gives (4.5, -0.5).
    m_system->setParticles({particleAt(g.transform().position() + Vector3{5, 0, 0})});
    VertexHelper vh = fill(g);
    expectNear(vh.vertex(0).position, {4.5f, -0.5f, 0});
}

TEST_F(ParticleInGraphicTest, FrameDisablesTheRendererAndZeroesTheSizeDelta) {
    auto& g = make();
    ASSERT_TRUE(m_renderer->enabled());
    g.update();
    EXPECT_FALSE(m_renderer->enabled());
    expectNear(g.rectTransform().sizeDelta(), {0, 0});

    g.setUseRealTime(true);
    m_system->stop();
    m_system->setParticles({particleAt({0, 0, 0}, 5, 5)});
    // With real time on, the step of a quarter second must use up some of the 5 seconds left; how
    // much is not checked.
    Engine::step(0.25f);
    std::vector<Particle> now;
    ASSERT_EQ(m_system->getParticles(now), 1);
    EXPECT_LT(now[0].remainingLifetime, 5.0f);
}

// The array follows the live particles, not the template's maximum; it is kept while fewer live.
TEST_F(ParticleInGraphicTest, ParticleArrayGrowsOnlyWithTheLiveCount) {
    // Sizing the array by this maximum would ask for over two billion particles.
    auto& g = make([](ParticleSystem& s) { s.main().maxParticles = std::numeric_limits<int32_t>::max(); });
    const auto live = [&](int n) { m_system->setParticles(std::vector<Particle>(size_t(n), particleAt({0, 0, 0}))); };
    live(10);
    EXPECT_EQ(fill(g).currentVertCount(), 40);
    ASSERT_EQ(g.runtimeCache()->particles.size(), 10u);
    // The same address after a smaller fill shows that the storage was reused; growing to 16 may
    // move it.
    const Particle* data = g.runtimeCache()->particles.data();
    live(4);
    EXPECT_EQ(fill(g).currentVertCount(), 16);
    EXPECT_EQ(g.runtimeCache()->particles.data(), data);
    live(16);
    fill(g);
    EXPECT_EQ(g.runtimeCache()->particles.size(), 16u);
    m_system->main().maxParticles = -5;
    m_system->clear();
    EXPECT_EQ(fill(g).currentVertCount(), 0);
}

// With the system destroyed the graphic falls back to the plain quad of its rectangle, -5 to 5 for
// a size of 10. The second graphic never had a system: it gets no cache, and its update must leave
// the size delta at 4 x 4 rather than zero it.
TEST_F(ParticleInGraphicTest, WithoutParticleSystemTheRectangleIsDrawn) {
    auto& g = make();
    m_system->setParticles({particleAt({0, 0, 0})});
    Object::destroyImmediate(m_system);
    VertexHelper vh = fill(g);
    ASSERT_EQ(vh.currentVertCount(), 4);
    expectNear(vh.vertex(0).position, {-5, -5, 0});

    RectTransform& rect = rectNode("bare", {0, 0}, {4, 4});
    rect.node().addComponent<CanvasRenderer>();
    auto* bare = rect.node().addComponent<ParticleInGraphic>();
    EXPECT_EQ(bare->ensuredCache(), nullptr);
    bare->update();
    expectNear(rect.sizeDelta(), {4, 4});
    EXPECT_EQ(fill(*bare).currentVertCount(), 4);
}

// Another system set as the override is drawn instead of the node's own; a null one is ignored; a
// copy of the node overrides with the copy of that system.
TEST_F(ParticleInGraphicTest, OverrideSystemIsDrawnAndCopiesPointAtTheirOwn) {
    auto& g = make();
    m_system->setParticles({particleAt({0, 0, 0})});
    // The other system sits under the graphic's node, so instantiating that node copies it too and
    // the copied graphic has a child system to point at.
    Node& child = Node::create("other", &g.node());
    auto* other = child.addComponent<ParticleSystem>();
    other->setParticles({particleAt({3, 0, 0}), particleAt({6, 0, 0})});
    // Clears the vertex mark, so that the one seen below comes from setParticleSystem.
    g.rebuild();
    ASSERT_FALSE(g.isVerticesDirty());
    g.setParticleSystem(other);
    EXPECT_EQ(g.particleSystem(), other);
    EXPECT_TRUE(g.isVerticesDirty());
    EXPECT_TRUE(g.isMaterialDirty());
    EXPECT_EQ(fill(g).currentVertCount(), 8);
    g.setParticleSystem(nullptr);
    EXPECT_EQ(g.particleSystem(), other);

    Node& copy = Node::instantiate(g.node(), &canvasNode());
    auto* copied = copy.getComponent<ParticleInGraphic>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->particleSystem(), copy.transform().child(0).node().getComponent<ParticleSystem>());
}

// The override texture comes first, then the main texture of the renderer's shared material, then
// the white texture; the material is the default graphic one while the renderer has none.
TEST_F(ParticleInGraphicTest, MaterialAndTextureFallBackThroughTheRenderer) {
    auto& g = make();
    EXPECT_EQ(g.material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(g.mainTexture(), Texture2D::whiteTexture());
    auto mat = Material::create(nullptr);
    auto tex = Texture2D::create(2, 2);
    mat->setMainTexture(tex);
    m_renderer->setSharedMaterial(mat);
    EXPECT_EQ(g.material(), mat);
    EXPECT_EQ(g.mainTexture(), tex);
    auto over = Texture2D::create(1, 1);
    g.setOverrideTexture(over);
    EXPECT_EQ(g.mainTexture(), over);
}

} // namespace
