/*
 * Checks the camera's projection maths, its choice of main camera and its part in a frame, against
 * an engine that the base fixture sets up for each test. The maths tests call a camera directly
 * and compare with hand-worked points on an 800 by 600 screen. The frame tests build nodes, call
 * Engine::step and then read what was left behind: names noted by probe components and listeners,
 * render counts, and pixels of the target texture or screen buffer.
 */
#include "platform/engine/camera.h"

#include "platform/engine/application.h"
#include "platform/engine/node.h"
#include "platform/engine/render_callbacks.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "tests/platform/engine/maths_expect.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace cameratest {

// Notes the name of the camera at every onWillRenderObject call, so a test can tell both who
// called and how often.
class Watcher : public engine::Behaviour, public engine::IWillRenderObject {
    ENGINE_OBJECT(Watcher)
public:
    std::vector<std::string> seen;
    void onWillRenderObject(engine::Camera& camera) override { seen.push_back(camera.node().name()); }
};

class CountingEffect : public engine::Behaviour, public engine::IImageEffect {
    ENGINE_OBJECT(CountingEffect)
public:
    // Static because the test that reads it destroys the component's node. The count therefore
    // carries over between tests and must be zeroed before use.
    static inline int calls = 0;
    void onRenderImage(const std::shared_ptr<engine::RenderTexture>&,
                       const std::shared_ptr<engine::RenderTexture>&) override {
        ++calls;
    }
};

} // namespace cameratest

ENGINE_DEFINE_TYPE(cameratest::Watcher, {.fullName = "cameratest.Watcher", .base = &engine::Behaviour::staticType,
                                         .interfaces = {&engine::IWillRenderObject::staticType}})
ENGINE_DEFINE_TYPE(cameratest::CountingEffect, {.fullName = "cameratest.CountingEffect",
                                                .base = &engine::Behaviour::staticType,
                                                .interfaces = {&engine::IImageEffect::staticType}})

namespace {

using namespace engine;
using engine::testing::expectNear;
using cameratest::Watcher;

class CameraTest : public enginetest::EngineTest {
protected:
    // The resolution comes after the base set-up. 800 by 600 gives an aspect of 4/3 and a centre
    // of (400, 300), which the expected values below rely on.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::setResolution(800, 600, true);
    }
    // Field of view and orthographic size stay at their defaults. The expected numbers need those
    // to be 60 degrees and a half height of 5.
    static Camera& makeCamera(const char* name, Vector3 position, Vector3 euler, bool orthographic) {
        Node& n = Node::create(name);
        n.transform().setPosition(position);
        n.transform().setEulerAngles(euler);
        Camera* c = n.addComponent<Camera>();
        c->setOrthographic(orthographic);
        return *c;
    }
    // The distance of p from the line of the ray.
    static float offRay(const Ray& ray, Vector3 p) {
        // Takes away the part of d that runs along the ray, leaving the perpendicular part. This
        // needs a direction of unit length. The sign along the ray is lost, so a point behind the
        // origin can also give 0.
        Vector3 d = p - ray.origin;
        return (d - ray.direction * Vector3::dot(d, ray.direction)).magnitude();
    }
};

TEST_F(CameraTest, KnownProjectionsOnTheAxis) {
    Camera& persp = makeCamera("p", {0, 0, 0}, {0, 0, 0}, false);
    expectNear(persp.worldToScreenPoint({0, 0, 10}), {400, 300, 10}, 1e-3f);
    // tan(30 degrees) * 10 is the half height at depth 10.
    expectNear(persp.worldToScreenPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 10}), {400, 600, 10}, 1e-2f);
    // The half height is 5 and the half width 5 * 4/3 = 6.67, so these two points are the top
    // right and bottom left corners. Depths 3 and 7 change only z, as there is no foreshortening.
    Camera& ortho = makeCamera("o", {0, 0, 0}, {0, 0, 0}, true);
    expectNear(ortho.worldToScreenPoint({5.0f * 4 / 3, 5, 3}), {800, 600, 3}, 1e-3f);
    expectNear(ortho.worldToScreenPoint({-5.0f * 4 / 3, -5, 7}), {0, 0, 7}, 1e-3f);
}

TEST_F(CameraTest, WorldToScreenToWorldRoundTripsAndRaysPassThroughThePoint) {
    const Vector3 points[] = {{0, 0, 5}, {3, -2, 12}, {-4, 6, 30}, {1.5f, 1.5f, 2}};
    for (bool orthographic : {false, true}) {
        // Placed off the origin and turned on two axes, so an error in the order of translation
        // and rotation would show. The points lie in front of it.
        Camera& cam = makeCamera(orthographic ? "ortho" : "persp", {1, 2, -10}, {10, 20, 0}, orthographic);
        for (Vector3 p : points) {
            SCOPED_TRACE(::testing::Message() << (orthographic ? "orthographic " : "perspective ") << p);
            // The z of the result is the depth along the view, which screenToWorldPoint needs to
            // get back to the same point.
            Vector3 screen = cam.worldToScreenPoint(p);
            expectNear(cam.screenToWorldPoint(screen), p, 2e-3f);
            expectNear(cam.viewportToWorldPoint(cam.worldToViewportPoint(p)), p, 2e-3f);
            Ray ray = cam.screenPointToRay(screen);
            EXPECT_LT(offRay(ray, p), 2e-3f);
            // Needed besides the distance check, which measures against an endless line and would
            // accept a ray pointing backwards.
            EXPECT_GT(Vector3::dot(p - ray.origin, ray.direction), 0.0f) << "the point lies ahead";
            // Projecting on the forward axis gives the origin's depth. Its plain distance from the
            // camera would be larger than the near distance for perspective rays away from the
            // centre.
            EXPECT_NEAR(Vector3::dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                        cam.nearClipPlane(), 1e-3f) << "rays start on the near plane";
            // Perspective rays fan out from the camera, so only orthographic ones share its
            // forward direction.
            if (orthographic)
                expectNear(ray.direction, cam.transform().forward(), 1e-5f);
        }
    }
}

TEST_F(CameraTest, PixelSizeComesFromTheTargetTextureOrTheScreen) {
    Camera& cam = makeCamera("c", {}, {}, false);
    EXPECT_EQ(cam.pixelWidth(), 800);
    // The 256 by 128 texture replaces the 800 by 600 screen: the aspect becomes 2 and a point on
    // the axis lands at (128, 64).
    cam.setTargetTexture(std::make_shared<RenderTexture>(256, 128, 0, GraphicsFormat::R8G8B8A8_UNorm));
    EXPECT_EQ(cam.pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    expectNear(cam.worldToScreenPoint({0, 0, 4}), {128, 64, 4}, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& a = makeCamera("a", {}, {}, false);
    Camera& b = makeCamera("b", {}, {}, false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Tagged in the reverse of creation order, so the result shows that the order of tagging does
    // not decide.
    b.node().setTag("MainCamera");
    a.node().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &a);
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    // Deactivating the node rules a camera out just as disabling the component does.
    b.node().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, EachFrameCamerasTellRenderersInTheirCullingMask) {
    Camera& cam = makeCamera("cam", {}, {}, false);
    // Only bit 0 is set, so the node on layer 8, which would need bit 8, is culled.
    cam.setCullingMask(1 << 0);
    Node& seen = Node::create("seen");
    seen.addComponent<MeshRenderer>();
    Watcher* w1 = seen.addComponent<Watcher>();
    Node& culled = Node::create("culled");
    culled.setLayer(8);
    culled.addComponent<MeshRenderer>();
    Watcher* w2 = culled.addComponent<Watcher>();
    Node& noRenderer = Node::create("no renderer");
    Watcher* w3 = noRenderer.addComponent<Watcher>();
    std::vector<std::string> listened;
    auto id = Camera::addRenderListener([&](Camera& c) { listened.push_back(c.node().name()); });
    Engine::step(0.1f);
    EXPECT_EQ(w1->seen, (std::vector<std::string>{"cam"}));
    EXPECT_TRUE(w2->seen.empty());
    EXPECT_TRUE(w3->seen.empty());
    EXPECT_EQ(listened, (std::vector<std::string>{"cam"}));
    Camera::removeRenderListener(id);
    // With its renderer disabled, the node hears nothing in the second frame and the count stays
    // at 1.
    seen.getComponent<MeshRenderer>()->setEnabled(false);
    Engine::step(0.1f);
    EXPECT_EQ(w1->seen.size(), 1u);
    EXPECT_EQ(listened.size(), 1u);
    EXPECT_EQ(Camera::current(), nullptr);
}

TEST_F(CameraTest, ASolidColourCameraClearsItsTargetTexture) {
    Camera& cam = makeCamera("cam", {}, {}, false);
    auto target = std::make_shared<RenderTexture>(4, 4, 0, GraphicsFormat::R8G8B8A8_UNorm);
    cam.setTargetTexture(target);
    cam.setClearFlags(CameraClearFlags::SolidColor);
    cam.setBackgroundColor({0, 1, 0, 1});
    Engine::step(0.1f);
    EXPECT_EQ(cam.renderCount(), 1);
    EXPECT_EQ(target->pixel(1, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(ScreenBuffer::pixel(1, 1), Color::clear()) << "the screen is not the target";

    cam.setTargetTexture(nullptr);
    Screen::setResolution(8, 4, false);
    // Red is put in the last pixel of the 8 by 4 screen first, so that green afterwards proves the
    // clear reached the far corner.
    ScreenBuffer::setPixel(7, 3, Color(1, 0, 0, 1));
    Engine::step(0.1f);
    EXPECT_EQ(ScreenBuffer::pixel(7, 3), (Color{0, 1, 0, 1})) << "without a target the screen is cleared";
    EXPECT_EQ(ScreenBuffer::pixels().size(), 32u);
}

TEST_F(CameraTest, RenderingSurvivesAListenerThatDestroysTheCamera) {
    // The camera has an image effect, so its frame goes to a temporary texture first; the effect
    // is never run for a camera that is gone, and the temporary goes back.
    Camera& cam = makeCamera("cam", {}, {}, false);
    cam.node().addComponent<cameratest::CountingEffect>();
    cameratest::CountingEffect::calls = 0;
    // Compared with the count at the end, so temporaries already out beforehand do not matter.
    const size_t out = RenderTexture::temporaryOutCount();
    // Registered before the failing listener, which must then be skipped because its camera no
    // longer exists.
    const auto destroying = Camera::addRenderListener([](Camera& c) { Object::destroyImmediate(&c.node()); });
    const auto after = Camera::addRenderListener([](Camera&) { FAIL() << "the camera is gone"; });
    Engine::step(0.1f);
    // Both are removed because listeners are registered on Camera itself, and the second would
    // fail any later test that renders.
    Camera::removeRenderListener(destroying);
    Camera::removeRenderListener(after);
    EXPECT_TRUE(Camera::allCameras().empty());
    EXPECT_EQ(cameratest::CountingEffect::calls, 0);
    EXPECT_EQ(RenderTexture::temporaryOutCount(), out);
}

} // namespace
