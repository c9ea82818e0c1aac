/*
 * Tests a cache that finds nodes by name, remembers the last hit and is trimmed as the engine
 * steps. A lookup can be answered from the last hit, from the cache or by a search of the scene,
 * and the tests rename, deactivate and age nodes to check each way.
 */
#include "objects/native_ui_manager.h"

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::Node;

class NameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NativeUIManager::InitialInstance());
        Engine::step(0.1f); // the manager starts
    }
    void TearDown() override { Engine::shutdown(); }
    NativeUIManager& manager() { return *NativeUIManager::getInstance(); }
};

// Uses no fixture, because the fixture would create the manager. The engine is therefore shut down
// by hand at the end.
TEST(NameCacheBeforeStartUp, AnswersNull) {
    Node::create("button");
    EXPECT_EQ(NativeUIManager::getInstance(), nullptr);
    EXPECT_EQ(NativeUIManager::findObject("button"), nullptr);
    Engine::shutdown();
}

TEST_F(NameCacheTest, FindsCachesAndAnswersTheLastHit) {
    Node& button = Node::create("button");
    EXPECT_EQ(NativeUIManager::findObject("button"), &button);
    EXPECT_TRUE(manager().isCached("button"));
    EXPECT_EQ(manager().lastLinked(), &button);
    EXPECT_EQ(NativeUIManager::findObject("button"), &button);
    EXPECT_EQ(NativeUIManager::findObject("nothing"), nullptr);
    EXPECT_FALSE(manager().isCached("nothing"));
    // A miss neither enters the cache nor replaces the last hit.
    EXPECT_EQ(manager().lastLinked(), &button);
}

TEST_F(NameCacheTest, ARenamedNodeIsNotFoundByItsOldName) {
    Node& button = Node::create("button");
    Node& label = Node::create("label");
    ASSERT_EQ(NativeUIManager::findObject("button"), &button);
    ASSERT_EQ(NativeUIManager::findObject("label"), &label); // "button" is no longer the last hit
    button.setName("renamed");
    // The cached entry is checked against the node's present name. It no longer matches, so the
    // entry is dropped and nothing is returned.
    EXPECT_EQ(NativeUIManager::findObject("button"), nullptr);
    EXPECT_FALSE(manager().isCached("button"));
    label.setName("button"); // also through the last hit
    EXPECT_EQ(NativeUIManager::findObject("label"), nullptr);
    EXPECT_EQ(NativeUIManager::findObject("button"), &label);
}

TEST_F(NameCacheTest, ACachedNodeMadeInactiveIsStillReturned) {
    Node& button = Node::create("button");
    Node& other = Node::create("other");
    ASSERT_EQ(NativeUIManager::findObject("button"), &button);
    ASSERT_EQ(NativeUIManager::findObject("other"), &other);
    button.setActive(false);
    EXPECT_EQ(NativeUIManager::findObject("button"), &button);
    Node& hidden = Node::create("hidden");
    hidden.setActive(false);
    EXPECT_EQ(NativeUIManager::findObject("hidden"), nullptr); // the scene search finds active nodes only
}

TEST_F(NameCacheTest, TrimKeepsTheMostRecentlyTouched) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 65; ++i)
        nodes.push_back(&Node::create("n" + std::to_string(i)));
    for (int i = 0; i < 65; ++i) {
        Engine::step(0.1f); // the clock moves between touches; the cache is never above 64 before the last
        ASSERT_EQ(NativeUIManager::findObject(nodes[i]->name()), nodes[i]);
    }
    EXPECT_EQ(manager().cachedCount(), 65u);
    // Trimming waits for a step, so the count is still 65 just before it. The oldest 33 entries,
    // n0 to n32, then go and n33 to n64 stay. The last hit is cleared as well, although n64 is
    // still cached.
    Engine::step(0.1f);
    EXPECT_EQ(manager().cachedCount(), 32u);
    EXPECT_EQ(manager().lastLinked(), nullptr);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(manager().isCached("n" + std::to_string(i)), i >= 33) << i;
}

} // namespace
