/*
 * Drives scene loading and root persistence through the static SceneManager, with real nodes and
 * weak references that tell afterwards what was destroyed. Tests that need a scene of their own
 * register it by name, build index and builder, then load it. A root handed to dontDestroyOnLoad
 * moves to the persistent scene and outlives a load together with its children.
 */
#include "platform/engine/scene.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using ::testing::ElementsAre;

using SceneTest = EngineTest;

TEST_F(SceneTest, LoadKeepsOnlyPersistentRoots) {
    int built = 0;
    SceneManager::registerScene("Level", 3, [&](Scene& scene) {
        // The builder runs once the new scene is active, so the parentless node it makes becomes a
        // root there.
        ++built;
        EXPECT_EQ(&scene, &SceneManager::activeScene());
        Node::create("fromBuilder");
    });
    Node& goes = Node::create("goes");
    Node::create("goesChild", &goes).addComponent<Recorder>();
    Node& stays = Node::create("stays");
    Node& staysChild = Node::create("staysChild", &stays);
    SceneManager::dontDestroyOnLoad(stays);
    WeakRef<Node> goesRef(goes), staysRef(stays), staysChildRef(staysChild);
    // Drops the calls recorded during setup, so the list checked below holds those of the load
    // alone.
    takeCalls();

    ASSERT_TRUE(SceneManager::loadScene("Level"));
    EXPECT_FALSE(goesRef);
    EXPECT_TRUE(staysRef);
    EXPECT_TRUE(staysChildRef);
    EXPECT_THAT(takeCalls(), ElementsAre("goesChild:onDisable", "goesChild:onDestroy"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneManager::activeScene().name(), "Level");
    EXPECT_EQ(SceneManager::activeScene().buildIndex(), 3);
    // "stays" survives but is a root of the persistent scene, which leaves the builder's node as
    // the one root here.
    ASSERT_EQ(SceneManager::activeScene().rootCount(), 1);
    EXPECT_EQ(SceneManager::activeScene().roots()[0]->name(), "fromBuilder");
    EXPECT_EQ(SceneManager::persistentScene().buildIndex(), -1);
    EXPECT_EQ(SceneManager::loadedScenes().back(), &SceneManager::persistentScene());
}

TEST_F(SceneTest, RootsMadeWhileTheOldSceneGoesGoWithIt) {
    SceneManager::registerScene("Empty", 1, [](Scene&) {});
    auto* leaving = Node::create("leaving").addComponent<Recorder>();
    // This root is born inside the destruction of the old scene; it must not leak into the next
    // one.
    leaving->onDestroyed = [](Recorder&) { Node::create("made while going"); };
    ASSERT_TRUE(SceneManager::loadScene("Empty"));
    EXPECT_EQ(Node::find("made while going"), nullptr);
    EXPECT_EQ(SceneManager::activeScene().rootCount(), 0);
}

TEST_F(SceneTest, RefusedLoadsAndMoves) {
    LogCapture log;
    Node& kept = Node::create("kept");
    WeakRef<Node> keptRef(kept);
    EXPECT_FALSE(SceneManager::loadScene("Nowhere"));
    EXPECT_EQ(log.count(LogLevel::Error, "Nowhere"), 1u);
    EXPECT_TRUE(kept.isAlive());
    Node& child = Node::create("child", &kept);
    SceneManager::dontDestroyOnLoad(child);
    EXPECT_EQ(child.parent(), &kept);
    EXPECT_EQ(log.count(LogLevel::Warning, "only a root node"), 1u);
    EXPECT_TRUE(SceneManager::loadScene("Main"));
    EXPECT_FALSE(keptRef); // not persistent: gone with the scene
    EXPECT_EQ(SceneManager::activeScene().rootCount(), 0);
}

TEST_F(SceneTest, PersistentRootCanBeMadeChildAgain) {
    Node& kept = Node::create("kept");
    SceneManager::dontDestroyOnLoad(kept);
    Node& holder = Node::create("holder");
    kept.setParent(&holder);
    // Taking a parent in the active scene pulls the node out of the persistent one, so the next
    // load destroys it.
    EXPECT_EQ(&kept.scene(), &SceneManager::activeScene());
    WeakRef<Node> ref(kept);
    SceneManager::loadScene("Main");
    EXPECT_FALSE(ref);
}

} // namespace
