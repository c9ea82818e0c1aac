/*
 * Exercises the object creation calls by the class and method names under which they are
 * registered, passing arguments in the interop types and reading back a handle string or a success
 * flag. Fixture setup registers the implementation, and the host then dispatches each call to it.
 * A returned handle is looked up in the object index to inspect the node, while a refused creation
 * is recognised by an empty handle and by the text left in the asset manager's last error. That
 * error and the registered objects are shared state, so the order of calls within a case matters.
 */
#include "entry/nodes/common_object_create.h"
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

#include <memory>
#include <string>

namespace {

using namespace InterfaceRegister;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

using EmptyFn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, FloatVector3D,
                        FloatVector3D, NativeBool, FloatPoint2D, FloatPoint2D);
using BundleFn = StrBuff(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, int32_t, StrZeroTrmt,
                         FloatVector3D, FloatVector3D, NativeBool);
using AudioFn = NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, FloatVector3D, StrZeroTrmt, float);

StrZeroTrmt text(const char* s) { return StrZeroTrmt{s}; }
using nh::test::textOf;
// The placeholder makes a missing error distinguishable from an empty one in a failed comparison.
std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }
Node* byHandle(const std::string& handle) { return NvObjectIndex::findRegisteredHandle(std::string_view(handle)); }

// A node template held as the bundle loader holds one: the engine owns the node.
std::shared_ptr<Node> heldTemplate(Node& root) {
    // The shared pointer must not delete the node itself, since the engine owns it. The weak
    // reference lets the deleter notice that the node is already gone and do nothing, instead of
    // destroying it twice.
    engine::WeakRef<Node> ref(root);
    return std::shared_ptr<Node>(&root, [ref](Node*) {
        if (Node* node = ref.get())
            engine::Object::destroyImmediate(node);
    });
}

class CommonObjectCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any host call, because the calls reach the implementation registered
        // here.
        ExpCommonObjectCreate::RegisterInterfaceInvoke(std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectCreate>());
        // The last error outlives a single case, so it is cleared to keep an earlier failure out
        // of the checks.
        NativeAssetManager::setLastError(std::nullopt);
    }
    // Fixes the arguments the cases do not vary: no parent key, position (1, 2, 3) and unit scale.
    // The mode decides what happens when the name is already taken.
    std::string empty(const char* name, int32_t mode, bool rect = false, FloatPoint2D size = {10, 20},
                      const char* expect = nullptr) {
        return textOf(host.call<EmptyFn>("ObjectsInvoke", "CreateEmptyObject", text(nullptr), 1, 0, text(expect),
                                         FloatVector3D{1, 2, 3}, text(name), mode, FloatVector3D{0, 0, 0},
                                         FloatVector3D{1, 1, 1}, NativeBool(rect), size, FloatPoint2D{0.5f, 0.5f}));
    }
    // Instantiates whatever asset is attached under "prefab", so a case must attach its template
    // before calling this.
    std::string bundle(const char* name, bool active) {
        return textOf(host.call<BundleFn>("ObjectsInvoke", "CreateBundleObject", text(""), 1, 0, text(nullptr),
                                          FloatVector3D{0, 0, 0}, text(name), 2, text("prefab"), FloatVector3D{0, 0, 0},
                                          FloatVector3D{1, 1, 1}, NativeBool(active)));
    }

    nh::test::AssetsHost host;
};

TEST_F(CommonObjectCreateTest, EmptyObjectsByTheirRegisteredName) {
    const std::string handle = empty("top", 2);
    ASSERT_NE(byHandle(handle), nullptr);
    // The handle is a fixed prefix followed by the node's instance id, which keeps handles
    // distinct even for nodes with equal names.
    EXPECT_EQ(handle, "[u]Go" + std::to_string(byHandle(handle)->instanceId()));
    EXPECT_EQ(byHandle(handle)->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(lastError(), "Widget Not Found Self:"); // the empty parent key's lookup

    const std::string rect = empty("rect", 2, true, {-1, 50});
    auto* transform = byHandle(rect)->getComponent<engine::RectTransform>();
    ASSERT_NE(transform, nullptr);
    // Both anchors lie at the same point, so sizeDelta is the size itself and not an offset from
    // the parent's size.
    EXPECT_EQ(transform->sizeDelta().y, 50);
    EXPECT_EQ(transform->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(transform->anchorMax(), Vector2(0.5f, 0.5f));

    // The first node named "top" still exists, so mode 0 refuses the name, while mode 2 below
    // accepts it and creates a second node with its own handle.
    EXPECT_EQ(empty("top", 0), ""); // KeepOrignal
    EXPECT_EQ(lastError(), "Duplicated Widget Name:top");
    const std::string twin = empty("top", 2); // Duplicate
    ASSERT_FALSE(twin.empty());
    EXPECT_NE(twin, handle);
    EXPECT_EQ(byHandle(twin)->name(), "top");
}

TEST_F(CommonObjectCreateTest, BundleObjectsStartInactiveAndRefuseAngledNames) {
    Node& root = Node::createTemplate("tpl");
    const auto held = heldTemplate(root);
    // From here the code "prefab" leads to the template, which the shared pointer keeps alive
    // until the end of the case.
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(held, "prefab"));
    const std::string instance = bundle("inst", false);
    ASSERT_NE(byHandle(instance), nullptr);
    EXPECT_FALSE(byHandle(instance)->activeSelf());
    // The active flag concerns the instance; the template itself has to remain inactive.
    EXPECT_FALSE(root.activeSelf());

    // Taken after the first instance exists, so an equal count later proves that the refused call
    // left no node behind.
    const std::size_t nodes = Node::allLoaded().size();
    EXPECT_EQ(bundle("<inst>", true), "");
    EXPECT_EQ(lastError(), "Created Widget Name Can Not Be Start With '<'"); // the check's text, as for every creator
    EXPECT_EQ(Node::allLoaded().size(), nodes);
}

TEST_F(CommonObjectCreateTest, OneShotAudioIgnoresTheExpectedHandleAndPlaysAtTheCarriedPoint) {
    const auto clip = engine::AudioClip::create("ping", 0.5f);
    ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(clip, "ping"));
    Node& parent = Node::create("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    // Taken before the call to show that the sound's node gets no registered handle, neither the
    // requested "wanted" nor a generated one.
    const std::size_t handles = NvObjectIndex::registeredCount();
    EXPECT_TRUE(host.call<AudioFn>("ObjectsInvoke", "CreateOneShotAudio", text("parent"), 1, 0, text("wanted"),
                                   FloatVector3D{1, 2, 3}, text("ping"), 0.5f));
    Node* sound = Node::find("One shot audio");
    ASSERT_NE(sound, nullptr);
    // The given point is local to the parent: doubled by its scale and moved by its position, (1,
    // 2, 3) becomes (10 + 2, 4, 6).
    EXPECT_EQ(sound->transform().position(), Vector3(12, 4, 6));
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("wanted"), nullptr);
    EXPECT_EQ(NvObjectIndex::registeredCount(), handles);
    // Moving the parent afterwards shows that the point was converted once at creation and that
    // the sound does not follow the parent.
    parent.transform().setPosition({-50, 0, 0});
    EXPECT_EQ(sound->transform().position(), Vector3(12, 4, 6)); // it stays where it began
}

} // namespace
