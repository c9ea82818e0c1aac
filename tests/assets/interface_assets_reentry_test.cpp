// Entry points called by the native module from inside a question: while it answers the file-data
// question of a bundle fetch, it unloads, releases and preloads bundles and releases the asset
// caches. Each inner call answers, the outer fetch ends as the table says, and nothing is used
// after it is freed (the sanitizer build runs this too).

#include "assets/interface_assets.h"

#include "assets/bundle_maintain.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/launcher.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"
#include "tests/assets/bundle_fixture.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;

using nh::test::textOrZero;

// Adds two entry point families to the shared rows. The helpers below reach their entry points by
// the text names given to AssetsHost::call, so the rows handed to the host have to cover them.
std::vector<Launcher::FamilyRegistration> reentryRows() {
    std::vector<Launcher::FamilyRegistration> rows = nh::test::heuristicRows();
    rows.push_back(nh::test::assetsRow<InterfaceRegister::ExpAssetBundle>("ExpAssetBundle"));
    rows.push_back(nh::test::assetsRow<InterfaceRegister::ExpAssetNative>("ExpAssetNative"));
    return rows;
}

// The NhBool answer is turned into a plain bool, so that std::to_string in the rows below gives
// "1" or "0".
bool preload(const char* location) {
    return AssetsHost::call<NhBool(NhStrZeroTrmt)>("AssetsInvoke", "PreloadAssetBundle", NhStrZeroTrmt{location}) != 0;
}
bool release(const char* location) {
    return AssetsHost::call<NhBool(NhStrZeroTrmt, NhBool)>("AssetsInvoke", "RelaseAssetBundle", NhStrZeroTrmt{location},
                                                          NhBool(true)) != 0;
}
// The argument is an empty buffer: length 0 and a null pointer, with no bundle named.
bool unloadAll() {
    return AssetsHost::call<NhBool(NhStrBuff)>("AssetsInvoke", "UnloadAssetBundles", NhStrBuff{0, nullptr}) != 0;
}
void releaseCaches() { AssetsHost::call<void(NhStrBuff)>("AssetsInvoke", "RelaseAssetCaches", NhStrBuff{0, nullptr}); }
// The answer is the handle of the fetched texture as text. A zero answer comes back as "<zero>",
// which the test compares against to tell a failed fetch from a handle.
std::string fetchTexture(const char* location, const char* entry) {
    return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, NhStrZeroTrmt)>(
        "AssetsInvoke", "FetchBundleTexture", NhStrZeroTrmt{location}, NhStrZeroTrmt{entry}, NhBool(true),
        NhStrZeroTrmt{nullptr}));
}

class InterfaceAssetsReentryTest : public ::testing::TestWithParam<AssetsHost::Binding> {
protected:
    // The host is built before this body runs, and the resolver is then filled with the bundles it
    // can answer for. The files and dependency lists have to be in place before the first fetch.
    InterfaceAssetsReentryTest() : host(reentryRows(), GetParam()) {
        // The prefix is set through a static call and would outlast this fixture, so the
        // destructor sets it back to an empty string.
        Launcher::setBundleEntryNameForcePrefix("Assets/");
        // One bundle per row, so that each row's fetch loads it afresh.
        for (const char* location : {"ui0.bundle", "ui1.bundle", "ui2.bundle", "ui3.bundle", "ui4.bundle"}) {
            // The texture is named "atlas" and made with size 2; the test later fetches it by that
            // name and expects a width of 2.
            resolver().files[location] = {.bytes = bundle_fixture::textureBundle("atlas", 2), .blockSize = 16};
            // An empty list is a real answer: the bundle depends on nothing, so its fetch needs no
            // other bundle.
            resolver().dependences[location] = std::vector<std::string>{};
        }
        resolver().files["base.bundle"] = {.bytes = bundle_fixture::textureBundle("base")};
        resolver().dependences["base.bundle"] = std::vector<std::string>{};
    }
    ~InterfaceAssetsReentryTest() override { Launcher::setBundleEntryNameForcePrefix(""); }
    static FakeResolver& resolver() { return AssetsHost::resolver(); }

    AssetsHost host;
};

// Each row fetches a texture from its own bundle and runs one inner call at the moment the
// resolver is asked for that bundle's file data. The inner answer, the outer result, the loaded
// state and an older cached texture are then compared with the row.
TEST_P(InterfaceAssetsReentryTest, CallsFromInsideTheBundlesFileQuestion) {
    struct Row {
        const char* name;
        // Gets the location of the bundle being fetched; rows that act on something else ignore
        // it.
        std::function<std::string(const char* location)> inner;
        std::string innerAnswer;
        bool outerFetched;
        bool uiLoadedAfter;
        bool cachedTextureKept; // the texture fetched from base.bundle before
    };
    // Row n uses the bundle "ui" + n, so the five rows need the five bundles registered in the
    // constructor. A sixth row would need "ui5.bundle" there too.
    const Row rows[] = {
        {"UnloadAssetBundles", [](const char*) { return std::to_string(unloadAll()); }, "1", true, true, true},
        {"RelaseAssetBundle of the bundle", [](const char* ui) { return std::to_string(release(ui)); }, "0", true, true, true},
        // The bundle is being loaded: the inner load is refused, the outer one goes on.
        {"PreloadAssetBundle of the bundle", [](const char* ui) { return std::to_string(preload(ui)); }, "0", true, true,
         true},
        {"PreloadAssetBundle of another bundle", [](const char*) { return std::to_string(preload("base.bundle")); }, "1", true, true,
         true},
        {"RelaseAssetCaches",
         [](const char*) {
             // This entry point returns nothing, so the row supplies "done" itself to show that
             // the call came back.
             releaseCaches();
             return std::string("done");
         },
         "done", true, true, false},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string location = "ui" + std::to_string(index++) + ".bundle";
        const char* ui = location.c_str();
        // Fetched before the hook is installed, so that a cached texture exists whose fate the
        // inner call can be checked against.
        const std::string cachedTexture = fetchTexture("base.bundle", "base");
        ASSERT_NE(cachedTexture, "<zero>");
        std::optional<std::string> innerAnswer;
        // The lambda captures this iteration's locals by reference, so the hook must be cleared
        // before they go out of scope.
        resolver().onQuestion = [&](Question question, const std::string& text, intptr_t) {
            if (question != Question::FileData || text != location || innerAnswer)
                return;
            // Marks the inner call as begun before running it. If the inner call raises the same
            // file question again, the guard above sees a value and returns, instead of recursing
            // without end.
            innerAnswer = "";
            innerAnswer = row.inner(ui);
        };
        const std::string outer = fetchTexture(ui, "atlas");
        // Cleared right after the outer fetch, so the checks and the clean-up below cannot run the
        // inner call.
        resolver().onQuestion = nullptr;
        // If the file question never came, the text is "<not called>", which matches no row, so a
        // fetch that skips the question fails here.
        EXPECT_EQ(innerAnswer.value_or("<not called>"), row.innerAnswer);
        EXPECT_EQ(outer != "<zero>", row.outerFetched) << NativeAssetManager::lastError().value_or("");
        if (outer != "<zero>") {
            // The handle must lead to a live texture of the right type, not merely be some text
            // other than "<zero>".
            auto texture = std::dynamic_pointer_cast<engine::Texture2D>(NativeAssetManager::Assets()->findHandled(outer));
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->width(), 2);
        }
        EXPECT_EQ(BundleMaintain::findLoadedByIdentify(location) != nullptr, row.uiLoadedAfter);
        // Only the RelaseAssetCaches row expects this handle to be gone; the other inner calls
        // must leave the earlier texture findable.
        EXPECT_EQ(NativeAssetManager::Assets()->findHandled(cachedTexture) != nullptr, row.cachedTextureKept);

        // Back to nothing loaded and nothing cached for the next row.
        releaseCaches();
        // The caches are released first, then both bundles, then three frames run before the
        // unload, and the assertion below confirms that this row's bundle has gone.
        release(ui);
        release("base.bundle");
        for (int i = 0; i < 3; ++i)
            bundle_fixture::frame(16.0f);
        unloadAll();
        // An assertion rather than an expectation: going on with a bundle still loaded would blur
        // the results of the following rows.
        ASSERT_EQ(BundleMaintain::findLoadedByIdentify(location), nullptr);
    }
}

// Runs the whole table once for each binding in kAssetsBindings.
INSTANTIATE_TEST_SUITE_P(Bindings, InterfaceAssetsReentryTest, nh::test::kAssetsBindings, nh::test::bindingName);

} // namespace
