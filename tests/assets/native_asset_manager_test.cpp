#include "assets/native_asset_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeAssetManager, OneLiveManagerOnAPersistentNeverSavedRoot) {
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
    engine::Engine::step(0.1f);
    EXPECT_EQ(NativeAssetManager::getInstance(), spare);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "NativeAssetManager: Reset Self"), 1u);
    engine::Engine::shutdown();
}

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
