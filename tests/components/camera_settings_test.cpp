/*
 * Checks two camera components: one that pushes transparency sorting settings into a camera when
 * its node wakes, and one that lends a temporary render texture to a bound camera and shows it on
 * a raw image. The fixture builds a camera under a parent node and a raw image with the rendering
 * component, then binds the two. Most cases change a setting, run Engine::step or tryUpdateAll,
 * and read the result back from camera, image and component. RenderTexture::temporaryOutCount is
 * process-wide state, so the cases compare it with a baseline taken before the first step instead
 * of with a fixed number.
 */
#include "components/camera_settings.h"

#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using Size = CameraRenderedForRawImage::TextureSize;

// The raw image is never handed to the rendering component, which shares its node; the camera is
// bound explicitly. The first Engine::step comes in the test body, so a test can still change
// settings before the texture is made.
class CameraSettingsTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        parent = &Node::create("rig");
        cameraNode = &Node::create("camera", parent);
        camera = cameraNode->addComponent<Camera>();
        RectTransform& rect = rectNode("view", {0, 0}, {10, 10});
        rect.node().addComponent<CanvasRenderer>();
        image = rect.node().addComponent<RawImage>();
        rendered = rect.node().addComponent<CameraRenderedForRawImage>();
        rendered->setBindingCamera(camera);
    }
    // These pointers do not own anything. Once a test destroys cameraNode, both cameraNode and
    // camera dangle and must not be used again.
    Node* parent = nullptr;
    // It is a child of parent, so that scale and rotation set on the parent reach the camera.
    Node* cameraNode = nullptr;
    Camera* camera = nullptr;
    RawImage* image = nullptr;
    CameraRenderedForRawImage* rendered = nullptr;
};

TEST_F(CameraSettingsTest, AdvancedSettingsApplyOnWake) {
    Node& n = Node::create("c");
    // The node must be inactive before the components are added; otherwise they would wake before
    // the settings below are changed, and the camera would not show the new values at wake.
    n.setActive(false);
    Camera* c = n.addComponent<Camera>();
    auto* settings = n.addComponent<CameraAdvancedSettings>();
    EXPECT_EQ(settings->m_transparencySortMode, TransparencySortMode::Default);
    EXPECT_EQ(settings->m_transparencySortAxis, Vector3(0, 0, 1));
    settings->m_transparencySortMode = TransparencySortMode::CustomAxis;
    settings->m_transparencySortAxis = {0, 1, 0};
    n.setActive(true);
    EXPECT_EQ(c->transparencySortMode(), TransparencySortMode::CustomAxis);
    EXPECT_EQ(c->transparencySortAxis(), Vector3(0, 1, 0));
    settings->resetTo(nullptr); // no camera: nothing
}

// With pot on, 100 x 30 becomes 128 x 32. A side of exactly 0 collapses both sides to 1, while a
// fraction such as 0.3 raises just its own side to 1 and leaves the 64 alone. A side too large for
// an int32_t saturates, and NaN gives 1 x 1, so no row relies on an out-of-range float conversion.
TEST_F(CameraSettingsTest, TextureSizes) {
    const struct {
        Vector2 resolution;
        bool pot;
        Size expected;
    } cases[] = {
        {{100, 30}, true, {128, 32}}, {{100, 30}, false, {100, 30}}, {{64, 64}, true, {64, 64}},
        {{0, 64}, true, {1, 1}},      {{0.3f, 64}, true, {1, 64}},   {{0.7f, 64}, true, {1, 64}},
        {{1e30f, 8}, false, {INT32_MAX, 8}},
        {{std::nanf(""), 8}, true, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution.x << " x " << c.resolution.y << " pot " << c.pot);
        EXPECT_EQ(CameraRenderedForRawImage::textureSizeFor(c.resolution, c.pot), c.expected);
    }
}

TEST_F(CameraSettingsTest, StartBindsANamedTemporaryTexture) {
    EXPECT_EQ(rendered->renderResolution(), Vector2(64, 64));
    EXPECT_TRUE(rendered->resolutionEnablePOT());
    EXPECT_EQ(rendered->preferredSize(), Vector2(100, 100));
    // Set before the first step, which creates the texture from the resolution in force at that
    // moment. The power-of-two option is still on, hence 128x32 in the name below.
    rendered->setRenderResolution({100, 30});
    const size_t out = RenderTexture::temporaryOutCount();
    Engine::step(0.1f);
    auto texture = rendered->targetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "ARGB128x32");
    EXPECT_EQ(texture->width(), 128);
    EXPECT_EQ(texture->height(), 32);
    EXPECT_TRUE(texture->useMipMap());
    // 32-bit ARGB in linear space without sRGB conversion, no depth buffer, mipmaps made automatically.
    EXPECT_EQ(texture->descriptor().graphicsFormat,
              graphicsFormatOf(RenderTextureFormat::ARGB32, RenderTextureReadWrite::Linear));
    EXPECT_FALSE(texture->descriptor().sRGB);
    EXPECT_EQ(texture->descriptor().depthBufferBits, 0);
    EXPECT_TRUE(texture->autoGenerateMips());
    EXPECT_EQ(camera->targetTexture(), texture);
    EXPECT_EQ(image->texture(), texture);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out + 1);
    // The preferred size is a setting of its own: it stays at 100 although the resolution is now
    // 100 x 30 and the texture is 128 x 32.
    EXPECT_EQ(rendered->preferredWidth(), 100);
    EXPECT_EQ(rendered->minWidth(), -1);
    EXPECT_EQ(rendered->flexibleHeight(), -1);

    rendered->setRenderResolution({100, 30}); // same: kept
    EXPECT_EQ(rendered->targetTexture(), texture);
    // A changed resolution clears the texture from component, camera and image together and gives
    // it back, so the count returns to the baseline before any new step.
    rendered->setRenderResolution({200, 30}); // released at once
    EXPECT_EQ(rendered->targetTexture(), nullptr);
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
    Engine::step(0.1f);
    EXPECT_EQ(rendered->targetTexture(), nullptr) << "made again only by tryUpdateAll or a start";
    rendered->tryUpdateAll();
    EXPECT_EQ(rendered->targetTexture()->name(), "ARGB256x32");

    // Quitting must undo the binding that tryUpdateAll has just renewed; the count would otherwise
    // stay one above the baseline.
    rendered->onApplicationQuit();
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
}

// A size beyond the texture limits is refused with one error per size: no texture, nothing rendered.
TEST_F(CameraSettingsTest, AResolutionBeyondTheTextureLimitsRendersNothing) {
    rendered->setRenderResolution({1e6f, 1e6f});
    LogCapture log;
    const size_t out = RenderTexture::temporaryOutCount();
    Engine::step(0.1f);
    // Repeats the refused request through both routes, the explicit update and the frame step, to
    // show that the error is not logged again while the size stays the same.
    for (int i = 0; i < 5; ++i) {
        rendered->tryUpdateAll();
        Engine::step(0.1f);
    }
    EXPECT_EQ(log.count(LogLevel::Error, "beyond the texture limits"), 1u);
    EXPECT_EQ(rendered->targetTexture(), nullptr);
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
    rendered->setRenderResolution({64, 64}); // back within: made again
    rendered->tryUpdateAll();
    ASSERT_NE(rendered->targetTexture(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// The parent's scale of 2 has to be cancelled by a local scale of 0.5, since 2 * 0.5 = 1. In the
// same way the parent's turn of 90 degrees must not show in the camera's world angles, which stay
// at (10, 0, 0).
TEST_F(CameraSettingsTest, CameraKeepsUnitWorldScaleAndFixedRotation) {
    parent->transform().setLocalScale({2, 2, 2});
    parent->transform().setEulerAngles({0, 90, 0});
    rendered->setCameraWorldEulerAngles({10, 0, 0});
    Engine::step(0.1f);
    const Vector3 local = cameraNode->transform().localScale();
    EXPECT_FLOAT_EQ(local.x, 0.5f);
    EXPECT_FLOAT_EQ(local.y, 0.5f);
    EXPECT_FLOAT_EQ(local.z, 0.5f);
    const Vector3 euler = cameraNode->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 10, 1e-3);
    EXPECT_NEAR(euler.y, 0, 1e-3);

    cameraNode->transform().setLocalScale({0, 0, 0}); // world / local would be NaN
    Engine::step(0.1f);
    EXPECT_FLOAT_EQ(cameraNode->transform().localScale().x, 0.5f);
    // Under a zero parent no local scale can give a world scale of 1, so the check asks just for a
    // finite number and not for a particular one.
    parent->transform().setLocalScale({0, 0, 0});
    Engine::step(0.1f);
    EXPECT_TRUE(std::isfinite(cameraNode->transform().localScale().x));
}

// A bound camera destroyed from outside: the next update without a camera releases the texture.
TEST_F(CameraSettingsTest, ABoundCameraDestroyedLetsTheTextureGoOnTheNextUpdate) {
    const size_t out = RenderTexture::temporaryOutCount();
    Engine::step(0.1f);
    ASSERT_NE(rendered->targetTexture(), nullptr);
    // The whole node goes, camera component included, while the rendering component still holds
    // its binding; the update has to notice this without touching the dead camera.
    Object::destroyImmediate(cameraNode);
    rendered->tryUpdateAll();
    EXPECT_EQ(rendered->targetTexture(), nullptr);
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
}

TEST_F(CameraSettingsTest, DestroyingReturnsTheTexture) {
    const size_t out = RenderTexture::temporaryOutCount();
    Engine::step(0.1f);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out + 1);
    // Destroys the component alone. Its camera and image live on, so the texture has to be
    // returned by the component's own teardown.
    Object::destroyImmediate(rendered);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
}

} // namespace
