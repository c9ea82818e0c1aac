/*
 * Checks the manager's lifetime, its last error slot and the path an error takes into the slot,
 * the log and the on-screen overlay. The manager lives on a node of the persistent scene and gives
 * out the asset and loading stores, which are null while no manager lives. The error functions are
 * static and work without a manager, so the slot can hold a value from an earlier test. The tests
 * that depend on there being no manager therefore begin by shutting the engine down.
 */
#include "assets/native_asset_manager.h"

#include "assets/load_maintain.h"
#include "assets/native_assets.h"
#include "host/gui_log.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Covers creation, the refused second creation, and replacement after the manager's node is
// destroyed.
TEST(NativeAssetManager, OneLiveManagerOnAPersistentNeverSavedRoot) {
    // Removes any manager left by an earlier test, as the first InitialInstance below must be the
    // one that creates it.
    engine::Engine::shutdown();
    engine::LogCapture log;
    ASSERT_TRUE(NativeAssetManager::InitialInstance());
    EXPECT_FALSE(NativeAssetManager::InitialInstance());
    NativeAssetManager* manager = NativeAssetManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->node().name(), "NativeAssetManager");
    EXPECT_EQ(&manager->node().scene(), &engine::SceneManager::persistentScene());
    EXPECT_EQ(manager->node().hideFlags(), engine::HideFlags::DontSave);

    // Gone: a new one replaces it; a spare manager ticking meanwhile takes over once.
    engine::Object::destroyImmediate(&manager->node());
    auto* spare = engine::Node::create("Spare").addComponent<NativeAssetManager>();
    engine::Engine::step(0.1f);
    // The second step shows that the takeover happens once: the warning is still counted a single
    // time.
    engine::Engine::step(0.1f);
    EXPECT_EQ(NativeAssetManager::getInstance(), spare);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "NativeAssetManager: Reset Self"), 1u);
    engine::Engine::shutdown();
}

// An empty string is a stored error with no text, while nullopt means no error; a reader must test
// has_value, not emptiness.
TEST(NativeAssetManager, LastErrorSlotKeepsNullApartFromEmpty) {
    EXPECT_EQ(NativeAssetManager::objectHandlePrefix(), "[u]");
    NativeAssetManager::setLastError("Widget Not Found 0:key");
    EXPECT_EQ(NativeAssetManager::lastError(), std::optional<std::string>("Widget Not Found 0:key"));
    NativeAssetManager::setLastError(std::string());
    EXPECT_EQ(NativeAssetManager::lastError(), std::optional<std::string>(""));
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_FALSE(NativeAssetManager::lastError().has_value());
}

} // namespace

namespace {

TEST(NativeAssetManager, ErrorsCarryTheCatcherAndCriticalOnesReachTheOverlay) {
    engine::Engine::shutdown();
    engine::LogCapture log;
    // The catcher's name goes in front in brackets, so "x" is stored and logged as
    // "(fetchForTextBasic)x".
    NativeAssetManager::handleError("fetchForTextBasic", "x", false);
    EXPECT_EQ(NativeAssetManager::lastError(), "(fetchForTextBasic)x");
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "(fetchForTextBasic)x"), 1u);
    // The overlay's lines are shared by the whole process, so later checks count from this number
    // instead of from zero.
    const size_t lines = GUILog::getAllItems().size();

    // Critical and without the trace: the overlay gains one line, found at the front, with the
    // rank Fatal. The stored text joins the catcher, the exception's type and its message.
    NativeAssetManager::handleException("fetchForSize", std::invalid_argument("bad size"), true, false);
    EXPECT_EQ(NativeAssetManager::lastError(), "(fetchForSize)std::invalid_argument:bad size");
    ASSERT_EQ(GUILog::getAllItems().size(), lines + 1);
    EXPECT_EQ(GUILog::getAllItems().front()->rank(), GUILogRank::Fatal);
    EXPECT_EQ(GUILog::getAllItems().front()->color(), engine::Color(1.0f, 0.0f, 0.5f, 1.0f));

    // With the trace: the failure and its stack first, as information and a white line.
    NativeAssetManager::handleException("op", std::make_exception_ptr(std::runtime_error("m")), false, true);
    EXPECT_EQ(NativeAssetManager::lastError(), "(op)std::runtime_error:m");
    EXPECT_EQ(log.count(engine::LogLevel::Info, "(std::runtime_error)m"), 1u);
    ASSERT_EQ(GUILog::getAllItems().size(), lines + 2);
    EXPECT_EQ(GUILog::getAllItems().front()->rank(), GUILogRank::Log);
    // Empties the static slot so that this error does not reach later tests.
    NativeAssetManager::setLastError(std::nullopt);
    engine::Engine::shutdown();
}

// Follows both accessors from no manager, through a live one, to shutdown.
TEST(NativeAssetManager, AccessorsFollowTheLiveManagerAndOutliveTheQuit) {
    engine::Engine::shutdown();
    NativeAssetManager::doUpdate(); // no manager: nothing
    EXPECT_EQ(NativeAssetManager::Assets(), nullptr);
    EXPECT_EQ(NativeAssetManager::Loadings(), nullptr);
    ASSERT_TRUE(NativeAssetManager::InitialInstance());
    NativeAssets* assets = NativeAssetManager::Assets();
    LoadMaintain* loadings = NativeAssetManager::Loadings();
    ASSERT_NE(assets, nullptr);
    ASSERT_NE(loadings, nullptr);
    // The quit message alone must not take the stores away: the same pointers are expected after
    // it, and Assets() turns null once the engine is shut down.
    engine::Engine::sendApplicationQuit();
    EXPECT_EQ(NativeAssetManager::Assets(), assets);
    EXPECT_EQ(NativeAssetManager::Loadings(), loadings);
    engine::Engine::shutdown();
    EXPECT_EQ(NativeAssetManager::Assets(), nullptr);
}

} // namespace
