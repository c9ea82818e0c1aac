/*
 * Checks that a rectangle's place on screen is worked out through the camera of the canvas above
 * it, and through the main camera when there is no canvas or the canvas names no camera. Small
 * helpers build cameras, canvases and squares as engine nodes, and one table-driven test compares
 * the resulting pixel rectangles. The screen resolution and the tagged main camera must be set up
 * first, since every expected number follows from them.
 */
#include "runner/scene_dump.h"

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"

#include <gtest/gtest.h>

namespace {

// An orthographic camera of size 5 at (x, 0, -10) looking along +z: on a 1920 x 1080 screen a world
// unit is 108 pixels and the camera's x is the screen's centre.
engine::Camera& orthographicCamera(const char* name, float x, bool tagMain) {
    engine::Node& node = engine::Node::create(name);
    if (tagMain)
        node.setTag(engine::Camera::kMainCameraTag);
    node.transform().setPosition({x, 0.0f, -10.0f});
    auto* camera = node.addComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(5.0f);
    return *camera;
}

// A 2 x 2 rectangle at the world's origin, under parent when given.
engine::Node& square(const char* name, engine::Node* parent) {
    engine::Node& node = engine::Node::create(name);
    auto* rect = node.addComponent<engine::RectTransform>();
    if (parent != nullptr)
        node.setParent(parent, engine::WorldPositionStays::No);
    rect->setSizeDelta({2.0f, 2.0f});
    // Set after the parent is, so the square sits at the world's origin whatever the canvas above
    // it does to its placement.
    node.transform().setPosition({0.0f, 0.0f, 0.0f});
    return node;
}

engine::Node& canvasNode(const char* name, engine::RenderMode mode, engine::Camera* camera) {
    engine::Node& node = engine::Node::create(name);
    node.addComponent<engine::RectTransform>();
    auto* canvas = node.addComponent<engine::Canvas>();
    canvas->setRenderMode(mode);
    canvas->setWorldCamera(camera);
    return node;
}

TEST(SceneDumpScreenRect, EachRectangleIsSeenThroughItsCanvasCamera) {
    engine::Screen::setResolution(1920, 1080, false);
    orthographicCamera("Main Camera", 0.0f, true);
    engine::Camera& own = orthographicCamera("Own Camera", 2.0f, false);
    struct Row {
        const char* name;
        engine::Node* parent;
        engine::Rect expected;
    };
    // The square spans 2 x 108 = 216 pixels. Seen from x = 0 its left edge is 960 - 108 = 852 and
    // its y is 540 - 108 = 432. The own camera stands at x = 2, which moves the square 216 pixels
    // left, to 636.
    const Row rows[] = {
        {"outside any canvas: the main camera", nullptr, {852, 432, 216, 216}},
        {"a world canvas with its own camera: that camera",
         &canvasNode("OwnCameraCanvas", engine::RenderMode::WorldSpace, &own), {636, 432, 216, 216}},
        {"a world canvas without a camera: the main camera",
         &canvasNode("NoCameraCanvas", engine::RenderMode::WorldSpace, nullptr), {852, 432, 216, 216}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<engine::Rect> rect = SceneDump::screenRect(square(row.name, row.parent));
        ASSERT_TRUE(rect.has_value());
        EXPECT_NEAR(rect->x, row.expected.x, 1e-3f);
        EXPECT_NEAR(rect->y, row.expected.y, 1e-3f);
        EXPECT_NEAR(rect->width, row.expected.width, 1e-3f);
        EXPECT_NEAR(rect->height, row.expected.height, 1e-3f);
    }
    // A node without a RectTransform has no rectangle to give.
    EXPECT_FALSE(SceneDump::screenRect(engine::Node::create("no rectangle")).has_value());
}

} // namespace
