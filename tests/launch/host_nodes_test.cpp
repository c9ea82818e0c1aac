// The host's own nodes against a hostile module: creations in Overwrite mode that would replace one
// of them are refused, and the nodes replaced by name lose their handles at once. Through the whole
// started host and the fake module, so that what must keep working afterwards is the real thing.

#include "launch/launcher.h"

#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/main_entry.h"
#include "launch/launch_main.h"
#include "objects/nv_object_index.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/application.h"
#include "platform/engine/ui_input_driver.h"
#include "platform/java/desktop_activity.h"
#include "services/interface_system.h"
#include "tests/launch/launched_host.h"
#include "tests/support/fake_game.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Node;
using nh::test::FakeGame;

using P2 = NhFloatPoint2D;
using V3 = NhFloatVector3D;
using nh::test::EmptyFn;
using BundleFn = NhStrBuff(NhStrZeroTrmt, int32_t, int32_t, NhStrZeroTrmt, V3, NhStrZeroTrmt, int32_t, NhStrZeroTrmt,
                           V3, V3, NhBool);
using RootCanvasFn = NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, int32_t, P2, NhBool, int32_t, P2, int32_t);
using ImageButtonFn = NhStrBuff(NhStrZeroTrmt, int32_t, int32_t, NhStrZeroTrmt, V3, NhStrZeroTrmt, int32_t, P2, P2,
                                NhBool, NhStrZeroTrmt, uint32_t, int32_t, P2, P2, NhStrZeroTrmt, intptr_t);
using ImageLableFn = NhStrBuff(NhStrZeroTrmt, int32_t, int32_t, NhStrZeroTrmt, V3, NhStrZeroTrmt, int32_t, P2, P2,
                               NhStrZeroTrmt, uint32_t, NhStrZeroTrmt, int32_t, NhBool, NhBool, int32_t, float);
using ActiveFn = NhBool(NhStrZeroTrmt, int32_t, int32_t, NhBool);

constexpr int32_t kOverwrite = 1;
constexpr int32_t kByHandle = 0;
constexpr int32_t kByName = 1;

using nh::test::lastError;
using nh::test::text;
using nh::test::textOf;

// The launched host with the module's button "Btn" (click code "B") in the middle of its canvas
// "Ui", and a bundle template whose asset handle is "prefab".
class HostNodesTest : public nh::test::LaunchedHostTest<> {
protected:
    void SetUp() override {
        LaunchedHostTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(button("Btn", "hBtn", 2).empty()) << lastError();
        engine::Canvas::forceUpdateCanvases();

        Node& tpl = Node::createTemplate("tpl");
        Node::createTemplate("part", &tpl);
        m_prefab = heldTemplate(tpl);
        ASSERT_TRUE(NativeAssetManager::Assets()->attachHandleCode(m_prefab, "prefab"));
    }
    void TearDown() override {
        m_prefab.reset();
        LaunchedHostTest::TearDown();
    }

    // A node template held as the bundle loader holds one: the engine owns the node.
    static std::shared_ptr<Node> heldTemplate(Node& root) {
        engine::WeakRef<Node> ref(root);
        return std::shared_ptr<Node>(&root, [ref](Node*) {
            if (Node* node = ref.get())
                engine::Object::destroyImmediate(node);
        });
    }

    static std::string empty(const char* name, const char* expect, int32_t mode) {
        return textOf(game().call<EmptyFn>("NativeInterface.ObjectsInvoke.CreateEmptyObject", text(nullptr), 0, 0,
                                           text(expect), V3{0, 0, 0}, text(name), mode, V3{0, 0, 0}, V3{1, 1, 1},
                                           NhBool(0), P2{0, 0}, P2{0.5f, 0.5f}));
    }
    static std::string bundle(const char* name, const char* expect, int32_t mode) {
        return textOf(game().call<BundleFn>("NativeInterface.ObjectsInvoke.CreateBundleObject", text(nullptr), 0, 0,
                                            text(expect), V3{0, 0, 0}, text(name), mode, text("prefab"), V3{0, 0, 0},
                                            V3{1, 1, 1}, NhBool(1)));
    }
    static std::string label(const char* name, const char* expect, int32_t mode) {
        return textOf(game().call<ImageLableFn>("NativeInterface.ObjectsInvoke.CreateImageLable", text("hUi"), 0, 0,
                                                text(expect), V3{0, 200, 0}, text(name), mode, P2{40, 40},
                                                P2{0.5f, 0.5f}, text(nullptr), 0xffffffffu, text(nullptr), 0, NhBool(0),
                                                NhBool(1), 0, 1.0f));
    }
    static std::string button(const char* name, const char* expect, int32_t mode) {
        return textOf(game().call<ImageButtonFn>("NativeInterface.ObjectsInvoke.CreateImageButton", text("hUi"), 0, 0,
                                                 text(expect), V3{0, 0, 0}, text(name), mode, P2{100, 40},
                                                 P2{0.5f, 0.5f}, NhBool(1), text(nullptr), 0xffffffffu, 0, P2{0, 0},
                                                 P2{1, 1}, text("B"), intptr_t(7)));
    }

    std::shared_ptr<Node> m_prefab;
};

// Every way the module could replace a protected node: each creator kind, by the node's name and
// by its handle. Each is refused with the node's name, leaves nothing, and the host goes on.
TEST_F(HostNodesTest, OverwriteCreationsNeverReplaceTheHostsOwnNodes) {
    // The exit helper as ExitApplicationAsCode plants it, kept from running so the host goes on.
    Node& exiter = Node::create(std::string(NativeImplement::SystemInvoke::ApplicationExiter::GameObjectKey));
    exiter.addComponent<NativeImplement::SystemInvoke::ApplicationExiter>()->setEnabled(false);

    const char* protectedNames[] = {"NativeInterface", "NativeUIManager", "NativeAssetManager", "NativeIOManager",
                                    "GUIManager",      "EventSystem",     "ApplicationExiter"};
    struct Creator {
        const char* kind;
        std::function<std::string(const char* name, const char* expect)> create;
    };
    const Creator creators[] = {
        {"empty node", [](const char* name, const char* expect) { return empty(name, expect, kOverwrite); }},
        {"bundle template", [](const char* name, const char* expect) { return bundle(name, expect, kOverwrite); }},
        {"canvas widget", [](const char* name, const char* expect) { return label(name, expect, kOverwrite); }},
        {"root canvas",
         [](const char* name, const char* expect) {
             return textOf(game().call<RootCanvasFn>("NativeInterface.ObjectsInvoke.CreateRootCanvas", text(expect),
                                                     text(name), kOverwrite, P2{800, 600}, NhBool(1), 0,
                                                     P2{0.5f, 0.5f}, 0));
         }},
    };
    for (const char* name : protectedNames) {
        Node* node = Node::find(name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_EQ(node->parent(), nullptr) << name;
        // As the module gets it: a handle found by the node's name.
        const std::string handle = std::string("h") + name;
        ASSERT_NE(NvObjectIndex::specifyHandleCode(node, handle), nullptr) << name;
        for (const Creator& creator : creators) {
            for (const bool byHandle : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << ", " << creator.kind << (byHandle ? ", by handle" : ", by name"));
                const size_t nodes = Node::allLoaded().size();
                NativeAssetManager::setLastError(std::nullopt);
                EXPECT_EQ(byHandle ? creator.create("Fresh", handle.c_str()) : creator.create(name, nullptr), "");
                EXPECT_EQ(lastError(), std::string("Manager Node Can Not Be Changed:") + name);
                EXPECT_EQ(Node::allLoaded().size(), nodes);
                EXPECT_FALSE(node->isDestroyRequested());
                EXPECT_EQ(node->name(), name);
                EXPECT_EQ(NvObjectIndex::findRegisteredHandle(std::string_view(handle)), node);
            }
        }
    }
    engine::Engine::step(0.1f);
    for (const char* name : protectedNames)
        EXPECT_NE(Node::find(name), nullptr) << name;

    // The module still receives its updates, finds its widgets by name, and gets its button's taps.
    const int updates = game().productiveUpdates();
    engine::Engine::step(0.1f);
    EXPECT_GT(game().productiveUpdates(), updates);
    EXPECT_TRUE(NativeImplement::MainEntry::instanceExist());
    EXPECT_EQ(game().call<ActiveFn>("NativeInterface.ObjectsInvoke.ModifyNodeActiveStatus", text("Btn"), kByName, 0,
                                    NhBool(1)),
              1)
        << lastError();
    engine::Canvas::forceUpdateCanvases();
    const size_t events = game().widgetEvents().size();
    engine::UiInputDriver().tap({400, 300});
    ASSERT_EQ(game().widgetEvents().size(), events + 1);
    EXPECT_EQ(game().widgetEvents().back().handle, "hBtn");
    EXPECT_EQ(game().widgetEvents().back().code, "B");
}

// In one update the module replaces its button by name and then uses the old handle: the call
// answers as for a missing node, and the new button is the one that gets the taps.
TEST_F(HostNodesTest, TheHandleOfANodeReplacedByNameFindsNothingInTheSameUpdate) {
    std::string replacement;
    NhBool oldAnswer = 1, nameAnswer = 0;
    game().onUpdate = [&](FakeGame& g, bool, float, int32_t& count) {
        replacement = button("Btn", nullptr, kOverwrite);
        oldAnswer = g.call<ActiveFn>("NativeInterface.ObjectsInvoke.ModifyNodeActiveStatus", text("hBtn"), kByHandle,
                                     0, NhBool(0));
        nameAnswer = g.call<ActiveFn>("NativeInterface.ObjectsInvoke.ModifyNodeActiveStatus", text("Btn"), kByName, 0,
                                      NhBool(1));
        g.onUpdate = nullptr;
        count = 1;
        return true;
    };
    engine::Engine::step(0.1f);
    ASSERT_FALSE(replacement.empty()) << lastError();
    EXPECT_EQ(oldAnswer, 0);
    EXPECT_EQ(nameAnswer, 1);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("hBtn"), nullptr);

    engine::Engine::step(0.1f);
    engine::Canvas::forceUpdateCanvases();
    const size_t events = game().widgetEvents().size();
    engine::UiInputDriver().tap({400, 300});
    ASSERT_EQ(game().widgetEvents().size(), events + 1);
    EXPECT_EQ(game().widgetEvents().back().handle, replacement);
}

} // namespace
