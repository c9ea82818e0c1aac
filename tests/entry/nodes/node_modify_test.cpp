/*
 * Drives the node modify operations on a live scene: moves to another parent, sibling order,
 * deletion, component removal, messages, transform parts and the refusal of nodes the host owns.
 * Each test starts from the scene the shared fixture builds, names a node by its name or handle,
 * calls an operation and then reads the engine nodes back, so the returned flag is not the sole
 * evidence. Effects that settle at the end of a frame are read after an engine step. The last
 * error is shared between calls, so tests that must tie a message to one call clear it first.
 */
#include "entry/nodes/common_object_detail.h"
#include "entry/widgets/interface_object_fetch.h"
#include "entry/widgets/interface_object_modify.h"

#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/message.h"
#include "platform/engine/type.h"
#include "services/interface_system.h"
#include "tests/entry/nodes/scene_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace modifytest {

// Records the lists that reach it through the message "Collect".
class Listener final : public engine::Behaviour {
    ENGINE_OBJECT(Listener)
public:
    // The text keeps a null list apart from an empty one: null gives "(no list)", a list without
    // entries gives plain "list". An empty entry still shows as "[]", so the entries a, empty, b
    // read "list [a] [] [b]".
    void collect(engine::MessageArgs args) {
        std::string text = args == nullptr ? "(no list)" : "list";
        if (args != nullptr)
            for (const std::string& a : *args)
                text += " [" + a + "]";
        heard.push_back(text);
    }
    // Grows by one text per message, so comparing the whole vector also catches a message
    // delivered twice.
    std::vector<std::string> heard;
};

} // namespace modifytest

ENGINE_DEFINE_TYPE(modifytest::Listener, {.fullName = "modifytest.Listener", .base = &engine::Behaviour::staticType})

namespace {

using namespace InterfaceRegister;
using namespace nh::test;
using engine::Node;
using engine::Vector3;
using Status = NvObjectIndex::TracingStatus;
using modifytest::Listener;

class NodeModifyTest : public SceneFixture {
protected:
    void registerFamilies() override {
        ExpCommonObjectDetail::RegisterInterfaceInvoke(
            std::make_shared<NativeImplement::ObjectsInvoke::InterfaceObjectFetch>());
        // SetUp runs this for each test, but the message table outlives them. Without the catch,
        // the second test of a process would fail in its setup.
        try {
            engine::registerMessage<Listener>("Collect", &Listener::collect);
        } catch (const engine::TypeRegistrationError&) {
            // Registered by an earlier case of this process.
        }
    }

    // ModifyNodeParent by names; a silent failure reads as "silent".
    std::string parent(const char* key, const char* parentKey, int32_t pattern = 0, bool stays = false,
                       int32_t sibling = -1) {
        // Both keys go in with match mode 1, by name. Only SilentException is turned into a word;
        // another exception escapes and fails the test, so "false" means the operation itself
        // refused the move.
        try {
            return modify.ModifyNodeParent(text(key), 1, text(parentKey), 1, pattern, NativeBool(stays), sibling)
                       ? "true"
                       : "false";
        } catch (const InterfaceRegisterUtility::SilentException&) {
            return "silent";
        }
    }
    // The node must exist and already carry a handle record, since neither pointer is checked. A
    // move through ModifyNodeParent leaves such a record on the moved node.
    static Status statusOf(const char* name) { return byName(name)->getComponent<NvObjectIndex>()->tracingStatus(); }
    static std::string childNames(const Node& node) {
        std::string out;
        for (const Node* child : node.children())
            out += (out.empty() ? "" : ",") + child->name();
        return out;
    }

    // Called directly and not through a module entry point, so a SilentException reaches the test
    // as a C++ exception.
    NativeImplement::ObjectsInvoke::InterfaceObjectModify modify;
};

// The status after a move depends on whether the node still ends in the trunk it came from. Leaf
// goes from part to T, both within trunk T, and is Affiliated; going on to A takes it out of that
// trunk and breaks the affiliation.
TEST_F(NodeModifyTest, MovesKeepOrBreakTheAffiliationByTheTrunkTheNodeEndsIn) {
    Node* lone = &Node::create("lone");
    status(*lone, Status::Affiliated); // a root marked Affiliated
    struct Row {
        const char* key;
        const char* parent;
        Status expected;
    } rows[] = {
        {"leaf", "T", Status::Affiliated},             // within its trunk
        {"leaf", "A", Status::BrokenAffiliation},      // out of it
        {"part", "", Status::BrokenAffiliation},       // to the top
        {"lone", "T", Status::Trunk},                  // had no parent before
        {"nested", "A", Status::Trunk},                // other statuses stay
        {"broken", "B", Status::BrokenAffiliation},
    };
    // The rows share one scene and their order matters: the second leaf row starts under T with
    // the status the first one left.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " -> " + row.parent);
        ASSERT_EQ(parent(row.key, row.parent), "true");
        const Node* moved = byName(row.key);
        EXPECT_EQ(moved->parent(), row.parent[0] ? byName(row.parent) : nullptr);
        EXPECT_EQ(statusOf(row.key), row.expected);
    }
}

// A stands at x 10 with scale 2, so a child at local x 1 is at world x 10 + 2 * 1 = 12. B is at
// the origin with scale 1, so keeping the world position leaves 12, while keeping the local values
// gives world x 1.
TEST_F(NodeModifyTest, WorldPositionStaysOrTheLocalValuesDo) {
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays);
        Node& moving = Node::create(stays ? "m1" : "m0", A);
        moving.transform().setLocalPosition({1, 0, 0}); // world (12,0,0)
        ASSERT_EQ(parent(moving.name().c_str(), "B", 0, stays), "true");
        EXPECT_EQ(moving.parent(), B);
        EXPECT_EQ(moving.transform().position(), stays ? Vector3(12, 0, 0) : Vector3(1, 0, 0));
    }
}

TEST_F(NodeModifyTest, AMoveUnderItselfOrADescendantIsRefusedButLeavesTheHandle) {
    Node* part = byName("part");
    for (const char* target : {"part", "leaf"}) {
        SCOPED_TRACE(target);
        // Cleared on each pass, so the message checked below must come from this call and not from
        // the previous target.
        NativeAssetManager::setLastError(std::nullopt);
        EXPECT_EQ(parent("part", target), "false");
        EXPECT_EQ(lastError(), "Attempt moving parent to child");
        EXPECT_EQ(part->parent(), T);
    }
    // A grandchild as target shows that the check climbs the whole chain of parents and does not
    // stop at direct children.
    Node& grandchild = Node::create("grand", byName("leaf"));
    EXPECT_EQ(parent("part", "grand"), "false");
    EXPECT_EQ(grandchild.parent()->parent(), part);
    // The sibling order is unchanged too, so the refusal comes before part is detached from T.
    EXPECT_EQ(childNames(*T), "part,nested,broken");
    // The fixture gives part no record. The one found here was made by the refused calls, which
    // resolve the node and give it a handle before they check the target.
    ASSERT_NE(part->getComponent<NvObjectIndex>(), nullptr);
    EXPECT_TRUE(part->getComponent<NvObjectIndex>()->handleCode().has_value());
}

TEST_F(NodeModifyTest, AParentThatIsNotFoundFailsSilentlyUnlessItIsTheSceneRoot) {
    EXPECT_EQ(parent("a1", "nobody"), "silent");
    EXPECT_EQ(lastError(), "Widget Not Found Self:nobody");
    // Pattern 4 fails for the same parent key that pattern 0 accepts further down, where a1 ends
    // at the top of the scene.
    EXPECT_EQ(parent("a1", "", 4), "silent");
    EXPECT_EQ(A->child(1).name(), "a1");
    EXPECT_EQ(parent("a1", "nobody-either-way", 0), "silent");
    EXPECT_EQ(parent("a1", ""), "true");
    EXPECT_EQ(byName("a1")->parent(), nullptr);
    // A moved node that cannot be found fails in the same silent way as a missing parent.
    EXPECT_EQ(parent("nobody", "A"), "silent");
}

TEST_F(NodeModifyTest, SiblingIndicesNegativeOrPastTheEndMeanLast) {
    const std::pair<int32_t, const char*> rows[] = {
        {0, "a2,a0,a1"}, {-1, "a0,a1,a2"}, {INT_MIN, "a0,a1,a2"}, {INT_MAX, "a0,a1,a2"}, {1, "a0,a2,a1"},
    };
    // Each row must start from a0, a1, a2, as an index only has meaning against a known order.
    // Index 1, for example, puts a2 between the other two: a0, a2, a1.
    for (const auto& [index, order] : rows) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(modify.ModifyNodeSiblingIndex(text("a2"), 1, 0, index));
        EXPECT_EQ(childNames(*A), order);
        // Put back the fixture's order.
        EXPECT_TRUE(modify.ModifyNodeSiblingIndex(text("a2"), 1, 0, -1));
        EXPECT_TRUE(modify.ModifyNodeSiblingIndex(text("a1"), 1, 0, 1));
    }
    // The same index rule holds when the move also changes the parent.
    for (int32_t index : {-1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(parent("leaf", "A", 0, false, index), "true");
        EXPECT_EQ(A->children().back()->name(), "leaf");
        // Takes leaf out of A again, so the next index is tried on a real change of parent and not
        // on a reorder within A.
        ASSERT_EQ(parent("leaf", "B"), "true");
    }
    ASSERT_EQ(parent("leaf", "A", 0, false, 0), "true");
    EXPECT_EQ(A->children().front()->name(), "leaf");
}

TEST_F(NodeModifyTest, DeletedNodesLoseTheirNamesAtOnceAndGoAtTheEndOfTheFrame) {
    // The handle is taken before the deletion, because afterwards a1 can no longer be found by its
    // name.
    const std::string a1 = std::string(*NvObjectIndex::ensureHandleCode(&A->child(1)));
    // With the flag true only the children are deleted and A itself stays; with false, as for T
    // below, the node goes together with its children.
    EXPECT_TRUE(modify.ModifyNodeDelete(text("A"), 1, 0, NativeBool(true)));
    for (const char* name : {"a0", "a1", "a2"})
        EXPECT_THROW(modify.ModifyNodeActiveStatus(text(name), 1, 0, NativeBool(true)),
                     InterfaceRegisterUtility::SilentException);
    // By handle it is still there this frame, and a node moved under it goes with it.
    ASSERT_TRUE(modify.ModifyNodeParent(text("B"), 1, text(a1.c_str()), 0, 0, NativeBool(false), -1));
    // The step carries out the pending deletions. B goes too, as it now hangs below a1.
    engine::Engine::step(0.016f);
    EXPECT_EQ(byHandle(a1), nullptr);
    EXPECT_EQ(byName("B"), nullptr);
    EXPECT_EQ(A->childCount(), 0);
    EXPECT_EQ(byName("A"), A);

    EXPECT_TRUE(modify.ModifyNodeDelete(text("T"), 1, 0, NativeBool(false)));
    // Read before the next step, while the node still exists.
    EXPECT_EQ(T->name(), "");
    engine::Engine::step(0.016f);
    EXPECT_EQ(byName("part"), nullptr);
}

TEST_F(NodeModifyTest, ComponentsGoByExactShortNameBarTheTransformAndTheHostsRecords) {
    // Making the handle first puts the NvObjectIndex record on B, so it is part of the count taken
    // next and the attempt to remove it below names a component that is there.
    const std::string handle = std::string(*NvObjectIndex::ensureHandleCode(B));
    const std::size_t before = B->components().size();
    // These five calls return true although none removes anything, so success here does not mean
    // that a component went. Between them they log exactly two warnings.
    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text("B"), 1, 0, text(nullptr)));
    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text("B"), 1, 0, text("")));
    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text("B"), 1, 0, text("audiosource"))); // case counts
    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text("B"), 1, 0, text("Transform")));
    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text("B"), 1, 0, text("NvObjectIndex")));
    engine::Engine::step(0.016f);
    EXPECT_EQ(B->components().size(), before);
    EXPECT_EQ(host.logged(engine::LogLevel::Warning).size(), 2u);

    EXPECT_TRUE(modify.ModifyNodeRemoveComponent(text(handle.c_str()), 0, 0, text("AudioSource")));
    engine::Engine::step(0.016f);
    // B started with two audio sources, so one call removes all components of the given name. The
    // sprite renderer stays, and the handle still leads to B.
    EXPECT_EQ(B->getComponent<engine::AudioSource>(), nullptr);
    EXPECT_NE(B->getComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(byHandle(handle), B);
}

TEST_F(NodeModifyTest, MessageArgumentsAreTheBufferSplitAtItsZeroBytes) {
    auto* listener = B->addComponent<Listener>();
    // The length 4 used below covers a, two zero bytes and b, but not the zero that ends the
    // literal. The two zeros in a row enclose an empty entry, which the split must keep.
    static const char bytes[] = "a\0\0b";
    struct Row {
        StrBuff buffer;
        const char* heard;
    } rows[] = {
        {{4, bytes}, "list [a] [] [b]"},
        {{2, "ab"}, "list [ab]"},
        {{0, bytes}, "list"},
        {{0, nullptr}, "(no list)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heard);
        listener->heard.clear();
        EXPECT_TRUE(modify.ModifyNodeSendMessage(text("B"), 1, 0, text("Collect"), row.buffer, 0));
        EXPECT_EQ(listener->heard, std::vector<std::string>{row.heard});
    }
    // A negative length is rejected with an exception and is not treated as an empty buffer.
    EXPECT_ANY_THROW(modify.ModifyNodeSendMessage(text("B"), 1, 0, text("Collect"), StrBuff{-1, bytes}, 0));
    // Only methods in the message table are reached; options other than 1 require a receiver.
    const std::size_t errors = host.logged(engine::LogLevel::Error).size();
    // The method is registered as "Collect", so its C++ name finds no receiver. The call returns
    // true either way; option 7 adds an error to the log, option 1 does not.
    EXPECT_TRUE(modify.ModifyNodeSendMessage(text("B"), 1, 0, text("collect"), StrBuff{}, 7));
    EXPECT_EQ(host.logged(engine::LogLevel::Error).size(), errors + 1);
    EXPECT_TRUE(modify.ModifyNodeSendMessage(text("B"), 1, 0, text("collect"), StrBuff{}, 1));
    EXPECT_EQ(host.logged(engine::LogLevel::Error).size(), errors + 1);
}

// A has position x 10 and scale 2. World x 20 for a1 is therefore local (20 - 10) / 2 = 5, and a
// global scale of 4 is local 4 / 2 = 2.
TEST_F(NodeModifyTest, TransformPartsChangeAloneAndAGlobalScaleKeepsAxesOfAZeroParentScale) {
    Node& a1 = A->child(1);
    a1.transform().setLocalEulerAngles({0, 30, 0});
    a1.transform().setLocalScale({3, 3, 3});
    EXPECT_TRUE(modify.ModifyNodePosition(text("a1"), 1, 0, FloatVector3D{20, 0, 0}, NativeBool(true)));
    EXPECT_EQ(a1.transform().position(), Vector3(20, 0, 0));
    EXPECT_EQ(a1.transform().localPosition(), Vector3(5, 0, 0));
    // Angles are compared with a tolerance because they are read back from a stored rotation;
    // position and scale are compared directly.
    EXPECT_NEAR(a1.transform().localEulerAngles().y, 30, 1e-3);
    EXPECT_EQ(a1.transform().localScale(), Vector3(3, 3, 3));

    EXPECT_TRUE(modify.ModifyNodeRotation(text("a1"), 1, 0, FloatVector3D{0, 90, 0}, NativeBool(false)));
    EXPECT_NEAR(a1.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a1.transform().localPosition(), Vector3(5, 0, 0));

    EXPECT_TRUE(modify.ModifyNodeScale(text("a1"), 1, 0, FloatVector3D{4, 4, 4}, NativeBool(true)));
    EXPECT_EQ(a1.transform().localScale(), Vector3(2, 2, 2));
    // With x scale 0 on the parent there is nothing to divide by, so a1 keeps the x of 2 from the
    // call above.
    A->transform().setLocalScale({0, 2, 2});
    EXPECT_TRUE(modify.ModifyNodeScale(text("a1"), 1, 0, FloatVector3D{4, 4, 4}, NativeBool(true)));
    EXPECT_EQ(a1.transform().localScale(), Vector3(2, 2, 2)); // x kept, y and z 4 / 2
    EXPECT_TRUE(modify.ModifyNodeScale(text("A"), 1, 0, FloatVector3D{5, 5, 5}, NativeBool(true)));
    EXPECT_EQ(A->transform().localScale(), Vector3(5, 5, 5)); // a root takes it as given
}

// A position write that also rebuilt rotation or scale from world values would add a rounding
// error each time. A million writes, alternating between world and local, would make such drift
// show.
TEST_F(NodeModifyTest, AMillionMovesKeepTheRotationAndScaleBitForBit) {
    Node& a1 = A->child(1);
    a1.transform().setLocalEulerAngles({17.3f, 241.9f, -63.7f});
    a1.transform().setLocalScale({1.1f, 0.3f, 7.0f});
    const engine::Quaternion rotation = a1.transform().localRotation();
    const Vector3 scale = a1.transform().localScale();
    // Compares the raw bytes, since == on floats would take 0 and -0 as equal and miss that
    // change.
    auto bitsEqual = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = 0; i < 1'000'000; ++i) {
        const float f = float(i % 1000);
        // ASSERT stops at the first failure, so a broken call does not produce a million reports.
        ASSERT_TRUE(modify.ModifyNodePosition(text("a1"), 1, 0, FloatVector3D{f, -f, 0.5f}, NativeBool(i % 2 == 0)));
    }
    EXPECT_TRUE(bitsEqual(a1.transform().localRotation(), rotation));
    EXPECT_TRUE(bitsEqual(a1.transform().localScale(), scale));

    // A rotation keeps the position and scale, a scale the position and rotation.
    const Vector3 position = a1.transform().localPosition();
    EXPECT_TRUE(modify.ModifyNodeRotation(text("a1"), 1, 0, FloatVector3D{10, 20, 30}, NativeBool(true)));
    EXPECT_TRUE(bitsEqual(a1.transform().localPosition(), position));
    EXPECT_TRUE(bitsEqual(a1.transform().localScale(), scale));
    const engine::Quaternion turned = a1.transform().localRotation();
    EXPECT_TRUE(modify.ModifyNodeScale(text("a1"), 1, 0, FloatVector3D{2, 2, 2}, NativeBool(true)));
    EXPECT_TRUE(bitsEqual(a1.transform().localPosition(), position));
    EXPECT_TRUE(bitsEqual(a1.transform().localRotation(), turned));
}

// The operations do not filter their input: NaN and infinity end up in the transform, and the
// steps at the end check that frames still run with them in the scene.
TEST_F(NodeModifyTest, NonFiniteValuesAreStoredAsGivenAndLaterFramesRunClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Node& a1 = A->child(1);
    EXPECT_TRUE(modify.ModifyNodePosition(text("a1"), 1, 0, FloatVector3D{nan, 0, inf}, NativeBool(true)));
    EXPECT_TRUE(modify.ModifyNodeRotation(text("a1"), 1, 0, FloatVector3D{inf, nan, 0}, NativeBool(true)));
    EXPECT_TRUE(modify.ModifyNodeScale(text("a1"), 1, 0, FloatVector3D{nan, inf, 1}, NativeBool(false)));
    EXPECT_TRUE(std::isnan(a1.transform().localScale().x));
    EXPECT_TRUE(std::isinf(a1.transform().localScale().y));
    // The global path divides by the parent scale of 2, and NaN / 2 is still NaN.
    EXPECT_TRUE(modify.ModifyNodeScale(text("a2"), 1, 0, FloatVector3D{nan, 1, 1}, NativeBool(true)));
    EXPECT_TRUE(std::isnan(A->child(2).transform().localScale().x));
    for (int i = 0; i < 3; ++i)
        engine::Engine::step(0.016f);
}

TEST_F(NodeModifyTest, ManagerNodesAreRefusedWithNothingChanged) {
    const std::size_t components = Mgr->components().size();
    EXPECT_FALSE(modify.ModifyNodeDelete(text("Mgr"), 1, 0, NativeBool(false)));
    EXPECT_FALSE(modify.ModifyNodeDelete(text("Mgr"), 1, 0, NativeBool(true)));
    EXPECT_FALSE(modify.ModifyNodeActiveStatus(text("Mgr"), 1, 0, NativeBool(false)));
    EXPECT_FALSE(modify.ModifyNodeRemoveComponent(text("Mgr"), 1, 0, text("TestManager")));
    EXPECT_EQ(parent("Mgr", "A"), "false");
    EXPECT_EQ(lastError(), "Manager Node Can Not Be Changed:Mgr");
    // The host's own managers, found by name in the persistent scene, likewise.
    EXPECT_FALSE(modify.ModifyNodeActiveStatus(text("NativeUIManager"), 1, 0, NativeBool(false)));
    EXPECT_EQ(lastError(), "Manager Node Can Not Be Changed:NativeUIManager");
    // A deletion takes effect at the end of a frame, so without this step a wrongly accepted one
    // could go unnoticed.
    engine::Engine::step(0.016f);
    EXPECT_EQ(byName("Mgr"), Mgr);
    EXPECT_TRUE(Mgr->activeSelf());
    EXPECT_EQ(Mgr->parent(), nullptr);
    EXPECT_EQ(Mgr->components().size(), components);
    // The refusal comes before a handle is made, unlike a refused move under a descendant, which
    // leaves a record on the node.
    EXPECT_EQ(Mgr->getComponent<NvObjectIndex>(), nullptr);
    EXPECT_TRUE(reports.empty());
}

// The pointer-input root and the root of an exit under way are the host's own like the managers.
TEST_F(NodeModifyTest, ThePointerInputRootAndAnExiterAreRefusedLikeManagerNodes) {
    Node& input = Node::create("Input");
    input.addComponent<engine::EventSystem>();
    Node& exiter = Node::create("Exiter");
    // Even a disabled exiter makes its node one that is refused.
    exiter.addComponent<NativeImplement::SystemInvoke::ApplicationExiter>()->setEnabled(false);
    for (const char* name : {"Input", "Exiter"}) {
        SCOPED_TRACE(name);
        const std::string refusal = std::string("Manager Node Can Not Be Changed:") + name;
        const std::size_t components = byName(name)->components().size();
        // The move counts as done for any word but "false", so a silent failure is not taken for a
        // refusal. The lambdas capture the loop variable by reference and run within the same
        // pass.
        const std::function<bool()> operations[] = {
            [&] { return bool(modify.ModifyNodeDelete(text(name), 1, 0, NativeBool(false))); },
            [&] { return bool(modify.ModifyNodeActiveStatus(text(name), 1, 0, NativeBool(false))); },
            [&] { return bool(modify.ModifyNodeRemoveComponent(text(name), 1, 0, text("engine.EventSystem"))); },
            [&] { return parent(name, "A") != "false"; },
        };
        for (const auto& operation : operations) {
            NativeAssetManager::setLastError(std::nullopt);
            EXPECT_FALSE(operation());
            EXPECT_EQ(lastError(), refusal);
        }
        engine::Engine::step(0.016f);
        ASSERT_NE(byName(name), nullptr);
        EXPECT_TRUE(byName(name)->activeSelf());
        EXPECT_EQ(byName(name)->parent(), nullptr);
        EXPECT_EQ(byName(name)->components().size(), components);
    }
}

} // namespace
