/*
 * Checks widget creation from name and handle rules to the final replacement of older nodes. A
 * creation first checks the name and the expected handle, then runs the caller's build step on a
 * new node, and after that settles the handle and, in mode 1, removes the earlier holders. It ends
 * in one of three ways: a handle as the answer, an empty answer, or an exception. Replaced nodes
 * lose their handles at once but live until the engine steps, whereas the node of a failed
 * creation is gone immediately. Scene and last error are shared, so they are reset before a test.
 */
#include "objects/widget_create.h"

#include "assets/native_asset_manager.h"
#include "host/failure_report.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"

#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NativeImplement::ObjectsInvoke;
using engine::Engine;
using engine::Node;
using engine::Object;
using engine::WeakRef;

using nh::test::textOf;

// The marker tells an unset error from an empty error text.
std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

// One creation through the frame with a trivial build; a raised failure is caught and kept.
struct Outcome {
    // Empty together with no failure means a refusal or a failed build step; a refusal leaves its
    // reason in the last error.
    std::string answer;
    std::optional<std::string> failure;
    // Turns null when the node is destroyed, so a test can ask whether it is gone. It is also null
    // when the build step did not run, which is why tests compare node counts as well.
    WeakRef<Node> created;
};

// The build step adds one child, so that a success can be recognised by its child count and a
// cleanup must remove the child too for the node count to match again.
Outcome create(KeyText name, KeyText expect, int32_t mode, bool buildSucceeds = true) {
    Outcome out;
    try {
        out.answer = textOf(buildWidgetCreate(name, expect, mode, [&](Node& node) {
            out.created = &node;
            Node::create("part", &node);
            return buildSucceeds;
        }));
    } catch (const std::exception& e) {
        out.failure = e.what();
    }
    return out;
}

class WidgetCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Shuts down first so that nodes left by an earlier test in the same process do not affect
        // node counts or name lookups.
        Engine::shutdown();
        NativeUIManager::InitialInstance();
        NativeAssetManager::setLastError(std::nullopt);
    }
    void TearDown() override { Engine::shutdown(); }

    nh::test::BoundaryHarness harness;

    static std::vector<Node*> named(std::string_view name) {
        std::vector<Node*> out;
        for (Node* node : Node::allLoaded())
            if (node->name() == name && !node->isDestroyRequested())
                out.push_back(node);
        return out;
    }
};

TEST_F(WidgetCreateTest, NameRulesRefuseInEveryModeAndBuildNothing) {
    const std::pair<KeyText, const char*> rows[] = {
        {std::nullopt, "Invalid Widget Name:(null)"},
        {"", "Created Widget Name Can Not Be Empty"},
        {"<Mount>", "Created Widget Name Can Not Be Start With '<'"},
        {"a/b", "Invalid Widget Name:a/b"},
    };
    for (int32_t mode : {0, 1, 2, 7}) {
        for (const auto& [name, text] : rows) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " name " << name.value_or("(null)"));
            // The count is taken before the call and must be the same afterwards: a bad name is
            // refused without leaving a node and without an exception, whatever the mode.
            const size_t before = Node::allLoaded().size();
            const Outcome out = create(name, std::nullopt, mode);
            EXPECT_EQ(out.answer, "");
            EXPECT_FALSE(out.failure.has_value());
            EXPECT_EQ(lastError(), text);
            EXPECT_EQ(Node::allLoaded().size(), before);
        }
    }
    std::optional<std::string> error = "stale";
    // With these flags the name is still refused but no text is given, and the stale text is
    // cleared instead of being left for the caller to misread.
    EXPECT_FALSE(validateWidgetCreateName("<x", false, error, false));
    EXPECT_FALSE(error.has_value());
}

// Modes x name holders x expected handles. The name is "w"; "held" is the handle of a live node,
// "dead" that of a destroyed one, "[u]Go1" a default handle that is not the new node's.
TEST_F(WidgetCreateTest, ReconcileTable) {
    enum class NameHolder { Free, Active, Inactive, InactiveCached };
    enum class Expect { Null, Empty, FreeKey, Live, Dead, ForeignDefault };
    // Indexed by the enum values cast to int, so the order here must follow the enums above.
    const char* holderNames[] = {"free", "active", "inactive", "inactive cached"};
    const char* expectNames[] = {"null", "\"\"", "free key", "live holder", "dead holder", "foreign [u]"};
    for (int32_t mode : {0, 1, 2, 7}) {
        for (NameHolder holder : {NameHolder::Free, NameHolder::Active, NameHolder::Inactive, NameHolder::InactiveCached}) {
            for (Expect expect : {Expect::Null, Expect::Empty, Expect::FreeKey, Expect::Live, Expect::Dead,
                                  Expect::ForeignDefault}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", name " << holderNames[int(holder)]
                                                << ", expected " << expectNames[int(expect)]);
                // All 4 x 4 x 6 = 96 combinations run inside one test, and SetUp ran just once, so
                // the scene is rebuilt here for the next one.
                Engine::shutdown();
                NativeUIManager::InitialInstance();
                NativeAssetManager::setLastError(std::nullopt);

                // Weak, because an overwrite destroys this node before the last checks of the loop
                // body.
                WeakRef<Node> sameName;
                if (holder != NameHolder::Free) {
                    Node& n = Node::create("w");
                    sameName = &n;
                    if (holder == NameHolder::InactiveCached)
                        ASSERT_EQ(NativeUIManager::findObject("w"), &n);
                    if (holder != NameHolder::Active)
                        n.setActive(false);
                }
                Node& live = Node::create("live");
                // After the engine step the plain reference may be dangling, so the final check
                // goes through this weak one.
                const WeakRef<Node> liveRef = &live;
                ASSERT_NE(NvObjectIndex::specifyHandleCode(&live, "held"), nullptr);
                Node& dead = Node::create("dead");
                ASSERT_NE(NvObjectIndex::specifyHandleCode(&dead, "dead"), nullptr);
                // Destroying the node frees its handle, so "dead" is expected to behave like a
                // fresh key.
                Object::destroyImmediate(&dead);
                // The default handle belongs to the live node, although that node is registered as
                // "held". A new node cannot take it, which leads to the mismatch case.
                const std::string foreign = *NvObjectIndex::caculateHandleCode(&live);

                KeyText key;
                switch (expect) {
                case Expect::Null: break;
                case Expect::Empty: key = ""; break;
                case Expect::FreeKey: key = "fresh"; break;
                case Expect::Live: key = "held"; break;
                case Expect::Dead: key = "dead"; break;
                case Expect::ForeignDefault: key = foreign; break;
                }
                const size_t nodesBefore = Node::allLoaded().size();
                const Outcome out = create("w", key, mode);

                // The expected result follows the order of the checks: name first, then handle,
                // then mismatch. Mode 0 with an active "w" and key "held" reports the duplicated
                // name; mode 2 with the same scene passes the name check and reports the
                // duplicated handle.
                const bool nameRefused = mode == 0 && (holder == NameHolder::Active || holder == NameHolder::InactiveCached);
                const bool handleRefused = !nameRefused && mode != 1 && expect == Expect::Live;
                // Applies in mode 1 as well, since overwriting can free a handle but cannot make
                // another node's default handle fit the new node.
                const bool mismatch = !nameRefused && !handleRefused && expect == Expect::ForeignDefault;
                if (nameRefused || handleRefused) {
                    EXPECT_EQ(out.answer, "");
                    EXPECT_FALSE(out.failure.has_value());
                    EXPECT_EQ(lastError(), nameRefused ? "Duplicated Widget Name:w" : "Handle Duplicated For Create:held");
                    EXPECT_EQ(Node::allLoaded().size(), nodesBefore);
                    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("held"), &live);
                    continue;
                }
                if (mismatch) {
                    // Reported by the entry point; the new node is gone, nothing else was touched.
                    EXPECT_EQ(out.failure, "Created Object() Not Match Expect Handle:" + foreign);
                    EXPECT_EQ(out.created.get(), nullptr);
                    // Both the new node and its child are gone. That the same-named node survives
                    // even in mode 1 shows that the handle is settled before anything is replaced.
                    EXPECT_EQ(Node::allLoaded().size(), nodesBefore);
                    EXPECT_FALSE(live.isDestroyRequested());
                    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("held"), &live);
                    if (sameName.get() != nullptr)
                        EXPECT_FALSE(sameName->isDestroyRequested());
                    continue;
                }
                ASSERT_FALSE(out.failure.has_value()) << *out.failure;
                Node* made = out.created.get();
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(lastError(), "(none)");
                std::string handle = *NvObjectIndex::caculateHandleCode(made);
                // A null or an empty expected handle gives the node its default one; otherwise the
                // answer is the requested key itself.
                if (expect == Expect::FreeKey || expect == Expect::Live || expect == Expect::Dead)
                    handle = std::string(*key);
                EXPECT_EQ(out.answer, handle);
                EXPECT_EQ(NvObjectIndex::findRegisteredHandle(std::string_view(handle)), made);
                EXPECT_EQ(made->getComponent<NvObjectIndex>()->tracingStatus(), NvObjectIndex::TracingStatus::Trunk);
                EXPECT_EQ(made->name(), "w");
                // The single child comes from the build step.
                EXPECT_EQ(made->childCount(), 1);

                const bool overwrite = mode == 1;
                // The old holder loses the handle at once, and goes at the end of the frame.
                EXPECT_EQ(live.isDestroyRequested(), overwrite && expect == Expect::Live);
                if (overwrite && expect == Expect::Live)
                    EXPECT_FALSE(live.getComponent<NvObjectIndex>()->handleCode().has_value());
                // Overwrite destroys the other active nodes of the name; inactive ones stay.
                if (sameName.get() != nullptr)
                    EXPECT_EQ(sameName->isDestroyRequested(), overwrite && holder == NameHolder::Active);
                // Ends the frame, which carries out the requested destructions; the reference to
                // the live node must not be used after this.
                Engine::step(0.016f);
                EXPECT_EQ(liveRef.get() == nullptr, overwrite && expect == Expect::Live);
                // In modes 2 and 7 an active holder stays beside the new node, so two active nodes
                // share the name and the lookup result is left unchecked.
                if (overwrite || holder != NameHolder::Active)
                    EXPECT_EQ(Node::find("w"), made);
            }
        }
    }
}

TEST_F(WidgetCreateTest, OverwriteDestroysASameNamedAncestorWithTheNewNode) {
    Node& ancestor = Node::create("w");
    Outcome out;
    out.answer = textOf(buildWidgetCreate("w", std::nullopt, 1, [&](Node& node) {
        out.created = &node;
        // Parenting the new node under a node of the same name puts it in the subtree that the
        // overwrite is about to destroy.
        node.setParent(&ancestor, engine::WorldPositionStays::No);
        return true;
    }));
    // The call still succeeds and returns a handle; the new node disappears with its ancestor when
    // the frame ends.
    EXPECT_FALSE(out.answer.empty());
    EXPECT_TRUE(ancestor.isDestroyRequested());
    Engine::step(0.016f);
    EXPECT_EQ(out.created.get(), nullptr);
}

TEST_F(WidgetCreateTest, AFailedStepOrARaisedFailureLeavesNothing) {
    Node& holder = Node::create("w");
    NvObjectIndex::specifyHandleCode(&holder, "held");
    const size_t before = Node::allLoaded().size();
    // The holder has both the name and the handle, and mode 1 would replace it on success. A
    // failed build step must leave it untouched, so replacement may not start before the step has
    // succeeded.
    const Outcome failed = create("w", "held", 1, false);
    EXPECT_EQ(failed.answer, "");
    EXPECT_EQ(failed.created.get(), nullptr);
    EXPECT_EQ(Node::allLoaded().size(), before);
    EXPECT_FALSE(holder.isDestroyRequested());
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("held"), &holder);

    Outcome thrown;
    // The build step's own exception reaches the caller with its type unchanged, and the
    // half-built node is removed on the way out.
    EXPECT_THROW(buildWidgetCreate("x", std::nullopt, 2,
                                   [&](Node& node) -> bool {
                                       thrown.created = &node;
                                       throw std::runtime_error("step");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(thrown.created.get(), nullptr);
    EXPECT_EQ(Node::allLoaded().size(), before);
}

// The replaced nodes lose their handles at once: until the end of the frame, when they go, their
// handles find nothing.
TEST_F(WidgetCreateTest, NodesReplacedByNameLoseTheirHandlesAtOnce) {
    Node& first = Node::create("w");
    // Two nodes share the name, to show that an overwrite replaces both and not just the first one
    // found.
    Node& second = Node::create("w");
    NvObjectIndex::specifyHandleCode(&first, "one");
    NvObjectIndex::specifyHandleCode(&second, "two");
    const Outcome out = create("w", std::nullopt, 1);
    ASSERT_FALSE(out.answer.empty());
    for (const char* old : {"one", "two"}) {
        SCOPED_TRACE(old);
        EXPECT_EQ(NvObjectIndex::findRegisteredHandle(old), nullptr);
    }
    EXPECT_TRUE(first.isDestroyRequested());
    // The index component stays on the node until the frame ends, but it no longer carries a
    // handle.
    EXPECT_FALSE(first.getComponent<NvObjectIndex>()->handleCode().has_value());
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(std::string_view(out.answer)), out.created.get());
}

// A protected node that appears while the new node is built (a build step may call into the native
// module) is still refused when the result would replace it: raised silently, the new node gone.
TEST_F(WidgetCreateTest, OverwriteRefusesAProtectedNodeThatAppearsDuringTheBuild) {
    WeakRef<Node> input;
    Outcome out;
    try {
        out.answer = textOf(buildWidgetCreate("w", std::nullopt, 1, [&](Node& node) {
            out.created = &node;
            // Created inside the build step, after the checks made before the build, so the
            // refusal has to come from a check made afterwards.
            Node& root = Node::create("w");
            root.addComponent<engine::EventSystem>();
            input = &root;
            return true;
        }));
    } catch (const InterfaceRegisterUtility::SilentException& e) {
        out.failure = e.what();
    }
    // The same text is both raised and stored as the last error, unlike a refusal before the
    // build, which raises nothing.
    EXPECT_EQ(out.failure, "Manager Node Can Not Be Changed:w");
    EXPECT_EQ(lastError(), "Manager Node Can Not Be Changed:w");
    EXPECT_EQ(out.created.get(), nullptr);
    ASSERT_NE(input.get(), nullptr);
    EXPECT_FALSE(input->isDestroyRequested());
    EXPECT_EQ(input->name(), "w");
}

TEST_F(WidgetCreateTest, HandleHelpers) {
    Node& a = Node::create("a");
    NvObjectIndex::specifyHandleCode(&a, "ka");
    EXPECT_FALSE(tryDeleteGameObjectOfHandle("nobody"));
    EXPECT_FALSE(tryDeleteGameObjectOfHandle(std::nullopt));
    // Like an overwrite, the deletion frees the handle at once and leaves the node itself to the
    // end of the frame.
    EXPECT_TRUE(tryDeleteGameObjectOfHandle("ka"));
    EXPECT_TRUE(a.isDestroyRequested());
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("ka"), nullptr);

    Node& b = Node::create("b");
    NvObjectIndex::specifyHandleCode(&b, "kb");
    // Takes the handle away while the node and its index component remain; a null node is accepted
    // and does nothing.
    clearWidgetRegisteredHandle(&b);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("kb"), nullptr);
    EXPECT_FALSE(b.getComponent<NvObjectIndex>()->handleCode().has_value());
    clearWidgetRegisteredHandle(nullptr);

    // Nothing for an empty name or one the cache does not find.
    Node& c = Node::create("c");
    tryDeleteAllGameObjectOfName("");
    tryDeleteAllGameObjectOfName(std::nullopt);
    tryDeleteAllGameObjectOfName("zz");
    EXPECT_FALSE(c.isDestroyRequested());
    Node& c2 = Node::create("c");
    // One call requests destruction of both nodes with this name.
    tryDeleteAllGameObjectOfName("c");
    EXPECT_TRUE(c.isDestroyRequested());
    EXPECT_TRUE(c2.isDestroyRequested());

    // Without the UI manager the widget-name cache finds nothing, so nothing goes.
    Engine::shutdown();
    // The shutdown ended the earlier scene, so this node is created afresh, this time without
    // initialising the UI manager.
    Node& d = Node::create("d");
    tryDeleteAllGameObjectOfName("d");
    EXPECT_FALSE(d.isDestroyRequested());
}

} // namespace
