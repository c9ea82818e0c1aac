/*
 * Checks a store that maps a path to a maker function and hands out shared assets by path and
 * class. The fixture registers one font maker before each test and counts its runs, so m_made
 * tells a kept asset from one made anew. Unloading, destroying, sweeping and shutdown are each
 * followed by another load to see what the store does next.
 */
#include "platform/engine/resources.h"

#include "platform/engine/asset_pool.h"
#include "platform/engine/application.h"
#include "platform/engine/font.h"
#include "platform/engine/texture.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using enginetest::EngineTest;

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The maker captures the fixture, so it must not run once the test object is gone.
        Resources::add("fonts/main", [this] {
            ++m_made;
            return std::make_shared<Font>("main", 12);
        });
    }
    int m_made = 0;
};

TEST_F(ResourcesTest, LoadByPathAndClassMakesOnceAndUnloadDestroys) {
    auto font = Resources::load<Font>("fonts/main");
    ASSERT_NE(font, nullptr);
    // Asking for the base class finds the same font, and asking for an unrelated class gives null;
    // neither runs the maker again.
    EXPECT_EQ(Resources::load("fonts/main", Object::staticType()), font);
    EXPECT_EQ(Resources::load<Texture2D>("fonts/main"), nullptr);
    EXPECT_EQ(Resources::load<Font>("fonts/none"), nullptr);
    EXPECT_EQ(m_made, 1);
    EXPECT_TRUE(AssetPool::contains(font.get()));

    WeakRef<Font> ref(font.get());
    // The local pointer still holds the memory, so font.get() stays usable as an address although
    // the object counts as destroyed. It also means the new font cannot land at the same address.
    EXPECT_TRUE(Resources::unloadAsset(font.get()));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(AssetPool::contains(font.get()));
    EXPECT_EQ(AssetPool::count(), 0u) << "the pool lets go of it";
    EXPECT_FALSE(Resources::unloadAsset(font.get()));
    auto again = Resources::load<Font>("fonts/main");
    EXPECT_NE(again, font);
    EXPECT_EQ(m_made, 2);
}

TEST_F(ResourcesTest, TheRequestCompletesWithTheAsset) {
    auto request = Resources::loadAsync("fonts/main", Font::staticType());
    ASSERT_NE(request, nullptr);
    // One step is not enough: the request is done after the second.
    Engine::step(0.1f);
    EXPECT_FALSE(request->isDone());
    Engine::step(0.1f);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), Resources::load<Font>("fonts/main"));
    // A class mismatch does not leave the request pending; it completes with a null asset.
    auto wrong = Resources::loadAsync("fonts/main", Texture2D::staticType());
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_TRUE(wrong->isDone());
    EXPECT_EQ(wrong->asset(), nullptr);
}

TEST_F(ResourcesTest, AResourceDestroyedWhileHeldIsMadeAgain) {
    auto font = Resources::load<Font>("fonts/main");
    Object::destroyImmediate(font.get());
    // The held pointer is not null, so the store has to look at whether the object is alive before
    // handing it out again.
    auto again = Resources::load<Font>("fonts/main");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, font);
    EXPECT_TRUE(again->isAlive());
    EXPECT_EQ(m_made, 2);
}

TEST_F(ResourcesTest, AnUnheldResourceIsSweptAndMadeAgain) {
    // The temporary pointer ends with this statement, so only a weak reference is left here and
    // the sweep may take the font.
    WeakRef<Font> ref(Resources::load<Font>("fonts/main").get());
    Application::unloadUnusedAssets();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_NE(Resources::load<Font>("fonts/main"), nullptr);
    EXPECT_EQ(m_made, 2);
}

TEST_F(ResourcesTest, ShutdownForgetsTheStoreAndEmptiesThePool) {
    auto font = Resources::load<Font>("fonts/main");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(AssetPool::count(), 1u);
    Engine::shutdown();
    EXPECT_EQ(AssetPool::count(), 0u);
    EXPECT_EQ(Resources::load<Font>("fonts/main"), nullptr) << "the path is known no more";
    EXPECT_EQ(m_made, 1);
}

} // namespace
