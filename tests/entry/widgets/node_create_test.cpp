/*
 * Exercises object creation through the interface layer: empty nodes, instances of a bundle
 * template and one-shot audio, each against an engine scene set up by the fixture. Parents and
 * assets are first registered under plain text handles, then a create call names them by those
 * handles. The node calls answer a handle in text form, which the tests resolve back to a node to
 * inspect it; the audio call answers only success, so its node is looked up by name. Refused
 * requests are checked for an empty handle or false, and in places for leaving no node behind.
 */
#include "entry/widgets/interface_object_create.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "tests/assets/assets_host.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
// Substitutes a readable marker when no error is recorded, so a failed comparison prints text.
std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

class NodeCreateTest : public ::testing::Test {
protected:
    void SetUp() override { NativeUIManager::InitialInstance(); }

    // Position is fixed at (1, 2, 3), so callers can tell world from local placement by the parent
    // they pass.
    std::string empty(const char* parent, const char* name, bool rect = false, FloatPoint2D size = {10, 20}) {
        return textOf(create.CreateEmptyObject(text(parent), 0, 0, text(nullptr), FloatVector3D{1, 2, 3}, text(name), 2,
                                               FloatVector3D{0, 0, 0}, FloatVector3D{1, 1, 1}, NativeBool(rect), size,
                                               FloatPoint2D{0.5f, 0.5f}));
    }
    static Node* byHandle(const std::string& handle) { return NvObjectIndex::findRegisteredHandle(std::string_view(handle)); }

    // Declared before the creator, so it is constructed first and destroyed last; both exist
    // before SetUp runs.
    nh::test::AssetsHost host;
    NativeImplement::ObjectsInvoke::InterfaceObjectCreate create;
};

TEST_F(NodeCreateTest, EmptyObjectAtTheTopTakesWorldValuesUnderAParentLocalOnes) {
    Node& parent = Node::create("parent");
    parent.transform().setPosition({10, 10, 10});
    NvObjectIndex::specifyHandleCode(&parent, "p");

    const std::string top = empty("", "top");
    ASSERT_FALSE(top.empty());
    // An error text is recorded even though creation succeeded, so success has to be judged by the
    // returned handle.
    EXPECT_EQ(lastError(), "Widget Not Found Self:");
    EXPECT_EQ(byHandle(top)->parent(), nullptr);
    EXPECT_EQ(byHandle(top)->transform().position(), Vector3(1, 2, 3));

    const std::string child = empty("p", "child");
    ASSERT_FALSE(child.empty());
    EXPECT_EQ(byHandle(child)->parent(), &parent);
    // With the parent at (10, 10, 10), a world placement would give a local position of (-9, -8,
    // -7) instead.
    EXPECT_EQ(byHandle(child)->transform().localPosition(), Vector3(1, 2, 3));

    // Counting all loaded nodes shows that an unknown parent leaves no half-made node behind.
    const size_t before = Node::allLoaded().size();
    EXPECT_EQ(empty("nobody", "lost"), "");
    EXPECT_EQ(Node::allLoaded().size(), before);
}

TEST_F(NodeCreateTest, EmptyObjectWithARectangleOfNegativeSize) {
    const std::string handle = empty(nullptr, "rect", true, {-1, 50});
    ASSERT_FALSE(handle.empty());
    auto* rect = byHandle(handle)->getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Only the height is asserted; the width resulting from -1 is not pinned down here.
    EXPECT_EQ(rect->sizeDelta().y, 50);
    EXPECT_EQ(rect->pivot(), Vector2(0.5f, 0.5f));
}

// A node template held as the bundle loader holds one: the engine owns the node.
std::shared_ptr<Node> heldTemplate(Node& root) {
    // The deleter goes through a weak reference because the engine may destroy the node before the
    // last shared pointer is released.
    engine::WeakRef<Node> ref(root);
    return std::shared_ptr<Node>(&root, [ref](Node*) {
        if (Node* node = ref.get())
            engine::Object::destroyImmediate(node);
    });
}

TEST_F(NodeCreateTest, BundleObjectsAreInactiveIndependentInstancesWithTheirOwnHandles) {
    Node& root = Node::createTemplate("tpl");
    Node::createTemplate("part", &root);
    // The template gets its own handle so the test can detect an instance inheriting it or taking
    // it over.
    NvObjectIndex::specifyHandleCode(&root, "tplRoot");
    const auto held = heldTemplate(root);
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(held, "prefab"));
    auto instance = [&](const char* name, bool active) {
        return textOf(create.CreateBundleObject(text(nullptr), 0, 0, text(nullptr), FloatVector3D{1, 2, 3}, text(name),
                                                2, text("prefab"), FloatVector3D{0, 0, 0}, FloatVector3D{1, 1, 1},
                                                NativeBool(active)));
    };
    const std::string a = instance("a", false);
    const std::string b = instance("b", true);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_NE(a, "tplRoot");
    Node* na = byHandle(a);
    Node* nb = byHandle(b);
    ASSERT_NE(na, nullptr);
    ASSERT_NE(nb, nullptr);
    EXPECT_NE(na, nb);
    EXPECT_EQ(na->name(), "a");
    EXPECT_FALSE(na->activeSelf());
    EXPECT_TRUE(nb->activeSelf());
    // Creating an active instance must not activate the template it was made from.
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(na->childCount(), 1);
    EXPECT_EQ(na->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(byHandle("tplRoot"), &root);
    na->setActive(true);
    EXPECT_TRUE(na->activeInHierarchy());

    EXPECT_EQ(instance("<x>", true), "");
    EXPECT_EQ(lastError(), "Created Widget Name Can Not Be Start With '<'");
    // The name is valid here, so the empty result comes from the unknown asset handle.
    EXPECT_EQ(textOf(create.CreateBundleObject(text(nullptr), 0, 0, text(nullptr), FloatVector3D{0, 0, 0}, text("c"), 2,
                                               text("missing"), FloatVector3D{0, 0, 0}, FloatVector3D{1, 1, 1},
                                               NativeBool(true))),
              "");
}

TEST_F(NodeCreateTest, OneShotAudioPlaysAtTheWorldPointAndLeavesAfterTheClip) {
    const auto clip = engine::AudioClip::create("ping", 0.5f);
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(clip, "ping"));
    Node& parent = Node::create("parent");
    parent.transform().setPosition({10, 0, 0});
    NvObjectIndex::specifyHandleCode(&parent, "p");

    EXPECT_FALSE(create.CreateOneShotAudio(text("nobody"), 0, 0, text(nullptr), FloatVector3D{0, 0, 0}, text("ping"), 1));
    EXPECT_FALSE(create.CreateOneShotAudio(text(nullptr), 0, 0, text(nullptr), FloatVector3D{0, 0, 0}, text("none"), 1));
    EXPECT_EQ(Node::find("One shot audio"), nullptr);

    EXPECT_TRUE(create.CreateOneShotAudio(text("p"), 0, 0, text(nullptr), FloatVector3D{1, 2, 3}, text("ping"), 0.5f));
    Node* sound = Node::find("One shot audio");
    ASSERT_NE(sound, nullptr);
    // The given point is an offset from the parent: (10, 0, 0) plus (1, 2, 3).
    EXPECT_EQ(sound->transform().position(), Vector3(11, 2, 3));
    // Stops as soon as the node is gone; the cap of 60 steps of 0.1 keeps a node that never leaves
    // from hanging the test.
    for (int i = 0; i < 60 && Node::find("One shot audio") != nullptr; ++i)
        engine::Engine::step(0.1f);
    EXPECT_EQ(Node::find("One shot audio"), nullptr);
}

} // namespace
