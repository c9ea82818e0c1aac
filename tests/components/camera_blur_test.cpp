/*
 * Renders a camera into a small off-screen target and reads the log of executed commands to see
 * which blits the blur issued. With a material, a frame is one down-sampling blit, one blit per
 * iteration and a final copy to the target; without one it is a single copy, and with the blur
 * disabled there are no blits. The shader must be registered before the blur starts, and a step
 * must run before rendering, because the blur checks for the shader on starting and disables
 * itself if it is missing.
 */
#include "components/camera_blur.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;
using Kind = RenderCommand::Kind;

class CameraBlurTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Shader::add(CameraBlur::kShaderName);
    }
    void TearDown() override {
        // Also runs after tests that have removed the shader themselves. The registry is global,
        // so a shader left behind would reach later tests.
        Shader::remove(CameraBlur::kShaderName);
        EngineTest::TearDown();
    }
    // Replaces camera and target on each call, so those members refer to the latest camera.
    CameraBlur& blurredCamera(int width, int height) {
        Node& node = Node::create("camera");
        camera = node.addComponent<Camera>();
        RenderTextureDescriptor d;
        d.width = width;
        d.height = height;
        target = RenderTexture::create(d);
        camera->setTargetTexture(target);
        return *node.addComponent<CameraBlur>();
    }
    // The blits of one rendered frame.
    static std::vector<ExecutedCommand> blits() {
        // The log accumulates, so callers clear it right before rendering to get a single frame.
        std::vector<ExecutedCommand> out;
        for (const auto& c : Graphics::executedLog())
            if (c.command.kind == Kind::Blit)
                out.push_back(c);
        return out;
    }
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(CameraBlurTest, DownSamplesThenBlursWithGrowingOffsets) {
    // Sizes that do not divide by 4 show the rounding: 1023 / 4 gives 255 and 767 / 4 gives 191.
    CameraBlur& blur = blurredCamera(1023, 767);
    Engine::step(0.1f); // start
    const size_t out = RenderTexture::temporaryOutCount();
    Graphics::clearExecutedLog();
    ASSERT_TRUE(camera->render());
    const auto log = blits();
    // One down-sample, three iterations by default, one copy.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].tapOffsets, (std::vector<Vector2>{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}));
    EXPECT_EQ(log[0].tapOffsets, (std::vector<Vector2>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
    EXPECT_EQ(log[0].command.target->width(), 255);
    EXPECT_EQ(log[0].command.target->height(), 191);
    // The offset starts at 0.5 and grows by 0.6 per iteration. The taps are the four corners at
    // that distance, so tap 0 has x = -o and tap 2 has y = +o.
    const float offsets[] = {0.5f, 1.1f, 1.7f};
    for (int i = 0; i < 3; ++i) {
        const float o = offsets[i];
        ASSERT_EQ(log[1 + i].tapOffsets.size(), 4u);
        EXPECT_NEAR(log[1 + i].tapOffsets[0].x, -o, 1e-6);
        EXPECT_NEAR(log[1 + i].tapOffsets[2].y, o, 1e-6);
        EXPECT_EQ(log[1 + i].command.material, blur.material());
    }
    EXPECT_EQ(log[4].command.target, target);
    EXPECT_TRUE(log[4].tapOffsets.empty()) << "the copy";
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out) << "every temporary returned";
    EXPECT_EQ(blur.material()->hideFlags(), HideFlags::DontSave);

    // The first frame filled the pool of temporaries; a second frame of the same size has to reuse
    // them.
    const size_t live = RenderTexture::liveCount();
    camera->render();
    EXPECT_EQ(RenderTexture::liveCount(), live) << "none made after the first frame";
}

TEST_F(CameraBlurTest, IterationsAreBoundedAndSmallSourcesKeepOnePixel) {
    // 3 / 4 is 0 in integer division, and the size is raised to 1 because a texture needs at least
    // one pixel.
    CameraBlur& blur = blurredCamera(3, 3);
    Engine::step(0.1f);
    const struct {
        int iterations;
        size_t blits;
    } cases[] = {{0, 2}, {-5, 2}, {1000000000, 2 + CameraBlur::kMaxIterations}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iterations);
        blur.iterations = c.iterations;
        Graphics::clearExecutedLog();
        camera->render();
        const auto log = blits();
        ASSERT_EQ(log.size(), c.blits);
        EXPECT_EQ(log[0].command.target->width(), 1);
        EXPECT_EQ(log[0].command.target->height(), 1);
    }
}

// Enabled again without a shader, the blur has no material and copies the frame through.
TEST_F(CameraBlurTest, WithoutMaterialTheFrameIsCopiedThrough) {
    // Undoes SetUp before the blur exists, so its start finds no shader and disables it.
    Shader::remove(CameraBlur::kShaderName);
    CameraBlur& blur = blurredCamera(64, 64);
    Engine::step(0.1f);
    ASSERT_FALSE(blur.enabled());
    blur.setEnabled(true);
    ASSERT_EQ(blur.material(), nullptr);
    Graphics::clearExecutedLog();
    ASSERT_TRUE(camera->render());
    const auto log = blits();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command.target, target);
    ASSERT_NE(log[0].command.source, nullptr);
    // The camera drew into an intermediate texture of the same size, so without this copy the
    // target would not receive the frame.
    EXPECT_NE(log[0].command.source, target);
    EXPECT_EQ(log[0].command.source->width(), 64);
}

// Reset or validated in the editor: a material of the blur shader is kept, one whose shader changed
// is destroyed and made again from the blur shader.
TEST_F(CameraBlurTest, AdjustingKeepsTheBlurMaterialAndDropsAnother) {
    CameraBlur& blur = blurredCamera(64, 64);
    Engine::step(0.1f);
    // Holding a reference keeps the object readable after the engine destroys it, so isAlive can
    // be asked below.
    const std::shared_ptr<Material> first = blur.material();
    ASSERT_NE(first, nullptr);
    blur.adjustMaterial();
    EXPECT_EQ(blur.material(), first);
    EXPECT_TRUE(first->isAlive());
    first->setShader(Shader::add("Other"));
    blur.adjustMaterial();
    EXPECT_FALSE(first->isAlive());
    ASSERT_NE(blur.material(), nullptr);
    EXPECT_EQ(blur.material()->shader(), Shader::find(CameraBlur::kShaderName));
}

TEST_F(CameraBlurTest, MissingOrUnsupportedShaderDisablesTheBlur) {
    for (bool supported : {false, true}) {
        SCOPED_TRACE(supported);
        Shader::remove(CameraBlur::kShaderName);
        // The first pass registers the shader as unsupported, the second leaves it absent; both
        // must end with the blur disabled.
        if (!supported)
            Shader::add(CameraBlur::kShaderName, 1, false);
        CameraBlur& blur = blurredCamera(64, 64);
        Engine::step(0.1f);
        EXPECT_FALSE(blur.enabled());
        Graphics::clearExecutedLog();
        camera->render();
        EXPECT_TRUE(blits().empty()) << "the frame passes through untouched";
    }
}

} // namespace
