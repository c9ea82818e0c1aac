/*
 * Checks how a key, a match mode and a pattern number lead to a node or to one of its parts, and
 * how the two part tables behind that lookup answer. The fixture builds a scene, gives its nodes
 * plain handles and maps some patterns to part names; the large table then drives the same rows
 * through the lenient, the exact and the throwing lookups. Scene, custom names and the last-error
 * slot are shared state, so the fixture clears the names and shuts the engine down after a test,
 * and tests without the fixture clean up themselves.
 */
#include "objects/objects_invoke.h"

#include "assets/native_asset_manager.h"
#include "objects/groper_of_game_object.h"
#include "objects/native_ui_manager.h"
#include "objects/nv_grope_root.h"
#include "objects/nv_object_index.h"
#include "platform/engine/engine.h"

#include "tests/objects/silent_failure.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace NativeImplement::ObjectsInvoke;
using Config::NodeGropePattern;
using Config::NodeStringMatchMode;
using engine::Engine;
using engine::Node;
using engine::Object;

// Casts a raw number so that a row can also carry values that have no member name, such as 1500 or
// INT_MIN.
NodeGropePattern pattern(int32_t value) { return static_cast<NodeGropePattern>(value); }
NodeStringMatchMode mode(int32_t value) { return static_cast<NodeStringMatchMode>(value); }

using nh::test::silentText;

// Names are compared letter for letter, so renaming or respelling an enum member breaks this test.
// The rows sit on the edges of the named ranges: 19 has a name and 20 does not, 1000 to 1009 are
// bounded by 999 and 1010, which come out as plain decimals.
TEST(NodeGropePatternNames, MembersLetterForLetterAndNumbersInDecimal) {
    const std::pair<int32_t, const char*> rows[] = {
        {0, "Self"},          {1, "MountTrunk"},      {3, "MainText"},      {10, "UnheckMark"},
        {19, "PlaceHolder"},  {20, "20"},             {999, "999"},         {1000, "Custom_Begin"},
        {1001, "Custom1"},    {1009, "Custom9"},      {1010, "1010"},       {1500, "1500"},
        {-1, "-1"},           {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"},
    };
    for (const auto& [value, name] : rows)
        EXPECT_EQ(Config::memberNameOrNumber(pattern(value)), name) << value;
}

// A scene with one node of each kind the locators tell apart. Handles are imposed plain keys.
class LocatorTest : public ::testing::Test {
protected:
    // The nodes already exist here, because the reference members below create them while the
    // fixture is constructed. SetUp adds what tells them apart: handles, registries, named-part
    // tables and pending or finished destruction.
    void SetUp() override {
        NativeUIManager::InitialInstance();
        handle(plain, "hPlain");
        handle(slash, "a/b");
        NvGropeRoot::Ensure(bare);
        handle(bare, "hBare");
        NvGropeRoot& registry = NvGropeRoot::Ensure(widget);
        registry.Append(NodeGropePattern::MainText, &widgetText);
        handle(widget, "hWidget");
        auto* groper = tpl.addComponent<GroperOfGameObject>();
        // The named part "title" competes with the registry's MainText entry added two lines
        // below, so a row can show which table is asked first.
        groper->setGropeEntries({{"title", &tplTitle}});
        groper->setDefaultTarget(&tplDefault);
        NvGropeRoot::Ensure(tpl).Append(NodeGropePattern::MainText, &tplText);
        handle(tpl, "hTpl");
        // Has the same named part as tpl but no default target, which separates the fallback to a
        // default from the fallback to the node itself.
        tplNoDefault.addComponent<GroperOfGameObject>()->setGropeEntries({{"title", &tplTitle}});
        handle(tplNoDefault, "hTplNoDefault");
        handle(longKey, "hLongKeyOf17Bytes");
        handle(accented, "h\u00e9");
        handle(replaced, "h\uFFFD");
        handle(pending, "hPending");
        // Deferred destruction: the node stays findable by its handle until the frame ends. The
        // node "gone" below is destroyed at once instead, so its handle must find nothing. Both
        // need their handle before the destruction.
        Object::destroy(&pending);
        Node& gone = Node::create("gone");
        handle(gone, "hGone");
        Object::destroyImmediate(&gone);

        // MainText is mapped although it is a built-in pattern, to show that a mapping takes
        // precedence over the registry. Custom3 names a part that neither named-part table holds,
        // which forces the fallback.
        setCustomGropeKey(NodeGropePattern::MainText, "title");
        setCustomGropeKey(NodeGropePattern::Custom2, "title");
        setCustomGropeKey(NodeGropePattern::Custom3, "absent");
        nodes = {{"plain", &plain},   {"slash", &slash},     {"bare", &bare},
                 {"widget", &widget}, {"widgetText", &widgetText},
                 {"tpl", &tpl},       {"tplTitle", &tplTitle}, {"tplText", &tplText},
                 {"tplDefault", &tplDefault}, {"tplNoDefault", &tplNoDefault}, {"pending", &pending},
                 {"longKey", &longKey}, {"accented", &accented}, {"replaced", &replaced}};
    }
    // The custom names are set through free functions and do not belong to the fixture object, so
    // they are cleared here explicitly; a leftover mapping would change what the next test finds.
    void TearDown() override {
        clearCustomGropeKeys();
        Engine::shutdown();
    }
    // A fatal assertion needs a function returning void, and it leaves just this helper: SetUp
    // carries on after a failure here, though the test is marked as failed.
    static void handle(Node& node, const char* key) { ASSERT_NE(NvObjectIndex::specifyHandleCode(&node, key), nullptr); }
    // The word "null" is reserved for a null pointer. Another name missing from the map makes at()
    // throw, so a mistyped row fails instead of passing as null.
    Node* named(const std::string& name) const { return name == "null" ? nullptr : nodes.at(name); }

    Node& plain = Node::create("plain");
    Node& slash = Node::create("a/b");
    Node& bare = Node::create("bare");
    Node& widget = Node::create("widget");
    Node& widgetText = Node::create("<Text>", &widget);
    Node& tpl = Node::create("tpl");
    Node& tplTitle = Node::create("title", &tpl);
    Node& tplText = Node::create("<Text>", &tpl);
    Node& tplDefault = Node::create("default", &tpl);
    Node& tplNoDefault = Node::create("tplNoDefault");
    Node& pending = Node::create("pending");
    Node& longKey = Node::create("longKey");
    Node& accented = Node::create("accented");
    Node& replaced = Node::create("replaced");
    // Given no handle at all; the table test computes its default handle to look up a well-formed
    // key that was not registered.
    Node& neverHandled = Node::create("never");
    std::map<std::string, Node*> nodes;
};

TEST_F(LocatorTest, LocatorTable) {
    struct Row {
        const char* name;
        std::optional<std::string> key; // "<never>": the default handle of a node never given one
        int32_t mode;
        int32_t pattern;
        const char* prepared;     // node from prepareObjectLocate ("null")
        // True when the requested part itself was found. With pattern 1003, hTpl gives false
        // although the out value is the default target, and hTplNoDefault gives false with null,
        // while the lenient call returns the node itself.
        bool exact;               // result of exactObjectLocate
        const char* exactOut;     // its out value
        std::optional<std::string> error; // the last error after each call; nothing: unchanged
        const char* silent;       // throwOrPrepareObjectLocate's failure, or "no failure"
    };
    // Mode 1 matches names; 0, 7 and -1 all match handles, so "a/b" finds its node in mode 7 but
    // not in mode 1, where a slash is refused. A missing node sets the error, a missing part does
    // not. The two error texts differ for a mapped pattern: with 1002 the last error says Custom2,
    // while the raised text quotes the mapped name "title".
    const Row rows[] = {
        // Keys that find no node.
        {"null key", std::nullopt, 0, 0, "null", false, "null", "Widget Not Found Self:", "can not find pattern of id:Self)"},
        {"empty name", "", 1, 1001, "null", false, "null", "Widget Not Found Custom1:", "can not find pattern of id:Custom1)"},
        {"unknown handle", "unknown", 0, 1500, "null", false, "null", "Widget Not Found 1500:unknown",
         "can not find pattern of id:1500)"},
        {"name with a slash", "a/b", 1, 0, "null", false, "null", "Widget Not Found Self:a/b", "can not find pattern of id:Self)"},
        {"destroyed node's handle", "hGone", 0, 1002, "null", false, "null", "Widget Not Found Custom2:hGone",
         "can not find pattern of index name:\"title\""},
        {"default handle never issued", "<never>", -1, INT_MIN, "null", false, "null", "<never error>",
         "can not find pattern of id:-2147483648)"},
        // Keys that find a node: the error slot stays as it was.
        {"slash key as a handle, mode 7", "a/b", 7, 0, "slash", true, "slash", std::nullopt, "no failure"},
        {"slash key as a handle, mode -1", "a/b", -1, 0, "slash", true, "slash", std::nullopt, "no failure"},
        {"destruction pending this frame", "hPending", 0, 0, "pending", true, "pending", std::nullopt, "no failure"},
        {"by name", "plain", 1, 0, "plain", true, "plain", std::nullopt, "no failure"},
        {"mount on a plain node", "hPlain", 0, 1, "plain", false, "null", std::nullopt, "no failure"},
        {"mount on a registry without one", "hBare", 0, 1, "bare", true, "bare", std::nullopt, "no failure"},
        {"handle area on a plain node", "hPlain", 7, 7, "plain", false, "null", std::nullopt, "no failure"},
        {"custom name in the table", "hTpl", 0, 1002, "tplTitle", true, "tplTitle", std::nullopt, "no failure"},
        {"custom name absent, default target", "hTpl", 0, 1003, "tplDefault", false, "tplDefault", std::nullopt, "no failure"},
        {"custom name absent, no default", "hTplNoDefault", 0, 1003, "tplNoDefault", false, "null", std::nullopt,
         "no failure"},
        {"mapped built-in before the registry", "hTpl", 0, 3, "tplTitle", true, "tplTitle", std::nullopt, "no failure"},
        {"mapped built-in without a named-part table", "hWidget", 0, 3, "widgetText", true, "widgetText", std::nullopt,
         "no failure"},
        {"unregistered number", "hPlain", 0, 1500, "plain", false, "null", std::nullopt, "no failure"},
        {"most negative number", "hPlain", 0, INT_MIN, "plain", false, "null", std::nullopt, "no failure"},
        // Handles past the short plain form: longer than 16 bytes, not ASCII, not well-formed.
        {"a 17-byte handle", "hLongKeyOf17Bytes", 0, 0, "longKey", true, "longKey", std::nullopt, "no failure"},
        {"one byte short of it", "hLongKeyOf17Byte", 0, 0, "null", false, "null", "Widget Not Found Self:hLongKeyOf17Byte",
         "can not find pattern of id:Self)"},
        {"a non-ASCII handle", "h\u00e9", 0, 0, "accented", true, "accented", std::nullopt, "no failure"},
        {"a short handle, one byte off", "hPlaim", 0, 0, "null", false, "null", "Widget Not Found Self:hPlaim",
         "can not find pattern of id:Self)"},
        {"a short handle as a name", "hPlain", 1, 0, "null", false, "null", "Widget Not Found Self:hPlain",
         "can not find pattern of id:Self)"},
    };
    // Computes the default handle without registering it, so looking it up has to fail.
    const std::string never = *NvObjectIndex::caculateHandleCode(&neverHandled);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty optional is not equal to the marker text, so the row with the null key keeps
        // its null.
        std::optional<std::string> key = row.key == "<never>" ? std::optional<std::string>(never) : row.key;
        std::optional<std::string> error = row.error;
        // This expected text contains a handle known at run time, so it cannot stand in the table.
        if (error == "<never error>")
            error = "Widget Not Found -2147483648:" + never;
        // The slot is seeded before the calls, so a successful lookup that cleared or rewrote the
        // error would show up as a difference.
        const std::optional<std::string> unchanged = "before";
        const KeyText view = key ? KeyText(*key) : std::nullopt;

        NativeAssetManager::setLastError(unchanged);
        EXPECT_EQ(prepareObjectLocate(view, mode(row.mode), pattern(row.pattern)), named(row.prepared));
        EXPECT_EQ(NativeAssetManager::lastError(), error ? error : unchanged);

        NativeAssetManager::setLastError(unchanged);
        // Starts at a real node, so that a row expecting null proves the call overwrote the value.
        Node* out = &plain;
        EXPECT_EQ(exactObjectLocate(view, mode(row.mode), pattern(row.pattern), out), row.exact);
        EXPECT_EQ(out, named(row.exactOut));
        EXPECT_EQ(NativeAssetManager::lastError(), error ? error : unchanged);

        // The native module's form of the key reads the same.
        const InterfaceRegister::StrZeroTrmt native{key ? key->c_str() : nullptr};
        NativeAssetManager::setLastError(unchanged);
        EXPECT_EQ(prepareObjectLocate(native, mode(row.mode), pattern(row.pattern)), named(row.prepared));
        EXPECT_EQ(NativeAssetManager::lastError(), error ? error : unchanged);
        NativeAssetManager::setLastError(unchanged);
        out = &plain;
        EXPECT_EQ(exactObjectLocate(native, mode(row.mode), pattern(row.pattern), out), row.exact);
        EXPECT_EQ(out, named(row.exactOut));
        EXPECT_EQ(NativeAssetManager::lastError(), error ? error : unchanged);
        EXPECT_EQ(silentText([&] { throwOrPrepareObjectLocate(native, mode(row.mode), pattern(row.pattern)); }),
                  row.silent);
        // The entry points' strict locator.
        NativeAssetManager::setLastError(unchanged);
        Node* located = nullptr;
        EXPECT_EQ(silentText([&] { located = &locate(native, row.mode, row.pattern); }), row.silent);
        // When locate throws, the assignment inside the lambda is not reached and the pointer
        // keeps its null. A missing part does not throw: the strict locator then returns the same
        // fallback node as prepareObjectLocate.
        EXPECT_EQ(located, std::string_view(row.silent) == "no failure" ? named(row.prepared) : nullptr);
        EXPECT_EQ(NativeAssetManager::lastError(), error ? error : unchanged);
    }
}

// The native module's key is read as well-formed text first: an ill-formed byte is its
// replacement character, a view is taken as it is.
TEST_F(LocatorTest, AnIllFormedHandleIsReadAsItsReplacement) {
    const InterfaceRegister::StrZeroTrmt native{"h\xFF"};
    EXPECT_EQ(prepareObjectLocate(native, NodeStringMatchMode::HandleCode, NodeGropePattern::Self), &replaced);
    EXPECT_EQ(&locate(native, 0, 0), &replaced);
    Node* out = nullptr;
    EXPECT_TRUE(exactObjectLocate(native, NodeStringMatchMode::HandleCode, NodeGropePattern::Self, out));
    EXPECT_EQ(out, &replaced);
    // The view's single byte FF is compared unchanged and differs from the three UTF-8 bytes of
    // the replacement character in the stored handle, so nothing matches.
    EXPECT_EQ(prepareObjectLocate(KeyText("h\xFF"), NodeStringMatchMode::HandleCode, NodeGropePattern::Self), nullptr);
}

// The registry still has its entry for the text node after that node is gone. The lenient lookup
// falls back to the widget, the exact one reports false and null, and no error is set because the
// widget itself was found.
TEST_F(LocatorTest, ADestroyedPartCountsAsMissing) {
    Object::destroyImmediate(&widgetText);
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_EQ(prepareObjectLocate(KeyText("hWidget"), NodeStringMatchMode::HandleCode, NodeGropePattern::MainText), &widget);
    Node* out = &plain;
    EXPECT_FALSE(exactObjectLocate(KeyText("hWidget"), NodeStringMatchMode::HandleCode, NodeGropePattern::MainText, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(NativeAssetManager::lastError(), std::nullopt);
}

// The mapping for Self is accepted but not consulted: pattern zero yields the node, not its part
// "title".
TEST_F(LocatorTest, PatternZeroIgnoresTheCustomTable) {
    setCustomGropeKey(NodeGropePattern::Self, "title");
    EXPECT_EQ(prepareObjectLocate(KeyText("hTpl"), NodeStringMatchMode::HandleCode, NodeGropePattern::Self), &tpl);
    Node* out = nullptr;
    EXPECT_TRUE(exactObjectLocate(KeyText("hTpl"), NodeStringMatchMode::HandleCode, NodeGropePattern::Self, out));
    EXPECT_EQ(out, &tpl);
}

TEST_F(LocatorTest, CustomKeysSetRemoveAndClear) {
    const std::string* name = nullptr;
    // An empty name is a real mapping, unlike a missing one, which removes the entry.
    EXPECT_TRUE(setCustomGropeKey(NodeGropePattern::Custom5, ""));
    ASSERT_TRUE(tryGetStringGropePattern(NodeGropePattern::Custom5, name));
    EXPECT_EQ(*name, "");
    EXPECT_EQ(descriptGropePattern(NodeGropePattern::Custom5), "index name:\"\"");
    EXPECT_TRUE(setCustomGropeKey(NodeGropePattern::Custom5, std::nullopt));
    EXPECT_FALSE(tryGetStringGropePattern(NodeGropePattern::Custom5, name));
    // A failed lookup resets the pointer, so the name from the earlier call does not linger.
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(descriptGropePattern(NodeGropePattern::Custom5), "id:Custom5)");
    EXPECT_TRUE(setCustomGropeKey(NodeGropePattern::Custom5, std::nullopt)); // nothing to remove
    EXPECT_TRUE(clearCustomGropeKeys());
    EXPECT_FALSE(tryGetStringGropePattern(NodeGropePattern::Custom2, name));
    // Without a name for Custom2 the named-part table is not consulted, so its default target does
    // not apply either: the result is tpl, not tplDefault.
    EXPECT_EQ(prepareObjectLocate(KeyText("hTpl"), NodeStringMatchMode::HandleCode, NodeGropePattern::Custom2), &tpl);
    EXPECT_EQ(silentText([] { throwForGropePattern(NodeGropePattern::UnheckMark); }), "can not find pattern of id:UnheckMark)");
}

// Just the slash is refused here. Null and empty names pass, although creating a widget refuses
// both, so this check alone does not make a name fit for creation.
TEST_F(LocatorTest, WidgetNameValidation) {
    EXPECT_TRUE(validateWidgetName(KeyText("plain")));
    EXPECT_TRUE(validateWidgetName(KeyText("")));
    EXPECT_TRUE(validateWidgetName(std::nullopt));
    EXPECT_FALSE(validateWidgetName(KeyText("a/b")));
    EXPECT_FALSE(validateWidgetName(KeyText("/")));
}

TEST(PartTables, RegistryAppendAndLookup) {
    Node& root = Node::create("root");
    Node& part = Node::create("part", &root);
    Node& other = Node::create("other");
    NvGropeRoot& registry = NvGropeRoot::Ensure(root);
    EXPECT_EQ(&NvGropeRoot::Ensure(root), &registry);
    // Self accepts the root itself but stores nothing, as the empty list below shows; a different
    // node under Self is refused.
    EXPECT_TRUE(registry.Append(NodeGropePattern::Self, &root));
    EXPECT_FALSE(registry.Append(NodeGropePattern::Self, &other));
    EXPECT_TRUE(registry.gropeObjects(NodeGropePattern::Self).empty());
    EXPECT_EQ(registry.gropeObject(NodeGropePattern::MountTrunk), &root); // none registered: itself
    EXPECT_EQ(registry.gropeObject(NodeGropePattern::Background), nullptr);
    // A null part is accepted and keeps its place. The single lookup returns the first entry, so
    // it gives null even after a real part is appended, while the list holds both.
    EXPECT_TRUE(registry.Append(NodeGropePattern::Background, nullptr));
    EXPECT_TRUE(registry.Append(NodeGropePattern::Background, &part));
    EXPECT_TRUE(registry.Append(NodeGropePattern::MountTrunk, &part));
    EXPECT_EQ(registry.gropeObject(NodeGropePattern::Background), nullptr); // the first one, null
    // Once a mount is registered it replaces the fallback to the root itself.
    EXPECT_EQ(registry.gropeObject(NodeGropePattern::MountTrunk), &part);
    const NvGropeRoot::NodeList list = registry.gropeObjects(NodeGropePattern::Background);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].get(), &part);
    Engine::shutdown();
}

TEST(PartTables, NamedPartMapIsBuiltOnceLaterEntriesWin) {
    Node& root = Node::create("root");
    Node& first = Node::create("first", &root);
    Node& second = Node::create("second", &root);
    auto& groper = *root.addComponent<GroperOfGameObject>();
    // Three entries with two distinct names: the later "a" replaces the first, so "a" leads to the
    // second node, and the name list shows "a" once.
    groper.setGropeEntries({{"a", &first}, {"b", &second}, {"a", &second}});
    Node* result = nullptr;
    EXPECT_TRUE(groper.tryFindByIndexName("a", result));
    EXPECT_EQ(result, &second);
    // A miss clears the result instead of keeping the node from the previous lookup.
    EXPECT_FALSE(groper.tryFindByIndexName("zz", result));
    EXPECT_EQ(result, nullptr);
    groper.setDefaultTarget(&first);
    // The default target answers a miss here, even when it is set after the first lookup;
    // tryFindByIndexName reports a miss as false and null.
    EXPECT_EQ(groper.findByIndexName("zz"), &first);
    EXPECT_EQ(groper.listIndexNames(), (std::vector<std::string>{"a", "b"}));
    Engine::shutdown();
}

TEST(PartTables, ACloneOfATemplateFindsItsOwnParts) {
    NativeUIManager::InitialInstance();
    Node& original = Node::create("template");
    Node& title = Node::create("title", &original);
    Node& outside = Node::create("outside");
    auto& groper = *original.addComponent<GroperOfGameObject>();
    groper.setGropeEntries({{"title", &title}, {"far", &outside}});
    groper.setDefaultTarget(&outside);
    setCustomGropeKey(NodeGropePattern::Custom1, "title");

    // The part table is filled before the copy, so the clone receives entries that still have to
    // be pointed at its own children.
    Node& clone = Node::instantiate(original);
    ASSERT_EQ(clone.childCount(), 1);
    const std::string handle(*NvObjectIndex::ensureHandleCode(&clone));
    // Must be the clone's own child; getting the template's title here would mean that edits to a
    // clone reach the template.
    EXPECT_EQ(prepareObjectLocate(KeyText(handle), NodeStringMatchMode::HandleCode, NodeGropePattern::Custom1),
              &clone.child(0));
    auto& copied = *clone.getComponent<GroperOfGameObject>();
    EXPECT_EQ(copied.findByIndexName("far"), &outside); // outside the template: kept
    EXPECT_EQ(copied.defaultTarget(), &outside);
    // This test has no fixture, so it removes its custom name and shuts the engine down itself.
    clearCustomGropeKeys();
    Engine::shutdown();
}

} // namespace
