/*
 * Checks what running a command buffer does to its target and what the log of executed commands
 * keeps. Commands are recorded first and take effect when Graphics executes them, after which
 * tests read the target's pixels and the log. That log is shared through Graphics, so each test
 * clears it before filling it.
 */
#include "platform/engine/command_buffer.h"

#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(CommandBufferTest, ExecutionClearsTheTargetAndLogsDrawsWithTheirState) {
    auto target = RenderTexture::create({.width = 4, .height = 4, .depthBufferBits = 24});
    auto mesh = Mesh::create();
    mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One triangle list, so the mesh has sub-mesh 0 and no other.
    mesh->setTriangles({0, 1, 2});
    auto material = Material::create(Shader::find("UI/Default"));
    MaterialPropertyBlock block;
    block.setColor("_Color", {1, 1, 1, 1});

    CommandBuffer buffer("print");
    buffer.setRenderTarget(target);
    buffer.clearRenderTarget(true, true, {0, 0, 0, 0.5f});
    Matrix4x4 projection = Matrix4x4::ortho(-1, 1, -1, 1, -1, 1);
    buffer.setViewProjectionMatrices(Matrix4x4::identity(), projection);
    buffer.drawMesh(mesh, Matrix4x4::scale({2, 2, 1}), material, 0, -1, &block);
    buffer.drawMesh(mesh, Matrix4x4::identity(), material, 1); // no sub-mesh 1
    buffer.drawMesh(nullptr, Matrix4x4::identity(), material);
    EXPECT_EQ(buffer.sizeInCommands(), 7);

    Graphics::clearExecutedLog();
    // Capturing begins after recording, so the two errors counted below, for the absent sub-mesh
    // and the null mesh, come from execution.
    LogCapture log;
    Graphics::executeCommandBuffer(buffer);
    EXPECT_TRUE(target->isCreated());
    EXPECT_EQ(target->pixel(2, 2), (Color{0, 0, 0, 0.5f}));
    // The valid draw is the single entry: neither the clear nor the rejected draws are logged. It
    // carries the target and projection in force when it ran.
    ASSERT_EQ(Graphics::executedLog().size(), 1u);
    const ExecutedCommand& draw = Graphics::executedLog()[0];
    EXPECT_EQ(draw.target, target);
    EXPECT_EQ(draw.projection, projection);
    EXPECT_EQ(draw.command.matrix, Matrix4x4::scale({2, 2, 1}));
    ASSERT_TRUE(draw.command.properties.has_value());
    EXPECT_EQ(draw.command.properties->getColor("_Color"), Color::white());
    EXPECT_EQ(log.count(LogLevel::Error), 2u);
    buffer.clear();
    EXPECT_EQ(buffer.sizeInCommands(), 0);
}

TEST(CommandBufferTest, TheExecutedLogKeepsOnlyItsNewestEntriesAndReleasesTheRest) {
    Graphics::clearExecutedLog();
    auto source = RenderTexture::create({.width = 2, .height = 2});
    // A weak reference, so that watching the first texture does not keep it alive.
    std::weak_ptr<RenderTexture> firstTarget;
    for (size_t i = 0; i < 3 * Graphics::kExecutedLogLimit; ++i) {
        auto target = RenderTexture::create({.width = 2, .height = 2});
        if (i == 0)
            firstTarget = target;
        // The loop index goes in as the pass number and serves as a serial number for checking
        // order afterwards.
        Graphics::blit(source, target, nullptr, static_cast<int>(i));
        // Full at the limit; the next entry first drops the older half.
        if (i + 1 == Graphics::kExecutedLogLimit)
            EXPECT_EQ(Graphics::executedLog().size(), Graphics::kExecutedLogLimit);
        // Were the limit 8, the ninth entry would first drop 4 and leave 4 + 1 = 5.
        if (i == Graphics::kExecutedLogLimit)
            EXPECT_EQ(Graphics::executedLog().size(), Graphics::kExecutedLogLimit / 2 + 1);
    }
    const auto& log = Graphics::executedLog();
    ASSERT_FALSE(log.empty());
    EXPECT_LE(log.size(), Graphics::kExecutedLogLimit);
    EXPECT_GE(log.size(), Graphics::kExecutedLogLimit / 2);
    EXPECT_EQ(log.back().command.pass, static_cast<int>(3 * Graphics::kExecutedLogLimit - 1)); // newest kept, in order
    // First serial plus size minus one equals the last serial when no entry between them is
    // missing.
    EXPECT_EQ(log.front().command.pass + static_cast<int>(log.size()) - 1, log.back().command.pass);
    EXPECT_TRUE(firstTarget.expired()); // a dropped entry no longer holds its texture
    Graphics::clearExecutedLog();
}

} // namespace
