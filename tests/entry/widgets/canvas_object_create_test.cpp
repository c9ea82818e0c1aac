/*
 * Creates root canvases through the module's entry point and checks both the handle that comes
 * back and the nodes built behind it. A successful call returns the handle, by which the canvas
 * and its mount are then located; a failed one returns no handle and leaves its reason in the last
 * error. Each test starts on a freshly shut down engine and adds a main camera itself, because
 * creation depends on one.
 */
#include "entry/widgets/interface_object_create.h"

#include "assets/native_asset_manager.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"
#include "objects/objects_invoke.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace InterfaceRegister;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using engine::Node;
using engine::Vector2;
namespace OI = NativeImplement::ObjectsInvoke;

StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

using RootCanvasFn = StrBuff(StrZeroTrmt, StrZeroTrmt, int32_t, FloatPoint2D, NativeBool, int32_t, FloatPoint2D, int32_t);

class CanvasObjectCreateTest : public ::testing::Test {
protected:
    // The shutdown comes first, as it clears what an earlier test left; the manager instance made
    // next must live in the new scene.
    void SetUp() override {
        engine::Engine::shutdown();
        NativeUIManager::InitialInstance();
        ExpCanvasObjectCreate::RegisterInterfaceInvoke(std::make_shared<OI::InterfaceObjectCreate>());
        NativeAssetManager::setLastError(std::nullopt);
    }
    void TearDown() override { engine::Engine::shutdown(); }

    static void addMainCamera() {
        Node& camera = Node::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
    }
    // With a null expect the call picks a handle itself; otherwise the given text becomes the
    // handle.
    StrBuff rootCanvas(const char* name, bool overlay, const char* expect = nullptr) {
        return harness.game().call<RootCanvasFn>("NativeInterface.ObjectsInvoke.CreateRootCanvas", text(expect),
                                                 text(name), 2, FloatPoint2D{1280, 720}, NativeBool(overlay), 0,
                                                 FloatPoint2D{0.5f, 0.25f}, 3);
    }

    nh::test::BoundaryHarness harness;
};

TEST_F(CanvasObjectCreateTest, RootCanvasNeedsAMainCameraAlsoForAnOverlay) {
    for (bool overlay : {true, false}) {
        const size_t before = Node::allLoaded().size();
        EXPECT_EQ(textOf(rootCanvas("ui", overlay)), "");
        EXPECT_EQ(lastError(), "CreateRootCanvas: Lost Main Camera");
        // The failed call leaves no half-built nodes behind.
        EXPECT_EQ(Node::allLoaded().size(), before);
    }
}

TEST_F(CanvasObjectCreateTest, RootCanvasHasItsMountAndClearsTheLastError) {
    addMainCamera();
    for (bool overlay : {true, false}) {
        // A leftover message shows that success clears the last error and does not merely leave it
        // alone.
        NativeAssetManager::setLastError("stale");
        const std::string handle = textOf(rootCanvas(overlay ? "overlay" : "camera", overlay));
        ASSERT_FALSE(handle.empty());
        EXPECT_EQ(lastError(), "(none)");
        Node* canvasNode = OI::prepareObjectLocate(std::string_view(handle), NodeStringMatchMode(0), NodeGropePattern::Self);
        ASSERT_NE(canvasNode, nullptr);
        EXPECT_EQ(canvasNode->parent(), nullptr);
        engine::Canvas* canvas = canvasNode->getComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode(), overlay ? engine::RenderMode::ScreenSpaceOverlay : engine::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(canvas->sortingOrder(), 3);
        // The same handle with the MountTrunk pattern leads to the mount below the canvas.
        Node* mount = OI::prepareObjectLocate(std::string_view(handle), NodeStringMatchMode(0), NodeGropePattern::MountTrunk);
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(mount->name(), "<Mount>");
        EXPECT_EQ(mount->parent(), canvasNode);
        auto* rect = mount->getComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->pivot(), Vector2(0.5f, 0.25f));
        // Anchors from 0 to 1 with zero offsets stretch the mount over the whole canvas; only its
        // pivot comes from the caller.
        EXPECT_EQ(rect->anchorMin(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rect->anchorMax(), Vector2(1.0f, 1.0f));
        EXPECT_EQ(rect->offsetMin(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rect->offsetMax(), Vector2(0.0f, 0.0f));
    }
}

TEST_F(CanvasObjectCreateTest, RootCanvasChecksItsNameAndHandle) {
    // With a camera present, the failures below are due to the name and the handle alone.
    addMainCamera();
    EXPECT_EQ(textOf(rootCanvas("<ui>", true)), "");
    EXPECT_EQ(lastError(), "Created Widget Name Can Not Be Start With '<'");
    EXPECT_EQ(textOf(rootCanvas("ui", true, "hud")), "hud");
    // The name is new, so the refusal rests on the repeated handle.
    EXPECT_EQ(textOf(rootCanvas("ui2", true, "hud")), "");
    EXPECT_EQ(lastError(), "Handle Duplicated For Create:hud");
}

} // namespace
