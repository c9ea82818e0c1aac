/*
 * Checks the helpers that create render textures, record a clear into a command buffer and draw
 * onto a target. The draws run at once through Graphics, so most tests call one DrawFrom form and
 * then read what it did from the executed log and from the target's pixels. The log, the live mesh
 * count and the log sink are shared static state: the fixture empties the log around each test,
 * and a test that swaps the sink must put the old one back. Temporary meshes go away only when the
 * engine steps, so the leak checks step one frame before they count.
 */
#include "util/unity_extend_utility_render.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace engine;
using namespace UnityExtendUtility;
using ::testing::ElementsAre;
using Kind = RenderCommand::Kind;

// Reduces a buffer to the kinds of its commands, in recorded order, so that one ElementsAre checks
// order, count and absence of extra commands together.
std::vector<Kind> kinds(const CommandBuffer& buffer) {
    std::vector<Kind> out;
    for (const RenderCommand& c : buffer.commands())
        out.push_back(c.kind);
    return out;
}

// The members below are built before SetUp runs, so the target already exists when it is filled.
// The grey fill differs from each clear colour the tests use, so a pixel that shows the clear
// colour proves that the clear took place.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Graphics::clearExecutedLog();
        target->clearPixels({0.5f, 0.5f, 0.5f, 1});
    }
    void TearDown() override {
        // Emptied before the shutdown, because logged commands refer to meshes, materials and
        // textures of the engine.
        Graphics::clearExecutedLog();
        Engine::shutdown();
    }
    // The size check does not stop the test; with an empty log it is at(0) that throws. The
    // returned reference points into the log, so it must not be used after clearExecutedLog.
    const ExecutedCommand& onlyDraw() const {
        EXPECT_EQ(Graphics::executedLog().size(), 1u);
        return Graphics::executedLog().at(0);
    }

    std::shared_ptr<RenderTexture> target = createRenderTextureAsResolution({4, 4}, GraphicsFormat::R8G8B8A8_UNorm,
                                                                            false, 0);
    std::shared_ptr<Material> material = Material::create(Shader::find("UI/Default"));
    std::shared_ptr<Texture2D> source = Texture2D::create(2, 2);
};

TEST(RenderHelpers, CreateRenderTextureAsResolution) {
    // Fractional sizes are rounded up: 100.2 gives 101, where rounding to the nearest would give
    // 100.
    auto texture = createRenderTextureAsResolution({100.2f, 50}, GraphicsFormat::R8G8B8A8_SRGB, false, 24);
    EXPECT_EQ(texture->width(), 101);
    EXPECT_EQ(texture->height(), 50);
    EXPECT_EQ(texture->graphicsFormat(), GraphicsFormat::R8G8B8A8_SRGB);
    EXPECT_EQ(texture->depth(), 24);
    EXPECT_FALSE(texture->useMipMap());
    EXPECT_TRUE(texture->autoGenerateMips()); // on, although there are no mipmaps
    EXPECT_FALSE(texture->isCreated());       // the storage comes with the first use

    auto mipmapped = createRenderTextureAsResolution({8, 8}, GraphicsFormat::R8G8B8A8_UNorm, true, 0);
    EXPECT_TRUE(mipmapped->useMipMap());
    // The levels are 8, 4, 2 and 1 pixels wide, which makes four.
    EXPECT_EQ(mipmapped->mipmapCount(), 4);
    EXPECT_EQ(mipmapped->mipMapBias(), 0.0f);
    EXPECT_THROW(createRenderTextureAsResolution({-1, 8}, GraphicsFormat::R8G8B8A8_UNorm, false, 0),
                 std::invalid_argument);
}

TEST_F(RenderTest, ClearForTargetRecordsItsSequence) {
    CommandBuffer buffer;
    buffer.setViewMatrix(Matrix4x4::translate({1, 2, 3})); // emptied first
    // Differs from the identity, so the check on the fourth command can tell a projection that was
    // passed on from a default one.
    const Matrix4x4 projection = Matrix4x4::ortho(0, 1, 0, 1, -1, 1);
    ClearForTarget(buffer, target, Color{1, 0, 0, 1}, projection);
    ASSERT_THAT(kinds(buffer), ElementsAre(Kind::SetRenderTarget, Kind::ClearRenderTarget, Kind::SetViewMatrix,
                                           Kind::SetProjectionMatrix));
    EXPECT_EQ(buffer.commands()[0].target, target);
    EXPECT_TRUE(buffer.commands()[1].clearDepth);
    EXPECT_TRUE(buffer.commands()[1].clearColor);
    EXPECT_EQ(buffer.commands()[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(buffer.commands()[2].matrix, Matrix4x4::identity());
    EXPECT_EQ(buffer.commands()[3].matrix, projection);

    // Without a colour the clear command is left out, and the view and projection are still set.
    // Finding three commands instead of seven also shows that the buffer is emptied on each call.
    ClearForTarget(buffer, target);
    EXPECT_THAT(kinds(buffer), ElementsAre(Kind::SetRenderTarget, Kind::SetViewMatrix, Kind::SetProjectionMatrix));
    EXPECT_EQ(buffer.commands()[2].matrix, Matrix4x4::identity());
    EXPECT_TRUE(Graphics::executedLog().empty()); // recorded, not executed
}

TEST_F(RenderTest, MeshFormDrawsOnceAfterTheClear) {
    auto mesh = Mesh::create();
    mesh->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->setTriangles({0, 1, 2});
    // A property block passed by the caller must reach the draw; the null block further down must
    // leave the draw without properties.
    MaterialPropertyBlock block;
    block.setFloat("_Stencil", 2);
    const Matrix4x4 matrix = Matrix4x4::scale({2, 2, 1});

    DrawFrom(target, matrix, mesh, material, &block, Color{0, 0, 1, 1});
    const ExecutedCommand& draw = onlyDraw();
    EXPECT_EQ(draw.command.kind, Kind::DrawMesh);
    EXPECT_EQ(draw.target, target);
    EXPECT_EQ(draw.view, Matrix4x4::identity());
    EXPECT_EQ(draw.projection, Matrix4x4::identity());
    EXPECT_EQ(draw.command.matrix, matrix);
    EXPECT_EQ(draw.command.mesh, mesh);
    EXPECT_EQ(draw.command.material, material);
    // The caller names neither a submesh nor a pass, so these are the values DrawFrom fills in.
    EXPECT_EQ(draw.command.subMesh, 0);
    EXPECT_EQ(draw.command.pass, -1);
    ASSERT_TRUE(draw.command.properties);
    EXPECT_EQ(draw.command.properties->getFloat("_Stencil"), 2);
    // The centre of pixel (1, 1) lies at x = 1.5 / 4 * 2 - 1 = -0.25 in clip space, left of the
    // scaled triangle, which starts at x = 0. It therefore shows the clear colour whatever the
    // draw itself covers.
    EXPECT_EQ(target->pixel(1, 1), Color(0, 0, 1, 1));

    // Needed for onlyDraw to see a single entry again; the draw reference above ends here.
    Graphics::clearExecutedLog();
    DrawFrom(target, matrix, mesh, material, nullptr); // no clear colour: the pixels stay
    EXPECT_FALSE(onlyDraw().command.properties);
    EXPECT_EQ(target->pixel(1, 1), Color(0, 0, 1, 1));
}

TEST_F(RenderTest, RectangleFormDrawsTheStreamInTheRectanglesSpace) {
    // Taken before the draw, so the last check can show that the helper's own mesh is gone.
    const size_t meshesBefore = Mesh::liveCount();
    const Rect referRect{10, 20, 100, 50};
    std::vector<UIVertex> quad(4), stream;
    fillQuadVertex(quad, referRect, {0, 0, 1, 1});
    convertStreamFromQuadVertex(stream, quad);

    DrawFrom(target, referRect, stream, material, source, Color{0, 1, 0, 1});
    const ExecutedCommand& draw = onlyDraw();
    EXPECT_EQ(draw.command.matrix, matrixForProjectFrom(referRect));
    // The stream's corners land on the corners of clip space.
    EXPECT_EQ(draw.command.matrix.multiplyPoint({10, 20, 0}), Vector3(-1, -1, -1));
    // With x = 10 and a width of 100, x = 110 maps to (110 - 10) / 100 * 2 - 1 = 1; y = 70 maps to
    // (70 - 20) / 50 * 2 - 1 = 1.
    EXPECT_EQ(draw.command.matrix.multiplyPoint({110, 70, 0}), Vector3(1, 1, -1));
    ASSERT_TRUE(draw.command.properties);
    // The clip rectangle holds the minimum and maximum corners, not a size: 10 + 100 = 110 and 20
    // + 50 = 70.
    EXPECT_EQ(draw.command.properties->getVector("_ClipRect"), Vector4(10, 20, 110, 70));
    EXPECT_EQ(draw.command.properties->getTexture("_MainTex"), source);
    // The test passes no tint, so white comes from the helper.
    EXPECT_EQ(draw.command.properties->getColor("_Color"), Color::white());
    EXPECT_EQ(target->pixel(0, 0), Color(0, 1, 0, 1));

    // The temporary mesh is emptied at once and destroyed at the end of the frame.
    EXPECT_EQ(draw.command.mesh->vertexCount(), 0);
    // Still alive until the step, so the logged command can be inspected; its vertices are already
    // dropped.
    EXPECT_TRUE(draw.command.mesh->isAlive());
    Engine::step(0.016f);
    EXPECT_FALSE(draw.command.mesh->isAlive());
    EXPECT_EQ(Mesh::liveCount(), meshesBefore);
}

TEST_F(RenderTest, RectangleFormReleasesItsMeshWhenTheDrawFails) {
    const size_t meshesBefore = Mesh::liveCount();
    std::vector<UIVertex> stream(3);
    // A draw without a material is reported; a sink that throws makes the report a failure.
    Log::Sink previous = Log::setSink([](const LogEntry& entry) {
        // Only errors throw. The sink does not pass entries on to the previous one, so lower
        // levels are swallowed while it is installed.
        if (entry.level == LogLevel::Error)
            throw std::runtime_error(entry.message);
    });
    EXPECT_THROW(DrawFrom(target, {0, 0, 1, 1}, stream, nullptr, source), std::runtime_error);
    // Reached whether or not the draw throws, since EXPECT_THROW catches the exception and does
    // not end the test.
    Log::setSink(previous);
    // The mesh must have been queued for destruction on the way out of the failed draw, or the
    // step would not remove it.
    Engine::step(0.016f);
    EXPECT_EQ(Mesh::liveCount(), meshesBefore);
}

TEST_F(RenderTest, TextureFormCopiesOntoTheWholeTarget) {
    DrawFrom(target, source, material);
    const ExecutedCommand& draw = onlyDraw();
    // Without a rectangle the helper works in the unit square, so the projection and the clip
    // rectangle both come from (0, 0, 1, 1).
    EXPECT_EQ(draw.command.matrix, matrixForProjectFrom({0, 0, 1, 1}));
    EXPECT_EQ(draw.command.material, material);
    ASSERT_TRUE(draw.command.properties);
    EXPECT_EQ(draw.command.properties->getTexture("_MainTex"), source);
    EXPECT_EQ(draw.command.properties->getVector("_ClipRect"), Vector4(0, 0, 1, 1));
    EXPECT_EQ(target->pixel(2, 2), Color(0, 0, 0, 0)); // cleared to transparent black first
}

} // namespace
