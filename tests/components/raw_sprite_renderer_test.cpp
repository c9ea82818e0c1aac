/*
 * Checks the meshes, materials and uv scrolling of a sprite board against hand-worked numbers. The
 * static builders are called directly with plain values, while the fixtures put a board on a node
 * and drive frames with Engine::step. Setters rebuild the mesh and material within the call,
 * whereas an animation write or a delayed mark waits for a later frame, so the place of a step
 * call decides what a check sees. The projector sits on the board's node and turns speed, offset
 * and camera movement into changes of the board's uv rectangle, where its results are read.
 */
#include "components/raw_sprite_renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace engine;
using Warping = RawSpriteRenderer::RectMeshWarping;

// NaN fails every ordered comparison, so a plain limit check can let it through; it needs a case
// of its own beside infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One input and the mesh expected from it. vertices and uvs run in parallel, column by column from
// the left and upwards within a column, and triangles index into both. flipY comes last with a
// default so that rows without it can end at the triangles.
struct MeshRow {
    const char* name;
    Vector2 size;
    Vector2 pivot;
    bool flipX;
    Warping warping;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    bool flipY = false;
};

Warping leftFold(float folding) {
    Warping w;
    w.left.folding = folding;
    return w;
}

// Each half gets its own factor, so swapped sides would show.
Warping scales(float left, float right) {
    Warping w;
    w.left.scale = left;
    w.right.scale = right;
    return w;
}

// Folding and scaling act on each side of the pivot, hence the third column at the pivot. With
// size 1 and pivot 0.5 each half is 0.5 wide: folding 1 moves the left edge to z 0.5 and keeps its
// x, while scales 2 and 3 put the edges at -0.5 * 2 = -1 and 0.5 * 3 = 1.5. With pivot x 0 nothing
// lies to its left, so the fold has no effect.
TEST(RawSpriteMeshTest, BoardTable) {
    const MeshRow rows[] = {
        {"defaults", {1, 1}, {0.5f, 0.5f}, false, {},
         {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {0, 1, 3, 3, 2, 0}},
        {"flipX", {1, 1}, {0.5f, 0.5f}, true, {},
         {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
         {{1, 0}, {1, 1}, {0, 0}, {0, 1}}, {0, 1, 3, 3, 2, 0}},
        {"left folding 1", {1, 1}, {0.5f, 0.5f}, false, leftFold(1),
         {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
         {{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {1, 1}}, {0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2}},
        {"left and right scales", {1, 1}, {0.5f, 0.5f}, false, scales(2, 3),
         {{-1, -0.5f, 0}, {-1, 0.5f, 0}, {0, -0.5f, 0}, {0, 0.5f, 0}, {1.5f, -0.5f, 0}, {1.5f, 0.5f, 0}},
         {{0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {1, 1}}, {0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2}},
        {"pivot (0, 0.5) keeps two columns", {1, 1}, {0, 0.5f}, false, leftFold(1),
         {{0, -0.5f, 0}, {0, 0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0}},
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, {0, 1, 3, 3, 2, 0}},
        {"size y 0: one row, no triangles", {1, 0}, {0.5f, 0.5f}, false, {},
         {{0, 0, 0}, {0, 0, 0}}, {{0, 0}, {0, 0}}, {}},
        {"flipY", {1, 1}, {0.5f, 0.5f}, false, {},
         {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
         {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {0, 1, 3, 3, 2, 0}, true},
    };
    for (const MeshRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto mesh = RawSpriteRenderer::createRenderingMesh({0, 0, 1, 1}, row.size, row.flipX, row.flipY, row.pivot,
                                                           &row.warping);
        ASSERT_NE(mesh, nullptr);
        // The name carries the vertex count, for example RawSprite[4] for the plain quad.
        EXPECT_EQ(mesh->name(), "RawSprite[" + std::to_string(row.vertices.size()) + "]");
        ASSERT_EQ(mesh->vertices().size(), row.vertices.size());
        for (size_t i = 0; i < row.vertices.size(); ++i) {
            EXPECT_FLOAT_EQ(mesh->vertices()[i].x, row.vertices[i].x) << i;
            EXPECT_FLOAT_EQ(mesh->vertices()[i].y, row.vertices[i].y) << i;
            EXPECT_FLOAT_EQ(mesh->vertices()[i].z, row.vertices[i].z) << i;
            EXPECT_FLOAT_EQ(mesh->uv2D(0)[i].x, row.uvs[i].x) << i;
            EXPECT_FLOAT_EQ(mesh->uv2D(0)[i].y, row.uvs[i].y) << i;
        }
        EXPECT_EQ(mesh->triangles(), row.triangles);
        // The row of height 0 has vertices but no surface, so it isn't asked for normals and
        // tangents.
        if (row.triangles.size() > 0) {
            EXPECT_EQ(mesh->normals()[0], Vector3(0, 0, -1));
            EXPECT_EQ(mesh->tangents()[0], Vector4(1, 0, 0, -1));
        }
    }
}

// Each call spoils one argument and leaves the others valid, so a null result can only come from
// that one.
TEST(RawSpriteMeshTest, NoWarpingOrNonFiniteSizeGivesNoMesh) {
    const Warping w;
    EXPECT_EQ(RawSpriteRenderer::createRenderingMesh({0, 0, 1, 1}, {1, 1}, false, false, {0.5f, 0.5f}, nullptr),
              nullptr);
    for (Vector2 size : {Vector2{kNaN, 1}, Vector2{1, kInf}})
        EXPECT_EQ(RawSpriteRenderer::createRenderingMesh({0, 0, 1, 1}, size, false, false, {0.5f, 0.5f}, &w), nullptr);
    EXPECT_EQ(RawSpriteRenderer::createRenderingMesh({0, 0, 1, 1}, {1, 1}, false, false, {kNaN, 0.5f}, &w), nullptr);
}

TEST(RawSpriteMeshTest, AddCoordLinearInterpolatesAndExtrapolates) {
    using Axis = RawSpriteRenderer::CoordAxis;
    // The axis is ordered by coordinate, not by insertion: 1 is put before -1, and the new 0 still
    // lands at index 1, with a uv halfway between 0 and 1.
    Axis axis;
    axis.put(1.0f, 1.0f);
    axis.put(-1.0f, 0.0f);
    RawSpriteRenderer::addCoordLinear(axis, 0.0f);
    ASSERT_EQ(axis.size(), 3);
    EXPECT_FLOAT_EQ(axis[1].coord, 0.0f);
    EXPECT_FLOAT_EQ(axis[1].uv, 0.5f);
    Axis past;
    past.put(-1.0f, 0.0f);
    past.put(1.0f, 1.0f);
    // The last two points rise by 1 uv over 2 units, so 3 gives 1 + (3 - 1) * 0.5 = 2.
    RawSpriteRenderer::addCoordLinear(past, 3.0f); // past the end: from the last two
    EXPECT_FLOAT_EQ(past[2].uv, 2.0f);
    Axis below;
    below.put(-1.0f, 0.0f);
    below.put(1.0f, 1.0f);
    RawSpriteRenderer::addCoordLinear(below, -5.0f); // below every coordinate: nothing
    EXPECT_EQ(below.size(), 2);
    Axis one;
    one.put(2.0f, 1.0f);
    one.put(2.0f, 3.0f); // an equal coordinate replaces
    // A single point gives no slope to extend, so 3 isn't added.
    RawSpriteRenderer::addCoordLinear(one, 3.0f);
    ASSERT_EQ(one.size(), 1);
    EXPECT_FLOAT_EQ(one[0].uv, 3.0f);
}

// The template itself must stay untouched, since setting the colour on it would tint its other
// users. Without a template the named default shader is used, and if that can't be found there is
// no material.
TEST(RawSpriteMaterialTest, CopyOfTemplateOrSpritesDefaultOrNone) {
    auto source = Material::create(Shader::find("Unlit/Texture"));
    source->setFloat("_Glow", 2.0f);
    auto copy = RawSpriteRenderer::createRenderingMaterial(source.get(), nullptr, Color(1, 0, 0, 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_FLOAT_EQ(copy->getFloat("_Glow"), 2.0f);
    EXPECT_EQ(copy->color(), Color(1, 0, 0, 1));
    auto plain = RawSpriteRenderer::createRenderingMaterial(nullptr, nullptr, Color::white());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->shader()->name(), "Sprites/Default");
    Shader::remove("Sprites/Default");
    EXPECT_EQ(RawSpriteRenderer::createRenderingMaterial(nullptr, nullptr, Color::white()), nullptr);
    // The registry is shared by the whole process; without this reset later tests would not find
    // the removed shader.
    Shader::resetRegistry();
}

class RawSpriteTest : public enginetest::EngineTest {
protected:
    RawSpriteRenderer& board(const char* name = "board") {
        Node& n = Node::create(name);
        n.addComponent<MeshRenderer>();
        n.addComponent<MeshFilter>();
        return *n.addComponent<RawSpriteRenderer>();
    }
    // Reads the mesh from the filter, so that what the node shows can be compared with what the
    // board says it made.
    static const std::shared_ptr<Mesh>& meshOf(const RawSpriteRenderer& r) {
        return r.node().getComponent<MeshFilter>()->sharedMesh();
    }
};

// The board destroys only the meshes and materials it made itself. Those found on the node are
// replaced but left alive, since other nodes may share them.
TEST_F(RawSpriteTest, SharedTemplateAssetsOnTheNodeSurviveTheFirstRebuild) {
    auto sharedMaterial = Material::create(Shader::find("Sprites/Default"));
    auto sharedMesh = Mesh::create();
    Node& n = Node::create("board");
    n.addComponent<MeshRenderer>()->setSharedMaterial(sharedMaterial);
    n.addComponent<MeshFilter>()->setSharedMesh(sharedMesh);
    auto& r = *n.addComponent<RawSpriteRenderer>();
    Engine::step(0.02f); // start: the first rebuild
    Engine::step(0.02f);
    EXPECT_FALSE(Object::isMissing(sharedMaterial.get()));
    EXPECT_FALSE(Object::isMissing(sharedMesh.get()));
    EXPECT_EQ(n.getComponent<MeshRenderer>()->sharedMaterial(), r.renderingMaterial());
    // This pointer keeps the C++ object in memory, so isMissing can still be asked after the
    // engine has destroyed the mesh.
    auto first = r.renderingMesh();
    r.setUvRect({0.25f, 0, 1, 1});
    Engine::step(0.02f);
    EXPECT_TRUE(Object::isMissing(first.get())); // its own previous pair goes
    EXPECT_EQ(meshOf(r), r.renderingMesh());
}

TEST_F(RawSpriteTest, SettersRebuildAtOnceAnimationWritesOnceAFrameLater) {
    auto& r = board();
    Engine::step(0.02f);
    Engine::step(0.02f);
    ASSERT_FALSE(r.isDirty());
    // Holding the old mesh also keeps its address from being reused, so a different pointer proves
    // a new mesh.
    auto before = r.renderingMesh();
    r.setExpectSize({2, 1});
    EXPECT_NE(r.renderingMesh(), before);
    EXPECT_FLOAT_EQ(meshOf(r)->vertices()[0].x, -1.0f);
    auto texture = std::make_shared<Texture2D>(4, 4);
    r.setTexture(texture);
    EXPECT_EQ(r.renderingMaterial()->mainTexture(), texture) << "the texture rebuilds at once";
    auto fold = std::make_shared<Warping>(leftFold(1));
    r.setMeshWarping(fold);
    EXPECT_EQ(meshOf(r)->vertices().size(), 6u) << "the warping rebuilds at once";
    before = r.renderingMesh();
    // Five writes within a frame only set the dirty mark; the next step rebuilds once and the step
    // after it leaves the mesh alone.
    for (int i = 0; i < 5; ++i)
        r.node().announceAnimatedProperties();
    EXPECT_EQ(r.renderingMesh(), before);
    EXPECT_TRUE(r.isDirty());
    Engine::step(0.02f);
    EXPECT_NE(r.renderingMesh(), before);
    EXPECT_FALSE(r.isDirty());
    before = r.renderingMesh();
    Engine::step(0.02f);
    EXPECT_EQ(r.renderingMesh(), before); // one rebuild however many writes
}

// A delayed mark rebuilds after its frames; with no wait (a setter) the rebuild is done within the
// call, also on an inactive node, where no routine can run.
TEST_F(RawSpriteTest, DelayedRebuildAfterItsFramesAndAtOnceWithoutAWait) {
    auto& r = board();
    Engine::step(0.02f);
    ASSERT_FALSE(r.isDirty());
    auto before = r.renderingMesh();
    // With a wait of 2 the first step changes nothing and the second rebuilds.
    r.delaySetDirty(2);
    EXPECT_TRUE(r.isDirty());
    Engine::step(0.02f);
    EXPECT_EQ(r.renderingMesh(), before);
    Engine::step(0.02f);
    EXPECT_NE(r.renderingMesh(), before);
    EXPECT_FALSE(r.isDirty());

    r.node().setActive(false);
    LogCapture log;
    r.setColor({1, 0, 0, 1});
    ASSERT_NE(r.renderingMaterial(), nullptr);
    EXPECT_EQ(r.renderingMaterial()->color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(r.isDirty());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// The sprite's pixel rectangle is divided by the texture size: x is 50 / 100 = 0.5 and the height
// 25 / 50 = 0.5. No frame runs here, so the results follow from the call itself.
TEST_F(RawSpriteTest, SpriteForcesTextureAndUvRect) {
    auto texture = std::make_shared<Texture2D>(100, 50);
    auto sprite = Sprite::create(texture, {50, 0, 50, 25}, {0.5f, 0.5f});
    auto& r = board();
    r.setForceTextrueUVBySprite(sprite);
    EXPECT_EQ(r.texture(), texture);
    EXPECT_FLOAT_EQ(r.uvRect().x, 0.5f);
    EXPECT_FLOAT_EQ(r.uvRect().height, 0.5f);
    EXPECT_EQ(r.renderingMaterial()->mainTexture(), texture);
}

class ProjectorTest : public RawSpriteTest {
protected:
    // The base sets up the engine before the board's node is made. The projector needs a board on
    // its own node, so it is added there.
    void SetUp() override {
        RawSpriteTest::SetUp();
        m_board = &board();
        m_projector = m_board->node().addComponent<ViewPorjectorForRawSprite>();
    }
    RawSpriteRenderer* m_board = nullptr;
    ViewPorjectorForRawSprite* m_projector = nullptr;
};

// A width of 2 makes one unit worth 0.5 uv. Ten frames of 0.1 s at speed 1 cover one unit; the
// tolerance takes up the rounding of ten additions.
TEST_F(ProjectorTest, BaseSpeedScrollsHalfAUvPerSecond) {
    m_board->setExpectSize({2, 1});
    m_projector->setBaseSpeed({1, 0});
    for (int i = 0; i < 10; ++i)
        Engine::step(0.1f);
    EXPECT_NEAR(m_board->uvRect().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m_board->uvRect().y, 0.0f);
}

// The offset is absolute, but the board moves by its difference from the frame before: 0.25 - 0
// first, then 0.25 - 0.25 = 0.
TEST_F(ProjectorTest, RuntimeOffsetScrollsByItsChanges) {
    Engine::step(0.1f);
    m_projector->setRuntimeOffset({0.25f, 0.5f});
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(m_board->uvRect().x, 0.25f);
    EXPECT_FLOAT_EQ(m_board->uvRect().y, 0.5f);
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(m_board->uvRect().x, 0.25f); // no change, no scroll
}

// The camera faces the board from a distance of 10, with the pivot 20 behind the board. The
// expected scroll is no fixed number but the difference between the offsets worked out from the
// stored status before and after the turn.
TEST_F(ProjectorTest, CameraParallaxForYawAndPitch) {
    Node& camera = Node::create("camera");
    camera.transform().setPosition({0, 0, -10});
    Node& pivot = Node::create("pivot");
    pivot.transform().setPosition({0, 0, 20});
    m_projector->setPivotRoot(&pivot.transform());
    m_projector->setConstraintSource(&camera.transform());
    Engine::step(0.1f); // re-based by the write: nothing scrolls
    EXPECT_FLOAT_EQ(m_board->uvRect().x, 0.0f);
    // Yaw by 10 degrees: the offset grows by the arc at depth 10 (and by the turned position).
    const auto before = ViewPorjectorForRawSprite::caculateOffsetToPivot(m_projector->runtimeCache()->lastStatus);
    // The old offset has to be taken before this turn, since the step below replaces lastStatus.
    camera.transform().setRotation(Quaternion::euler(0, 10, 0));
    Engine::step(0.1f);
    const auto status = m_projector->runtimeCache()->lastStatus;
    const auto after = ViewPorjectorForRawSprite::caculateOffsetToPivot(status);
    EXPECT_NEAR(m_board->uvRect().x, after.x - before.x, 1e-5f);
    EXPECT_NE(m_board->uvRect().x, 0.0f);
    // The yaw term: the pivot's forward seen from the turned camera, turned back to world forward.
    const float yaw = Vector3::signedAngle(status.forwardPivot, Vector3::forward(), status.upwardPivot);
    EXPECT_NEAR(yaw, 10.0f, 1e-3f);
    // Pitch by 5 degrees: a vertical scroll.
    camera.transform().setRotation(Quaternion::euler(5, 10, 0));
    Engine::step(0.1f);
    EXPECT_NE(m_board->uvRect().y, 0.0f);
    EXPECT_TRUE(std::isfinite(m_board->uvRect().x));
    // setDirty re-bases: the next frame scrolls nothing for the camera.
    camera.transform().setRotation(Quaternion::euler(0, 0, 0));
    // Marked after the rotation, so the next frame takes the turned camera as its new starting
    // point and the turn itself adds no scroll.
    m_projector->setDirty();
    const Rect held = m_board->uvRect();
    Engine::step(0.1f);
    EXPECT_EQ(m_board->uvRect(), held);
}

// Dividing 0 by 0 would give NaN, and a NaN in the uv rectangle would stay, because each scroll
// adds to the value before.
TEST_F(ProjectorTest, ZeroUvHeightWithZeroSizeStaysFinite) {
    m_board->setUvRect({0, 0, 1, 0});
    m_board->setExpectSize({1, 0});
    const Vector2 unit = ViewPorjectorForRawSprite::caculateUnitUVsize(*m_board);
    EXPECT_EQ(unit.y, 0.0f);
    m_projector->setBaseSpeed({1, 1});
    Engine::step(0.1f);
    EXPECT_TRUE(std::isfinite(m_board->uvRect().x));
    EXPECT_TRUE(std::isfinite(m_board->uvRect().y));
}

// The uv units per local unit: 0 below a size of 1e-4, and vertically also where the size is
// below 1e-4 of the uv height.
TEST_F(ProjectorTest, UnitUvSizeAtItsThresholds) {
    // A size of exactly 1e-4 still counts and gives 10000, while half of it gives 0. In the fourth
    // row the height 1e-3 passes that limit but is below 1e-4 * 100 = 0.01, so y alone drops to 0;
    // with a uv height of 1 the same height gives 1000.
    struct Row {
        Vector2 size;
        Rect uv;
        Vector2 unit;
    } rows[] = {
        {{2, 4}, {0, 0, 1, 1}, {0.5f, 0.25f}},
        {{1e-4f, 1e-4f}, {0, 0, 1, 1}, {1 / 1e-4f, 1 / 1e-4f}},
        {{5e-5f, 5e-5f}, {0, 0, 1, 1}, {0, 0}},
        {{1, 1e-3f}, {0, 0, 1, 100}, {1, 0}},
        {{1, 1e-3f}, {0, 0, 1, 1}, {1, 1 / 1e-3f}},
    };
    for (const Row& row : rows) {
        m_board->setExpectSize(row.size);
        m_board->setUvRect(row.uv);
        const Vector2 unit = ViewPorjectorForRawSprite::caculateUnitUVsize(*m_board);
        EXPECT_FLOAT_EQ(unit.x, row.unit.x) << row.size.x << " x " << row.size.y;
        EXPECT_FLOAT_EQ(unit.y, row.unit.y) << row.size.x << " x " << row.size.y;
    }
}

// The limit applies to the magnitude and includes 1e-4 itself; the sign plays no part.
TEST(RawSpriteMeshTest, DistancesFrom1e4AreValid) {
    using Status = ViewPorjectorForRawSprite::CameraLocalStatus;
    EXPECT_TRUE(Status::isDistanceValid(1e-4f));
    EXPECT_TRUE(Status::isDistanceValid(-1e-4f));
    EXPECT_FALSE(Status::isDistanceValid(5e-5f));
}

// The cached camera follows within the setter, with no frame between. Clearing the source must
// clear the cache too, or the projector would keep measuring from a transform it no longer
// follows.
TEST_F(ProjectorTest, NoneOverAHeldCameraClearsItAndNoneOverNoneIsNothing) {
    Node& camera = Node::create("camera");
    m_projector->setConstraintSource(nullptr);
    EXPECT_EQ(m_projector->runtimeCache()->lastCamera.get(), nullptr);
    m_projector->setConstraintSource(&camera.transform());
    EXPECT_EQ(m_projector->runtimeCache()->lastCamera.get(), &camera.transform());
    m_projector->setConstraintSource(nullptr);
    EXPECT_EQ(m_projector->constraintSource(), nullptr);
    EXPECT_EQ(m_projector->runtimeCache()->lastCamera.get(), nullptr);
}

// One failing projector must not stop the others: its exception is logged once for the single
// frame, and the other board still scrolls by 1 * 0.5 = 0.5.
TEST_F(RawSpriteTest, ProjectorOnABareNodeLogsAndTheFrameGoesOn) {
    Node& bare = Node::create("bare");
    bare.addComponent<ViewPorjectorForRawSprite>()->setBaseSpeed({1, 0});
    auto& other = board("other");
    auto& projector = *other.node().addComponent<ViewPorjectorForRawSprite>();
    projector.setBaseSpeed({1, 0});
    LogCapture log;
    Engine::step(0.5f);
    EXPECT_EQ(log.count(LogLevel::Exception, "has no RawSpriteRenderer"), 1u);
    EXPECT_FLOAT_EQ(other.uvRect().x, 0.5f);
}

// The uv rectangle changes in every frame, so one object leaked per change would add 1000 to a
// count. Ten frames first let the counts settle. In all 1010 * 0.02 = 20.2 uv are scrolled; a
// value above 19 shows that the board did move and that x isn't wrapped into 0 to 1.
TEST_F(ProjectorTest, LiveMeshesAndMaterialsStayFlatOverScrolledFrames) {
    m_projector->setBaseSpeed({1, 0});
    for (int i = 0; i < 10; ++i)
        Engine::step(0.02f);
    const size_t meshes = Mesh::liveCount();
    const size_t materials = Material::liveCount();
    for (int i = 0; i < 1000; ++i)
        Engine::step(0.02f);
    EXPECT_EQ(Mesh::liveCount(), meshes);
    EXPECT_EQ(Material::liveCount(), materials);
    EXPECT_GT(m_board->uvRect().x, 19.0f);
}

} // namespace
