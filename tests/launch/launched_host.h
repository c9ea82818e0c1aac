#pragma once

// A test on the host started by its launch component from the process start, with the fake module
// bound in-process: an 800 x 600 screen, a main camera, the module's initial call made, and the
// module's root canvas "Ui" (handle "hUi") of 800 x 600. The module's widget events are recorded.

#include "assets/native_asset_manager.h"
#include "host/native_abi.h"
#include "launch/launch_main.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/java/desktop_activity.h"
#include "tests/launch/process_start.h"
#include "tests/support/buffer_text.h"
#include "tests/support/fake_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nh::test {

inline NhStrZeroTrmt text(const char* s) { return NhStrZeroTrmt{s}; }
// The empty-node creation as the module calls it by registered name; it answers the node's handle.
using EmptyFn = NhStrBuff(NhStrZeroTrmt, int32_t, int32_t, NhStrZeroTrmt, NhFloatVector3D, NhStrZeroTrmt,
                          int32_t, NhFloatVector3D, NhFloatVector3D, NhBool, NhFloatPoint2D, NhFloatPoint2D);
inline std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

template <class Base = ::testing::Test>
class LaunchedHostTest : public Base {
protected:
    using RootCanvasFn = NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, int32_t, NhFloatPoint2D, NhBool, int32_t,
                                   NhFloatPoint2D, int32_t);

    void SetUp() override {
        resetToProcessStart();
        m_activity = std::make_shared<java::DesktopActivity>();
        java::JavaPlayer::setCurrentActivity(m_activity);
        game().reset();
        NativeLauncherUtilities::setModuleSource([] { return NativeModule::fromExports(FakeGame::instance().exports()); });
        game().exportWidgetEventRecorder();
        engine::Screen::setResolution(800, 600, false);
        engine::Node& camera = engine::Node::create("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<engine::Camera>();
        engine::Node::create("Launcher").addComponent<Main>();
        ASSERT_TRUE(Launcher::launchStatus().isInitialed);
        engine::Engine::step(0.1f); // the module's initial call
        ASSERT_FALSE(textOf(game().call<RootCanvasFn>("NativeInterface.ObjectsInvoke.CreateRootCanvas",
                                                               text("hUi"), text("Ui"), 2, NhFloatPoint2D{800, 600},
                                                               NhBool(1), 0, NhFloatPoint2D{0.5f, 0.5f}, 0))
                         .empty())
            << lastError();
    }
    void TearDown() override { endLaunchedHost(); }

    static FakeGame& game() { return FakeGame::instance(); }

    std::shared_ptr<java::DesktopActivity> m_activity;
};

} // namespace nh::test
