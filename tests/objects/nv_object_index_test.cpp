/*
 * Exercises the table that ties text handles to nodes: how a key is accepted, refused, freed and
 * found again. A handle is imposed by specifyHandleCode or issued on first need by
 * ensureHandleCode; once accepted, it is held by an index component on the node and by an entry in
 * one shared table, and the entry leaves with that component. The later tests use the same
 * component for the remembered first component, the tracing status and the walks between a trunk
 * and its affiliated nodes. The table outlives a single test, so the engine is shut down after
 * each one.
 */
#include "objects/nv_object_index.h"

#include "objects/native_game_object_debugger.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/shadow.h"
#include "platform/engine/text.h"
#include "platform/engine/log.h"
#include "platform/engine/message.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::Node;
using engine::Object;
using Status = NvObjectIndex::TracingStatus;

class NvObjectIndexTest : public ::testing::Test {
protected:
    // Shutdown also empties the handle table; a test that expects exactly one entry relies on
    // starting from none.
    void TearDown() override { Engine::shutdown(); }
};

// Builds the expected text independently of the code under test. An instance number of -12 gives
// "[u]Go-12", with the minus sign kept.
std::string defaultHandle(const Node& node) { return "[u]Go" + std::to_string(node.instanceId()); }

TEST_F(NvObjectIndexTest, DefaultHandleIsThePrefixAndTheSignedInstanceNumber) {
    Node& node = Node::create("n");
    EXPECT_EQ(NvObjectIndex::caculateHandleCode(&node), defaultHandle(node));
    // Instance numbers of nodes made at run time are negative here, so the sign really is part of
    // the default handle.
    EXPECT_LT(node.instanceId(), 0);
    EXPECT_EQ(NvObjectIndex::caculateHandleCode(nullptr), std::nullopt);
    EXPECT_EQ(node.getComponent<NvObjectIndex>(), nullptr); // pure: nothing registered
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(defaultHandle(node)), nullptr);
}

// Impositions on a fresh node "target", with "other" holding "held" and "dead" once held by a node
// destroyed since.
TEST_F(NvObjectIndexTest, ImpositionTable) {
    // One key to impose and what should follow: whether it is accepted, and whether the target
    // carries an index component afterwards. The two can differ, since a refusal may still leave
    // an index without a handle.
    struct Row {
        const char* name;
        std::optional<std::string> key; // "<own>" / "<other>": the default handle of target / other
        bool accepted;
        bool indexAfter;
    };
    // A null key is turned down before an index is attached; the other refusals leave an empty
    // index behind. The reserved prefix is refused even when the rest is not a number, as in
    // "[u]Gox", with one exception: the node's own default handle. A key counts as taken only
    // while its holder lives, so "dead" is free again.
    const Row rows[] = {
        {"null key", std::nullopt, false, false},
        {"empty key is an ordinary key", "", true, true},
        {"plain key", "player", true, true},
        {"own default handle", "<own>", true, true},
        {"another node's default handle", "<other>", false, true},
        {"reserved prefix, not a default handle", "[u]Gox", false, true},
        {"key held by a live node", "held", false, true},
        {"key held by a destroyed node", "dead", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node& other = Node::create("other");
        ASSERT_NE(NvObjectIndex::specifyHandleCode(&other, "held"), nullptr);
        Node& gone = Node::create("gone");
        ASSERT_NE(NvObjectIndex::specifyHandleCode(&gone, "dead"), nullptr);
        // Immediate destruction frees "dead" before the target asks for it; a scheduled one would
        // leave the key taken for the rest of the frame.
        Object::destroyImmediate(&gone);

        Node& target = Node::create("target");
        // A copy, because the two placeholders can be replaced only once the nodes exist and have
        // their instance numbers.
        std::optional<std::string> key = row.key;
        if (key == "<own>")
            key = defaultHandle(target);
        else if (key == "<other>")
            key = defaultHandle(other);
        NvObjectIndex* index = NvObjectIndex::specifyHandleCode(&target, key);
        EXPECT_EQ(index != nullptr, row.accepted);
        NvObjectIndex* present = target.getComponent<NvObjectIndex>();
        EXPECT_EQ(present != nullptr, row.indexAfter);
        if (row.accepted) {
            // The returned index must be the component that sits on the node, not a second one.
            EXPECT_EQ(index, present);
            EXPECT_EQ(present->handleCode(), key);
            EXPECT_EQ(NvObjectIndex::findRegisteredHandle(*key), &target);
        } else if (present != nullptr) {
            // The index left by a refusal holds no handle, not the refused key.
            EXPECT_EQ(present->handleCode(), std::nullopt);
            // After a refusal the node still gets its default handle on first need.
            EXPECT_EQ(NvObjectIndex::ensureHandleCode(&target), defaultHandle(target));
        }
        // No row may disturb the entry of the other node, least of all the one that asks for its
        // key.
        EXPECT_EQ(NvObjectIndex::findRegisteredHandle("held"), &other);
        // Every row registers "held" again, which would be refused if the previous row's nodes
        // were still there.
        Engine::shutdown();
    }
}

TEST_F(NvObjectIndexTest, AHandleIsKeptOnceSet) {
    Node& node = Node::create("n");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, "first"), nullptr);
    // Even the same key gives null, so a null result does not mean that the node lacks this
    // handle.
    EXPECT_EQ(NvObjectIndex::specifyHandleCode(&node, "first"), nullptr); // equal to the current one
    EXPECT_EQ(NvObjectIndex::specifyHandleCode(&node, "second"), nullptr);
    // The node's own default handle is acceptable to a node without a handle, but it does not
    // replace one already set.
    EXPECT_EQ(NvObjectIndex::specifyHandleCode(&node, defaultHandle(node)), nullptr);
    // Ensuring returns the handle in place; it issues the default one only when there is none.
    EXPECT_EQ(NvObjectIndex::ensureHandleCode(&node), "first");
    // The refused key must not be left in the table as a second way to the node.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("second"), nullptr);
    EXPECT_EQ(NvObjectIndex::specifyHandleCode(nullptr, "x"), nullptr);
    EXPECT_EQ(NvObjectIndex::ensureHandleCode(nullptr), std::nullopt);
}

TEST_F(NvObjectIndexTest, DetachFreesTheKeyAndTheNodeGetsItsDefaultHandleNext) {
    Node& node = Node::create("n");
    Node& other = Node::create("o");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, "k"), nullptr);
    EXPECT_FALSE(NvObjectIndex::detachRegisteredHandle("unknown"));
    EXPECT_FALSE(NvObjectIndex::detachRegisteredHandle(std::nullopt));
    EXPECT_TRUE(NvObjectIndex::detachRegisteredHandle("k"));
    // The first detach removed the entry, so the second finds nothing and reports false.
    EXPECT_FALSE(NvObjectIndex::detachRegisteredHandle("k"));
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("k"), nullptr);
    // A detach takes away the handle but leaves the component, which is why the node can get a new
    // handle below.
    EXPECT_EQ(node.getComponent<NvObjectIndex>()->handleCode(), std::nullopt);
    EXPECT_NE(NvObjectIndex::specifyHandleCode(&other, "k"), nullptr); // the key is free again
    EXPECT_EQ(NvObjectIndex::ensureHandleCode(&node), defaultHandle(node));
    // The newly issued handle is in the table as well, not just on the component.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(defaultHandle(node)), &node);
}

TEST_F(NvObjectIndexTest, TheOwnDefaultHandleCanBeImposedAgainAfterADetach) {
    Node& node = Node::create("n");
    // An own copy of the text, so that it stays usable after the detach removes the handle it came
    // from.
    const std::string handle(*NvObjectIndex::ensureHandleCode(&node));
    EXPECT_EQ(handle, defaultHandle(node));
    ASSERT_TRUE(NvObjectIndex::detachRegisteredHandle(handle));
    // The default form counts as reserved, yet it is accepted here because it belongs to this very
    // node.
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, handle), nullptr);
    // Asking repeatedly must return the handle in place and not issue or register it again; the
    // count of 1 below confirms it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NvObjectIndex::ensureHandleCode(&node), handle);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(handle), &node);
    EXPECT_EQ(NvObjectIndex::registeredCount(), 1u);
}

TEST_F(NvObjectIndexTest, EntriesLeaveWithTheirIndex) {
    // A node that never woke (created inactive under an inactive parent) has no destroy callback:
    // the entry still leaves with the index.
    Node& hidden = Node::create("hidden");
    // The parent is made inactive before the child exists, so the child is never active and its
    // components do not wake.
    hidden.setActive(false);
    Node& child = Node::create("child", &hidden);
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&child, "c"), nullptr);
    Node& plain = Node::create("plain");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&plain, "p"), nullptr);
    Node& pending = Node::create("pending");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&pending, "d"), nullptr);
    // Taken after all three registrations, so each removal below can be checked as one step down.
    const size_t before = NvObjectIndex::registeredCount();

    Object::destroyImmediate(&hidden);
    // The parent has no index of its own, so the whole branch accounts for one entry, the child's.
    EXPECT_EQ(NvObjectIndex::registeredCount(), before - 1);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("c"), nullptr);

    // The node itself lives on without an index, and its key must still leave the table.
    Object::destroyImmediate(plain.getComponent<NvObjectIndex>()); // the index alone
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("p"), nullptr);
    EXPECT_EQ(NvObjectIndex::registeredCount(), before - 2);

    Object::destroy(&pending); // pending until the end of the frame: still found
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("d"), &pending);
    // Ending the frame carries out the scheduled destruction, and only then does the entry go.
    Engine::step(0.02f);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("d"), nullptr);
    EXPECT_EQ(NvObjectIndex::registeredCount(), before - 3);

    // The node whose index went alone gets a new one, with the default handle.
    EXPECT_EQ(NvObjectIndex::ensureHandleCode(&plain), defaultHandle(plain));
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(defaultHandle(plain)), &plain);
    EXPECT_EQ(NvObjectIndex::of(plain), plain.getComponent<NvObjectIndex>());
}

// Many entries leaving in a scattered order, with detaches among them: every other entry is still
// found, none that left is, and the keys can be taken again.
TEST_F(NvObjectIndexTest, EntriesStayFoundWhileManyOthersLeave) {
    constexpr int kCount = 3000;
    // Every fifth key is longer than a short handle.
    auto keyOf = [](int i) { return (i % 5 == 0 ? "a-handle-longer-than-16-" : "k") + std::to_string(i); };
    // The count is taken first so that the final sum holds whatever the table contained before.
    const size_t before = NvObjectIndex::registeredCount();
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) {
        nodes.push_back(&Node::create("n"));
        ASSERT_NE(NvObjectIndex::specifyHandleCode(nodes.back(), keyOf(i)), nullptr);
    }
    std::vector<bool> gone(kCount, false);
    // The stride 7919 shares no factor with 3000, so the 1,500 steps hit 1,500 different entries,
    // in scattered order: 0, 1919, 838, 2757 and so on. Half of the entries stay, mixed in among
    // the removed ones, which is what puts the lookup past removed entries to the test.
    for (int step = 0, i = 0; step < kCount / 2; ++step, i = (i + 7919) % kCount) {
        if (gone[i])
            continue;
        gone[i] = true;
        // Every third step detaches the key and leaves the node alive; the others destroy the
        // node. Both ways must leave the table in a state where the remaining keys are still
        // found.
        if (step % 3 == 0)
            EXPECT_TRUE(NvObjectIndex::detachRegisteredHandle(keyOf(i)));
        else
            Object::destroyImmediate(nodes[i]);
    }
    size_t left = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::string key = keyOf(i);
        // Checks both directions in one pass: a removed key must give null, and a remaining one
        // its own node, not merely some node.
        ASSERT_EQ(NvObjectIndex::findRegisteredHandle(key), gone[i] ? nullptr : nodes[i]) << key;
        left += gone[i] ? 0 : 1;
    }
    // The count must agree with the entries found one by one, so neither a lost nor a leftover
    // entry can hide.
    EXPECT_EQ(NvObjectIndex::registeredCount(), before + left);
    Node& again = Node::create("again");
    // Entry 0 went in the first step, by a detach, so its old node is still alive while a new one
    // takes the key. It is also one of the long keys.
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&again, keyOf(0)), nullptr);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(keyOf(0)), &again);
}

// A table of several huge pages (20,000 handles take 4 MiB of slots) keeps every entry, found by
// both forms of the lookup.
TEST_F(NvObjectIndexTest, ALargeTableKeepsEveryEntry) {
    // Enough entries that the table has to grow many times over, and each key must survive every
    // move.
    constexpr int kCount = 20000;
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) {
        nodes.push_back(&Node::create("n"));
        ASSERT_NE(NvObjectIndex::specifyHandleCode(nodes.back(), "h" + std::to_string(i)), nullptr);
    }
    for (int i = 0; i < kCount; ++i) {
        const std::string key = "h" + std::to_string(i);
        ASSERT_EQ(NvObjectIndex::findRegisteredHandle(key), nodes[i]) << key;
        // The longest key, "h19999", has 6 bytes, so all of them fit the short plain form too.
        ASSERT_EQ(NvObjectIndex::findPlainHandleTransform(key.c_str()), &nodes[i]->transform()) << key;
    }
}

// The short plain form of the lookup finds a key of up to 16 ASCII bytes by its exact text only:
// not by a text one byte off at any place, nor by one byte fewer (that is another key here). It
// leaves empty, longer and non-ASCII texts to findRegisteredHandle.
TEST_F(NvObjectIndexTest, PlainHandleFindsExactlyTheShortPlainKeys) {
    // All 19 prefixes of this text become keys of different nodes: "k", "k-", "k-0" and so on. A
    // lookup that compared too few bytes would therefore land on another node's entry and not just
    // on nothing.
    const std::string letters = "k-0123456789abcdefg";
    // Indexed by the length of the key; slot 0 stays null because the empty key is handled
    // separately below.
    std::vector<Node*> bySize(letters.size() + 1, nullptr);
    for (size_t size = 1; size <= letters.size(); ++size) {
        bySize[size] = &Node::create("n");
        ASSERT_NE(NvObjectIndex::specifyHandleCode(bySize[size], letters.substr(0, size)), nullptr);
    }
    // Stops at 16, the longest key the short form accepts; the keys of 17 to 19 bytes are
    // registered but not searched in this loop.
    for (size_t size = 1; size <= 16; ++size) {
        const std::string key = letters.substr(0, size);
        SCOPED_TRACE(key);
        EXPECT_EQ(NvObjectIndex::findPlainHandle(key.c_str()), bySize[size]);
        EXPECT_EQ(NvObjectIndex::findPlainHandleTransform(key.c_str()), &bySize[size]->transform());
        // Each position is changed in turn, so a comparison that skipped one byte, at either end
        // or in the middle, would show up as a false match.
        for (size_t at = 0; at < size; ++at)
            for (char change : {'\x01', '\x20'}) {
                std::string off = key;
                // One mask flips the lowest bit and the other the case of a letter: "k" becomes
                // "j" or "K". None of the letters turns into a zero byte, which would cut the text
                // short. None of the altered texts is a registered key.
                off[at] = static_cast<char>(off[at] ^ change);
                EXPECT_EQ(NvObjectIndex::findPlainHandle(off.c_str()), nullptr) << at;
                EXPECT_EQ(NvObjectIndex::findPlainHandleTransform(off.c_str()), nullptr) << at;
            }
        // One byte too many is no match either. At size 16 this makes a text of 17 bytes, just
        // past the limit.
        EXPECT_EQ(NvObjectIndex::findPlainHandle((key + "x").c_str()), nullptr);
    }
    const std::string longer = letters.substr(0, 17);
    // Null here does not mean unregistered: the general lookup on the next line finds the same
    // key. A caller of the short form must be ready to fall back.
    EXPECT_EQ(NvObjectIndex::findPlainHandle(longer.c_str()), nullptr);
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(longer), bySize[17]);

    Node& accented = Node::create("accented");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&accented, "k\u00e9"), nullptr);
    // The key is short enough but not pure ASCII, so the short form declines it although it is
    // registered.
    EXPECT_EQ(NvObjectIndex::findPlainHandle("k\u00e9"), nullptr);
    Node& empty = Node::create("empty");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&empty, ""), nullptr);
    // The empty key is a valid handle, yet the short form gives null for it as well.
    EXPECT_EQ(NvObjectIndex::findPlainHandle(""), nullptr);

    // Gone with its node, found again when another node takes the key.
    Object::destroyImmediate(bySize[5]);
    // "k-012" is the prefix of length 5, whose node was just destroyed; both short lookups must
    // forget it at once.
    EXPECT_EQ(NvObjectIndex::findPlainHandle("k-012"), nullptr);
    EXPECT_EQ(NvObjectIndex::findPlainHandleTransform("k-012"), nullptr);
    Node& again = Node::create("again");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&again, "k-012"), nullptr);
    EXPECT_EQ(NvObjectIndex::findPlainHandle("k-012"), &again);
    EXPECT_EQ(NvObjectIndex::findPlainHandleTransform("k-012"), &again.transform());
    // The neighbour one byte longer must be unaffected by the removal and by the new entry.
    EXPECT_EQ(NvObjectIndex::findPlainHandle("k-0123"), bySize[6]);

    // A default handle, issued on first need, finds its node's transform too.
    Node& issued = Node::create("issued");
    // The prefix takes 5 of the 16 bytes, leaving 11 for the number and its sign: just enough for
    // the longest 32-bit value, -2147483648.
    const std::string handle(*NvObjectIndex::ensureHandleCode(&issued));
    EXPECT_EQ(NvObjectIndex::findPlainHandleTransform(handle.c_str()), &issued.transform());
}

// The remembered first component follows the node through every change that can alter it; each
// step is checked against the search it stands for (getComponent), and against the expected
// component by name.
TEST_F(NvObjectIndexTest, TheRememberedComponentFollowsTheNode) {
    Node& parent = Node::create("parent");
    Node& other = Node::create("other");
    Node& node = Node::create("node", &parent);
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, "remembered"), nullptr);
    // Maps a made-up name to the component, so that the steps can state their expected result
    // before the components exist. An entry may outlive its component, and its pointer must then
    // not be used.
    std::map<std::string, engine::Component*> made;
    // One change to the node, and the graphic that should be its first afterwards. Steps that
    // change nothing ask again, to check the remembered answer.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* graphic; // the node's first graphic afterwards, by the name it was made under; "none"
    };
    // The order counts, since each step starts from what the one before left. The old parent is
    // destroyed only after the node has become a root, or the node would go with it. A scheduled
    // destruction leaves the image in place until the frame ends. The shadow is a component but
    // not a graphic, so the text stays first. Once the index is destroyed alone, the search still
    // works, just without anything remembered.
    const Step steps[] = {
        {"no graphic yet", [] {}, "none"},
        {"an image added", [&] { made["image"] = node.addComponent<engine::Image>(); }, "image"},
        {"asked again", [] {}, "image"},
        {"another class asked in between", [&] { NvObjectIndex::firstComponent<engine::CanvasRenderer>(node); }, "image"},
        {"re-parented", [&] { node.setParent(&other); }, "image"},
        {"made a root", [&] { node.setParent(nullptr); }, "image"},
        {"another node's object destroyed", [&] { Object::destroyImmediate(&other); }, "image"},
        {"destroy asked, pending this frame", [&] { Object::destroy(made["image"]); }, "image"},
        {"the frame ends", [] { Engine::step(0.02f); }, "none"},
        {"a text added", [&] { made["text"] = node.addComponent<engine::Text>(); }, "text"},
        {"a further component added", [&] { node.addComponent<engine::Shadow>(); }, "text"},
        {"the text destroyed now", [&] { Object::destroyImmediate(made["text"]); }, "none"},
        {"an image again", [&] { made["image2"] = node.addComponent<engine::Image>(); }, "image2"},
        {"the index destroyed alone", [&] { Object::destroyImmediate(node.getComponent<NvObjectIndex>()); }, "image2"},
        {"a new index", [&] { NvObjectIndex::ensureHandleCode(&node); }, "image2"},
        {"asked once more", [] {}, "image2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The name "none" stands for null; any other must be in the map, or the lookup throws and
        // the test fails.
        engine::Graphic* expected = std::string_view(step.graphic) == "none"
                                        ? nullptr
                                        : static_cast<engine::Graphic*>(made.at(step.graphic));
        // The plain search is checked first, so a wrong expectation in the table shows up here and
        // not as a fault of the remembered answer.
        EXPECT_EQ(node.getComponent<engine::Graphic>(), expected);
        EXPECT_EQ(NvObjectIndex::firstComponent<engine::Graphic>(node), expected);
        // Asking for another class between two questions for the graphic makes sure that an answer
        // for one class is not handed out for the other.
        EXPECT_EQ(NvObjectIndex::firstComponent<engine::Image>(node), node.getComponent<engine::Image>());
        EXPECT_EQ(NvObjectIndex::firstComponent<engine::Graphic>(node), expected);
        // The handle table keeps the same graphic for the node's handle, searched and then kept.
        const NvObjectIndex* index = node.getComponent<NvObjectIndex>();
        // While the index is missing, the first handle is used, which must no longer resolve.
        // After the new index the node has its default handle instead, so the handle is read
        // afresh at each step.
        const std::string handle = index != nullptr && index->handleCode() ? *index->handleCode() : "remembered";
        for (int ask = 0; ask < 2; ++ask)
            EXPECT_EQ(NvObjectIndex::findPlainHandleGraphic(handle.c_str()), index != nullptr ? expected : nullptr);
    }
    // A node without an index searches every time; a transform's class follows its rect flag.
    Node& bare = Node::create("bare");
    // Null is asked for first on purpose: the image added next must be found, so an empty answer
    // cannot be final.
    EXPECT_EQ(NvObjectIndex::firstComponent<engine::Image>(bare), nullptr);
    auto* image = bare.addComponent<engine::Image>();
    EXPECT_EQ(NvObjectIndex::firstComponent<engine::Graphic>(bare), image);
    Node& flat = Node::create("flat");
    NvObjectIndex::ensureHandleCode(&flat);
    // The same check on a node that does have an index: the null answer given here must not
    // survive once the node gets its rect transform below.
    EXPECT_EQ(NvObjectIndex::firstComponent<engine::RectTransform>(flat), nullptr);
    flat.addComponent<engine::RectTransform>();
    EXPECT_EQ(NvObjectIndex::firstComponent<engine::RectTransform>(flat), flat.transform().asRectTransform());
}

TEST_F(NvObjectIndexTest, AClonedNodeHasNoHandle) {
    Node& original = Node::create("original");
    ASSERT_NE(NvObjectIndex::specifyHandleCode(&original, "orig"), nullptr);
    Node& clone = Node::instantiate(original);
    // Cloning copies the index component but not its handle, since a handle leads to a single
    // node.
    ASSERT_NE(clone.getComponent<NvObjectIndex>(), nullptr);
    EXPECT_EQ(clone.getComponent<NvObjectIndex>()->handleCode(), std::nullopt);
    // The original must keep its entry; the clone may not take it over.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle("orig"), &original);
    EXPECT_EQ(NvObjectIndex::ensureHandleCode(&clone), defaultHandle(clone));
}

TEST_F(NvObjectIndexTest, TracingStatusResolvesOnceAndStays) {
    Node& root = Node::create("root");
    Node& child = Node::create("child", &root);
    // The results are dereferenced directly, which is fine as both keys are new and both nodes
    // have no handle yet.
    NvObjectIndex& rootIndex = *NvObjectIndex::specifyHandleCode(&root, "r");
    NvObjectIndex& childIndex = *NvObjectIndex::specifyHandleCode(&child, "c");
    // The first question settles the status from the hierarchy: the node at the top is a trunk,
    // and the one below it is affiliated.
    EXPECT_EQ(rootIndex.tracingStatus(), Status::Trunk);
    EXPECT_EQ(childIndex.tracingStatus(), Status::Affiliated);
    child.setParent(nullptr);
    // Parent and child now trade places. Working the status out again would swap the two answers,
    // so the unchanged results show that the first ones are kept.
    root.setParent(&child);
    EXPECT_EQ(childIndex.tracingStatus(), Status::Affiliated);
    EXPECT_EQ(rootIndex.tracingStatus(), Status::Trunk);
    // Setting a status by hand replaces the settled one.
    childIndex.setTracingStatus(Status::BrokenAffiliation);
    EXPECT_EQ(childIndex.tracingStatus(), Status::BrokenAffiliation);
}

// root(Trunk) > a(no index) > a1(Affiliated); root > t(Trunk) > t1; root > b(Affiliated) > b1(no index)
struct TrunkTree {
    // Members are created in this order, so each parent must be declared before its children. Two
    // nodes, a and b1, get no index, which lets the tests check that walks pass through such
    // nodes.
    Node& root = Node::create("root");
    Node& a = Node::create("a", &root);
    Node& a1 = Node::create("a1", &a);
    Node& t = Node::create("t", &root);
    Node& t1 = Node::create("t1", &t);
    Node& b = Node::create("b", &root);
    Node& b1 = Node::create("b1", &b);
    TrunkTree() {
        NvObjectIndex::ensureHandleCode(&root);
        NvObjectIndex::ensureHandleCode(&a1);
        NvObjectIndex::ensureHandleCode(&t);
        // Set by hand, because t lies below root and would otherwise resolve to affiliated.
        t.getComponent<NvObjectIndex>()->setTracingStatus(Status::Trunk);
        NvObjectIndex::ensureHandleCode(&t1);
        NvObjectIndex::ensureHandleCode(&b);
    }
};

TEST_F(NvObjectIndexTest, TrunkSearch) {
    TrunkTree tree;
    // The walk starts at the node itself and goes up: a1 is affiliated, a has no index, and root
    // is a trunk.
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.a1, true), &tree.root);
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.b1, false), &tree.root);
    // The nearest trunk wins, so the walk ends at t and does not go on to root.
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.t1, true), &tree.t);
    // A trunk is its own answer; the search does not look for the one above it.
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.t, true), &tree.t);
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(nullptr, true), nullptr);

    // A broken affiliation stops the walk; it counts as the trunk only when asked.
    tree.b.getComponent<NvObjectIndex>()->setTracingStatus(Status::BrokenAffiliation);
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.b1, true), &tree.b);
    // Null although root is a trunk further up: the walk does not go past the broken node.
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&tree.b1, false), nullptr);

    // No index on the way up: the topmost node, or nothing.
    Node& top = Node::create("top");
    Node& below = Node::create("below", &top);
    // The flag decides whether the topmost node stands in when no index is met.
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&below, true), &top);
    EXPECT_EQ(NvObjectIndex::serachBeAffiliatedTrunk(&below, false), nullptr);
}

// Drains the cursor passed in, so the caller's own cursor is at its end afterwards. It moves
// before it reads, which leaves out the start node.
std::vector<std::string> names(NvObjectIndex::AffiliatedEnumerator& cursor) {
    std::vector<std::string> out;
    while (cursor.moveNext())
        out.push_back(cursor.current()->name());
    return out;
}

TEST_F(NvObjectIndexTest, AffiliatedWalkSkipsChildTrunksAndResets) {
    TrunkTree tree;
    NvObjectIndex& index = *tree.root.getComponent<NvObjectIndex>();
    // Depth first, parents before children. The nodes t and t1 are missing because t is a trunk of
    // its own, and its whole branch is skipped with it.
    const std::vector<std::string> expected = {"a", "a1", "b", "b1"};
    NvObjectIndex::AffiliatedEnumerator cursor = index.affiliatedChildren().getEnumerator();
    // Before the first move the cursor stands on the start node, which the walk itself does not
    // yield.
    EXPECT_EQ(cursor.current(), &tree.root);
    EXPECT_EQ(names(cursor), expected);
    // Moving on at the end stays false and does not start over.
    EXPECT_FALSE(cursor.moveNext());
    cursor.reset();
    EXPECT_EQ(cursor.current(), &tree.root);
    EXPECT_EQ(names(cursor), expected);

    std::vector<std::string> ranged;
    // The range form must give the same sequence as the cursor, again without root.
    for (Node* node : index.affiliatedChildren())
        ranged.push_back(node->name());
    EXPECT_EQ(ranged, expected);

    // A walk below a node without children yields nothing; one whose start is gone ends.
    NvObjectIndex& leaf = *tree.a1.getComponent<NvObjectIndex>();
    NvObjectIndex::AffiliatedEnumerator leafCursor(&leaf);
    EXPECT_TRUE(names(leafCursor).empty());
    // Created while b still has the child b1, so there would be a node to yield; the walk must
    // notice that its start is gone before reaching for it.
    NvObjectIndex::AffiliatedEnumerator orphan(tree.b.getComponent<NvObjectIndex>());
    Object::destroyImmediate(&tree.b);
    EXPECT_FALSE(orphan.moveNext());
}

TEST_F(NvObjectIndexTest, DebuggerLogsAndEnsuresItsHandleByMethodName) {
    engine::LogCapture log;
    Node& node = Node::create("debugged");
    node.addComponent<NativeGameObjectDebugger>();
    const std::vector<std::string> args = {"hello"};
    // The method is found by its name, and the result is the number of components that took the
    // message: one, the debugger.
    EXPECT_EQ(engine::sendMessage(node, "LogString", &args), 1);
    // Guards the reads of the last entry below, which need a log that is not empty.
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().level, engine::LogLevel::Info);
    EXPECT_EQ(log.entries().back().message, "Debugger Log:hello");
    // Without a text (no argument, or an empty list): the bare prefix.
    const std::vector<std::string> none;
    // No argument list and an empty one are different inputs, and neither may be read for a first
    // element. Clearing the log each time lets the exact count of 1 show that one line was written
    // per message.
    for (engine::MessageArgs empty : {engine::MessageArgs(nullptr), engine::MessageArgs(&none)}) {
        log.clear();
        EXPECT_EQ(engine::sendMessage(node, "LogString", empty), 1);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries().back().message, "Debugger Log:");
    }
    EXPECT_EQ(engine::sendMessage(node, "EnsureNativeHandle"), 1);
    // The message carries no result, so the effect is checked in the table: the node is now
    // registered under its default handle.
    EXPECT_EQ(NvObjectIndex::findRegisteredHandle(defaultHandle(node)), &node);
}

} // namespace
