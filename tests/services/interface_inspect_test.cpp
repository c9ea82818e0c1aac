// Inspection: collections by callback, with the module's pushes through the registered entry
// points, nested across kinds and refused within one; and the front's texts.

#include "services/interface_inspect.h"

#include "tests/services/services_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using nh::test::FakeGame;
using nh::test::ServicesHost;
namespace II = NativeImplement::InspectInvoke;

// The inspection family is the only one registered, so the host offers just its Push entries.
std::vector<Launcher::FamilyRegistration> inspectRows() {
    return {{"ExpInspect", [](Launcher::ImplementationObjects&) {
                 InterfaceRegister::ExpInspect::RegisterInterfaceInvoke(std::make_shared<II::InterfaceInspect>());
             }}};
}

// Calls a registered entry by name, as the module would. The argument types come from the call,
// but Sig has to be written out.
template <class Sig, class... Args>
auto push(std::string_view function, Args... args) {
    return ServicesHost::call<Sig>("InspectInvoke", function, args...);
}
void pushCoroutine(const char* space, const char* name, float expired) {
    push<void(NhStrZeroTrmt, NhStrZeroTrmt, float)>("PushEditorAppendVelkCoroutine", NhStrZeroTrmt{space},
                                                    NhStrZeroTrmt{name}, expired);
}
// Fixes the second text to "T" and the third to null, so that a collected status shows both a
// present and an absent text.
void pushSpace(const char* space, int32_t kiloBytes) {
    push<void(NhStrZeroTrmt, NhStrZeroTrmt, NhStrZeroTrmt, int32_t)>("PushEditorAppendVelkSpaceStatus", NhStrZeroTrmt{space},
                                                                     NhStrZeroTrmt{"T"}, NhStrZeroTrmt{nullptr}, kiloBytes);
}

// What the module does inside each fetch callback, set per test.
std::function<void()> g_onCoroutines, g_onSpaces, g_onKeys, g_onData, g_onPairs, g_onTags;
// The handles passed to onKeys and onData, in call order. The other callbacks don't record theirs.
std::vector<std::string> g_handles;
// Runs the test's body and answers 1, or answers 0 when none is set. A 0 is not a failure: the
// fetch still returns true, with an empty list.
int32_t onCoroutines() { return g_onCoroutines ? (g_onCoroutines(), 1) : 0; }
int32_t onSpaces() { return g_onSpaces ? (g_onSpaces(), 1) : 0; }
int32_t onKeys(NhStrZeroTrmt handle) {
    g_handles.push_back(handle.ptr ? handle.ptr : "null");
    return g_onKeys ? (g_onKeys(), 1) : 0;
}
// Records handle and parameter in one text, such as "[u]Go5#12", to show that both belong to the
// same call.
int32_t onData(NhStrZeroTrmt handle, int32_t paramID) {
    g_handles.push_back(std::string(handle.ptr ? handle.ptr : "null") + "#" + std::to_string(paramID));
    return g_onData ? (g_onData(), 1) : 0;
}
int32_t onPairs(NhStrZeroTrmt) { return g_onPairs ? (g_onPairs(), 1) : 0; }
int32_t onTags(NhStrZeroTrmt) { return g_onTags ? (g_onTags(), 1) : 0; }
const char* g_description = nullptr;
// Hands out the pointer as it is, so a test can choose between null, empty and real text.
const char* onDescription() { return g_description; }
const char* onCoreStat(int32_t level) { return level == 2 ? "fps 60" : nullptr; }
const char* onStack(NhBool force) { return force ? "stack!" : "stack"; }

// Each test sets what the module does inside a fetch callback, calls the front's fetch and
// compares the list it gets. Control goes from the front to the exported callback, from there back
// in through the Push entries, and the pushed items end up in the caller's list.
class InspectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bodies capture locals of the test that set them by reference, so one left over would
        // refer to variables that no longer exist.
        g_onCoroutines = g_onSpaces = g_onKeys = g_onData = g_onPairs = g_onTags = nullptr;
        g_handles.clear();
        // The host is a member and is built before SetUp runs, so the callbacks are exported into
        // a running host.
        FakeGame& game = FakeGame::instance();
        game.exportCallback("NativeInterface.InspectInvoke.FetchCurrentActivingVelkCoroutines", &onCoroutines);
        game.exportCallback("NativeInterface.InspectInvoke.FetchCurrentActivingVelkSpaces", &onSpaces);
        game.exportCallback("NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryKeys", &onKeys);
        game.exportCallback("NativeInterface.InspectInvoke.FetchEditorObjectCustomParamBinaryData", &onData);
        game.exportCallback("NativeInterface.InspectInvoke.FetchEditorObjectCustomShotcutPairs", &onPairs);
        game.exportCallback("NativeInterface.InspectInvoke.FetchEditorObjectCoactionWorkingTags", &onTags);
        game.exportCallback("NativeInterface.InspectInvoke.FetchCurrentDebugCallDescription", &onDescription);
        game.exportCallback("NativeInterface.InspectInvoke.FetchCurrentDebugCoreStat", &onCoreStat);
        game.exportCallback("NativeInterface.InspectInvoke.FetchGlobalTracedStack", &onStack);
    }
    // There is one slot for each kind of collection, set only while that kind is being collected.
    // They are globals, so one left set would make the next collection of its kind look busy, even
    // in a later test.
    static bool slotsClear() {
        return !II::s_coroutineStatuses && !II::s_spaceStatuses && !II::s_binaryParamloadingKeys &&
               !II::s_binaryParamloadingDataList && !II::s_shotcutLoadingPairList && !II::s_coactionWorkingTags;
    }
    // Keeps the first line of each warning that starts with "Interface ", which is enough to name
    // the call. A warning without a line break is kept whole, since find then returns npos.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& w : host.logged(engine::LogLevel::Warning))
            if (w.starts_with("Interface "))
                out.push_back(w.substr(0, w.find('\n')));
        return out;
    }

    // Runs the registration for every test, before SetUp and the test body.
    ServicesHost host{inspectRows()};
};

TEST_F(InspectTest, PushesComeBackInOrderAsCopies) {
    std::string space = "main";
    g_onCoroutines = [&] {
        pushCoroutine(space.c_str(), "A", 1.5f);
        pushCoroutine(nullptr, "B", 0.0f);
        // The first push passed this string's own buffer. The expected list still says "main", so
        // the text must have been copied during the push and not when the collection ended.
        space = "changed"; // the module's memory changes after the push
        pushCoroutine("main", nullptr, -1.0f);
    };
    // Starts with an old entry to show that a fetch replaces the caller's list instead of adding
    // to it.
    std::vector<II::VelkCoroutineStatus> list{{"stale", "stale", 9.0f}};
    EXPECT_TRUE(NativeInspector::FetchVelkActiveCorouineList(list));
    // Null texts come back as nullopt, and a negative time is passed on unchanged.
    EXPECT_EQ(list, (std::vector<II::VelkCoroutineStatus>{
                        {"main", "A", 1.5f}, {std::nullopt, "B", 0.0f}, {"main", std::nullopt, -1.0f}}));
    EXPECT_TRUE(slotsClear());
    EXPECT_TRUE(reports().empty());
}

TEST_F(InspectTest, PushesOutsideACollectionAreIgnoredWithoutAReport) {
    // No fetch is running, so no slot is set and each of the six pushes has nowhere to go.
    pushCoroutine("s", "c", 1.0f);
    pushSpace("s", 1);
    push<void(int32_t)>("PushEditorAppendObjectCustomBinaryParamKey", 3);
    // Even a negative length brings no report here: outside a collection the buffer has no effect.
    // The same holds for the tag below.
    push<void(NhStrBuff)>("PushEditorAppendObjectBinaryParamData", NhStrBuff{-5, "x"});
    push<void(NhStrZeroTrmt, NhStrZeroTrmt)>("PushEditorAppendObjectShotcutPair", NhStrZeroTrmt{"k"}, NhStrZeroTrmt{"h"});
    push<void(int32_t, NhStrBuff)>("PushEditorAppendObjectCoactionWorkingTag", 1, NhStrBuff{-1, "x"});
    EXPECT_TRUE(reports().empty());
    // The next collection starts empty.
    std::vector<II::VelkCoroutineStatus> list;
    // Also shows that the earlier pushes weren't kept for later.
    EXPECT_TRUE(NativeInspector::FetchVelkActiveCorouineList(list));
    EXPECT_TRUE(list.empty());
}

TEST_F(InspectTest, OtherKindsNestAndABusyKindIsRefused) {
    std::vector<II::VelkSpaceStatus> spaces;
    std::vector<II::VelkCoroutineStatus> nested{{"x", "x", 1.0f}};
    // Both flags start as the opposite of what is expected, so a body that never ran would fail
    // the test.
    bool spacesResult = false, nestedResult = true;
    g_onSpaces = [] { pushSpace("inner", 4); };
    // While coroutines are being collected, a fetch of spaces succeeds because it has a slot of
    // its own. A second fetch of coroutines finds its slot taken and is refused.
    g_onCoroutines = [&] {
        pushCoroutine("outer", "A", 1.0f);
        spacesResult = NativeInspector::FetchVelkActiveSpaceList(spaces);
        nestedResult = NativeInspector::FetchVelkActiveCorouineList(nested);
        // Comes after the refusal and must still land in the outer list: refusing the inner fetch
        // leaves the running collection alone.
        pushCoroutine("outer", "B", 2.0f);
    };
    std::vector<II::VelkCoroutineStatus> outer;
    EXPECT_TRUE(NativeInspector::FetchVelkActiveCorouineList(outer));
    EXPECT_TRUE(spacesResult);
    EXPECT_EQ(spaces, (std::vector<II::VelkSpaceStatus>{{"inner", "T", std::nullopt, 4}}));
    EXPECT_FALSE(nestedResult);
    EXPECT_TRUE(nested.empty()); // refused with a new, empty list
    EXPECT_EQ(outer, (std::vector<II::VelkCoroutineStatus>{{"outer", "A", 1.0f}, {"outer", "B", 2.0f}}));
    EXPECT_TRUE(slotsClear());

    // A coaction-tag collection inside a binary-data collection.
    std::vector<II::CoactionWorkingTag> tags;
    g_onTags = [] {
        // Five bytes are passed, n1, 0 and n2, without the literal's closing zero. The last name
        // is complete without it.
        const char list[] = "n1\0n2";
        push<void(int32_t, NhStrBuff)>("PushEditorAppendObjectCoactionWorkingTag", 7, NhStrBuff{5, list});
        // A null buffer gives a tag with no list at all, which differs from one with an empty
        // list.
        push<void(int32_t, NhStrBuff)>("PushEditorAppendObjectCoactionWorkingTag", 8, NhStrBuff{0, nullptr});
    };
    g_onData = [&] {
        // Binary data is taken by length, so the zero in the middle is a byte like any other and
        // all three arrive.
        push<void(NhStrBuff)>("PushEditorAppendObjectBinaryParamData", NhStrBuff{3, "a\0b"});
        EXPECT_TRUE(NativeInspector::FetchObjectCoactionWorkingTags(std::string("[u]Go5"), tags));
        // Pushed after the nested collection has ended, to show that the outer one is still open.
        // Null data keeps its place in the list as nullopt.
        push<void(NhStrBuff)>("PushEditorAppendObjectBinaryParamData", NhStrBuff{0, nullptr});
    };
    std::vector<II::BinaryParamData> data;
    EXPECT_TRUE(NativeInspector::FetchObjectBinaryParamDataList(std::string("[u]Go5"), 12, data));
    // Asserted because the two elements are indexed below.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(data[1], std::nullopt);
    EXPECT_EQ(tags, (std::vector<II::CoactionWorkingTag>{{7, std::vector<std::string>{"n1", "n2"}}, {8, std::nullopt}}));
    // One entry only, from the data callback, because onTags doesn't record its handle.
    EXPECT_EQ(g_handles, std::vector<std::string>{"[u]Go5#12"});
    EXPECT_TRUE(slotsClear());
}

TEST_F(InspectTest, KeysAndPairsWithTheirHandles) {
    g_onKeys = [] {
        push<void(int32_t)>("PushEditorAppendObjectCustomBinaryParamKey", 3);
        // Keys aren't checked for range; a negative one is collected like the rest.
        push<void(int32_t)>("PushEditorAppendObjectCustomBinaryParamKey", -1);
    };
    g_onPairs = [] {
        push<void(NhStrZeroTrmt, NhStrZeroTrmt)>("PushEditorAppendObjectShotcutPair", NhStrZeroTrmt{"img"},
                                                 NhStrZeroTrmt{"[u]Go1"});
        // A null name and an empty handle must stay apart: the first becomes nullopt, the second
        // an empty text.
        push<void(NhStrZeroTrmt, NhStrZeroTrmt)>("PushEditorAppendObjectShotcutPair", NhStrZeroTrmt{nullptr},
                                                 NhStrZeroTrmt{""});
    };
    std::vector<int32_t> keys;
    // A missing handle reaches the module as a null pointer, which the callback records as "null".
    EXPECT_TRUE(NativeInspector::FetchObjectBinaryParamKeyList(std::nullopt, keys));
    EXPECT_EQ(keys, (std::vector<int32_t>{3, -1}));
    EXPECT_EQ(g_handles, std::vector<std::string>{"null"});
    std::vector<II::ShotcutPair> pairs;
    EXPECT_TRUE(NativeInspector::FetchObjectShotcutPairList(std::string("h"), pairs));
    EXPECT_EQ(pairs, (std::vector<II::ShotcutPair>{{"img", "[u]Go1"}, {std::nullopt, ""}}));
}

TEST_F(InspectTest, AFailedFetchCallbackIsReportedAndCollectsNothing) {
    // Takes the callback away after SetUp exported it, so the fetch has nothing to call.
    FakeGame::instance().exportCallback("NativeInterface.InspectInvoke.FetchCurrentActivingVelkSpaces", nullptr);
    std::vector<II::VelkSpaceStatus> spaces{{"stale", "", "", 0}};
    // The result is still true: false is for a kind that is busy. The failure shows in the report,
    // and the stale entry is gone all the same.
    EXPECT_TRUE(NativeInspector::FetchVelkActiveSpaceList(spaces));
    EXPECT_TRUE(spaces.empty());
    EXPECT_TRUE(slotsClear());
    const auto failures = reports();
    // Counts only reports that name this call, so unrelated warnings can't upset the result.
    EXPECT_EQ(std::count_if(failures.begin(), failures.end(),
                            [](const std::string& r) { return r.starts_with("Interface Invoke [FetchCurrentActivingVelkSpaces()]"); }),
              1);
}

TEST_F(InspectTest, TheFrontsTexts) {
    // The cast gives both entries the type const char*; with a bare nullptr the braced list would
    // have no common type to deduce. Null and empty text alike are replaced by the placeholder.
    for (const char* description : {static_cast<const char*>(nullptr), ""}) {
        g_description = description;
        EXPECT_EQ(NativeInspector::FetchCurrentDebugCallDescription(), "<no call description>");
    }
    g_description = "Update()";
    EXPECT_EQ(NativeInspector::FetchCurrentDebugCallDescription(), "Update()");
    EXPECT_EQ(NativeInspector::FetchCurrentDebugCoreStat(2), std::optional<std::string>("fps 60"));
    // Here null isn't replaced by a placeholder as the description is, but comes back as nullopt.
    EXPECT_EQ(NativeInspector::FetchCurrentDebugCoreStat(1), std::nullopt);
    // The two texts differ by the flag alone, so they show that it reaches the module with its
    // value intact.
    EXPECT_EQ(NativeInspector::FetchGlobalTracedStack(true), std::optional<std::string>("stack!"));
    EXPECT_EQ(NativeInspector::FetchGlobalTracedStack(false), std::optional<std::string>("stack"));
}

} // namespace
