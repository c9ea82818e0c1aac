// The bundle entry points by registered name: bundles preloaded, released, loaded stepwise and
// unloaded; entries fetched by kind under their sign, once per sign, with reappointed handles.

#include "assets/interface_assets.h"

#include "assets/bundle_fetcher.h"
#include "assets/bundle_maintain.h"
#include "assets/native_asset_manager.h"
#include "assets/native_assets.h"
#include "host/launcher.h"
#include "platform/engine/asset_pool.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/log.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"
#include "tests/assets/bundle_fixture.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;

using nh::test::textOrZero;

// Three entries under the full "Assets/ArtResources/" path, while the tests ask for them by what
// follows it. The sprite and the controller give the tests two more classes beside the texture, so
// that one bundle can serve fetches of the right and of the wrong kind.
std::vector<uint8_t> uiBundle() {
    engine::BundleBuilder b("");
    b.entry("Assets/ArtResources/ui/atlas.png");
    // The raw pixels must fill the declared size: 4 x 2 pixels at 4 bytes each are the 32 bytes
    // given. The returned id is kept because the sprite below refers to the texture by it, so the
    // texture has to be added first.
    const uint64_t tex = b.object("engine.Texture2D", "atlas", {{"format", "raw"}, {"width", 4}, {"height", 2}},
                                  {std::vector<uint8_t>(32, 0x7f)});
    b.entry("Assets/ArtResources/ui/star");
    // The rectangle of 2 x 2 lies within the 4 x 2 texture. Fetching this entry therefore needs a
    // second object of the same bundle, but no second bundle.
    b.object("engine.Sprite", "star", {{"texture", engine::bundleRef(tex)}, {"rect", {0, 0, 2, 2}}});
    b.entry("Assets/ArtResources/hero.controller");
    b.object("engine.RuntimeAnimatorController", "hero", {{"layers", nlohmann::json::array()}});
    return b.build();
}

class InterfaceAssetsBundleTest : public ::testing::TestWithParam<nh::test::ServicesHost::Binding> {
protected:
    // The host is built in the initializer list, before the body runs, because the callbacks below
    // are exported to the host's game side. The parameter chooses the binding through which the
    // entry points are called.
    InterfaceAssetsBundleTest() : host(nh::test::bundleRows(), nullptr, GetParam()) {
        // With this prefix a request for "ui/star" meets the stored entry
        // "Assets/ArtResources/ui/star". It is process-wide state, so the destructor sets it back.
        Launcher::setBundleEntryNameForcePrefix("Assets/ArtResources/");
        FakeResolver& resolver = FakeResolver::instance();
        // The resolver is one shared instance. Resetting it first starts the question counts at
        // zero, which the exact counts in the tests rely on.
        resolver.reset();
        resolver.exportCallbacks(host.game());
        host.game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &ignoreCritical);
        resolver.files["ui.bundle"] = {.bytes = uiBundle(), .blockSize = 256};
        // An explicit empty list answers the question for dependences with "none", which differs
        // from having no answer for the location.
        resolver.dependences["ui.bundle"] = std::vector<std::string>{};
        resolver.files["base.bundle"] = {.bytes = bundle_fixture::textureBundle("base"), .blockSize = 0};
        resolver.dependences["base.bundle"] = std::vector<std::string>{};
    }
    // The body runs before the host member is destroyed, so the prefix and the resolver's answers
    // are gone by the time the host is torn down.
    ~InterfaceAssetsBundleTest() override {
        Launcher::setBundleEntryNameForcePrefix("");
        FakeResolver::instance().reset();
    }
    static void ignoreCritical(NhStrZeroTrmt, NhStrZeroTrmt) {}

    // The entry point is found by its class and method text, and the signature in the template
    // argument has to agree with the registered one. The helpers below follow the same pattern and
    // turn the NhBool into a bool by comparing it with 0.
    static bool preload(const char* location) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt)>("AssetsInvoke", "PreloadAssetBundle", NhStrZeroTrmt{location}) != 0;
    }
    static bool release(const char* location, bool recursion) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhBool)>("AssetsInvoke", "RelaseAssetBundle",
                                                              NhStrZeroTrmt{location}, NhBool(recursion)) != 0;
    }
    // The error buffer is passed by reference and is written by the call; a null pointer is
    // accepted when the caller wants only the answer. True means that the stepwise load is still
    // under way.
    static bool status(const char* location, NhStrBuff* error) {
        return AssetsHost::call<NhBool(NhStrZeroTrmt, NhTypeRef)>("AssetsInvoke", "AssetBundleAsynchronousStatus",
                                                                 NhStrZeroTrmt{location}, NhTypeRef{error}) != 0;
    }
    // The kind completes the registered name: "Sprite" calls "FetchBundleSprite". The entry point
    // takes autoCreate before the reappointed handle, the reverse of this helper's order. A zero
    // buffer comes back as "<zero>", which the tests compare as text.
    static std::string fetch(const char* kind, const char* location, const char* entry,
                             const char* reappoint = nullptr, bool autoCreate = true) {
        return textOrZero(AssetsHost::call<NhStrBuff(NhStrZeroTrmt, NhStrZeroTrmt, NhBool, NhStrZeroTrmt)>(
            "AssetsInvoke", std::string("FetchBundle") + kind, NhStrZeroTrmt{location}, NhStrZeroTrmt{entry},
            NhBool(autoCreate), NhStrZeroTrmt{reappoint}));
    }
    // Counts the questions for file bytes since the resolver's last reset, which shows whether a
    // bundle was read again or found loaded.
    static size_t byteQuestions() { return FakeResolver::instance().count(Question::FileData); }
    // False both for a bundle that is not loaded and for one that is loaded without its own
    // retain, so a test that needs to tell these apart looks the record up itself.
    static bool retained(const char* identify) {
        auto record = BundleMaintain::findLoadedByIdentify(identify);
        return record && record->isRetainedByMyself();
    }
    static std::optional<std::string> lastError() { return NativeAssetManager::lastError(); }

    nh::test::ServicesHost host;
};

TEST_P(InterfaceAssetsBundleTest, PreloadReleaseAndUnload) {
    EXPECT_TRUE(preload("ui.bundle"));
    EXPECT_TRUE(retained("ui.bundle"));
    // The second preload answers true from the loaded record; the byte count of 1 after it shows
    // that the file was not asked for again.
    EXPECT_TRUE(preload("ui.bundle")) << "already loaded";
    EXPECT_EQ(byteQuestions(), 1u);
    // The finished load's timed retain still holds it; once that ends, the release unloads.
    EXPECT_FALSE(release("ui.bundle", true));
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("ui.bundle"), nullptr);
    // The long frame carries the clock past the timed retain and the next one lets the host act on
    // it. Without them the release below would be refused like the one above.
    bundle_fixture::frame(16.0f);
    bundle_fixture::frame();
    EXPECT_TRUE(release("ui.bundle", true));
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("ui.bundle"), nullptr);
    EXPECT_FALSE(release("ui.bundle", false)) << "not loaded";
    EXPECT_FALSE(preload("gone.bundle"));
    EXPECT_TRUE(lastError().has_value());

    // A null location is refused by the boundary's report.
    EXPECT_FALSE(preload(nullptr));

    ASSERT_TRUE(preload("ui.bundle"));
    ASSERT_TRUE(preload("base.bundle"));
    // The list holds names that are each ended by a 0 byte, so sizeof is right and strlen would be
    // one short: "base.bundle" has 11 characters and the buffer is 12 bytes long.
    const char keep[] = "base.bundle";
    EXPECT_TRUE(AssetsHost::call<NhBool(NhStrBuff)>("AssetsInvoke", "UnloadAssetBundles",
                                                    NhStrBuff{static_cast<int32_t>(sizeof keep), keep}) != 0);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("ui.bundle"), nullptr);
    EXPECT_TRUE(retained("base.bundle"));
    // A null list keeps nothing, so the bundle spared by the previous call goes as well.
    EXPECT_TRUE(AssetsHost::call<NhBool(NhStrBuff)>("AssetsInvoke", "UnloadAssetBundles", NhStrBuff{0, nullptr}) != 0);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("base.bundle"), nullptr);
}

TEST_P(InterfaceAssetsBundleTest, AsynchronousLoadAndStatus) {
    // Filled beforehand so that the check can tell a buffer the call has set to zero from one it
    // left alone.
    NhStrBuff error{5, "stale"};
    EXPECT_FALSE(status("ui.bundle", &error)) << "never loaded stepwise";
    EXPECT_EQ(textOrZero(error), "<zero>");

    // The call returns nothing, so progress and failure are learned by asking for the status
    // afterwards.
    AssetsHost::call<void(NhStrZeroTrmt)>("AssetsInvoke", "AssetBundleAsynchronousLoad", NhStrZeroTrmt{"ui.bundle"});
    EXPECT_TRUE(status("ui.bundle", nullptr));
    float deadline = 0.0f;
    ASSERT_TRUE(BundleMaintain::isStillLoading("ui.bundle", deadline));
    EXPECT_FLOAT_EQ(deadline, float(engine::Time::unscaledTime()) + 120.0f) << "a load of at most 120 seconds";
    // Steps the host until the load ends. The bound of 60 frames makes a load that never ends fail
    // at the next check instead of hanging the test.
    for (int i = 0; i < 60 && status("ui.bundle", nullptr); ++i)
        bundle_fixture::frame();
    EXPECT_FALSE(status("ui.bundle", &error));
    EXPECT_TRUE(retained("ui.bundle"));
    // The fetch finds the bundle loaded: no further bytes asked.
    const size_t asked = byteQuestions();
    EXPECT_NE(fetch("Texture", "ui.bundle", "ui/atlas.png"), "<zero>");
    EXPECT_EQ(byteQuestions(), asked);
}

TEST_P(InterfaceAssetsBundleTest, FetchesByKindUnderTheirSigns) {
    const std::string sprite = fetch("Sprite", "ui.bundle", "ui/star");
    ASSERT_NE(sprite, "<zero>") << lastError().value_or("");
    EXPECT_EQ(fetch("Sprite", "ui.bundle", "ui/star"), sprite);
    EXPECT_EQ(byteQuestions(), 1u);
    EXPECT_TRUE(retained("ui.bundle"));
    // The sign is the kind's prefix, the bundle's location and the entry as the caller wrote it,
    // without the forced prefix. A later fetch finds the asset by this text.
    EXPECT_NE(NativeAssetManager::Assets()->findBySourceSign("Spt:[bundle:ui.bundle]<ui/star>"), nullptr);

    // autoCreate false behaves as true.
    const std::string texture = fetch("Texture", "ui.bundle", "ui/atlas.png", nullptr, false);
    EXPECT_NE(texture, "<zero>");

    // A controller and a timeline share "AniCon:": the timeline refuses the controller and fails.
    const std::string controller = fetch("AnimatorController", "ui.bundle", "hero.controller");
    ASSERT_NE(controller, "<zero>") << lastError().value_or("");
    EXPECT_EQ(fetch("Timeline", "ui.bundle", "hero.controller"), "<zero>");
    EXPECT_EQ(lastError(), "Can Not Create Or Load TimelineAsset As: AniCon:[bundle:ui.bundle]<hero.controller>");
    // The refused timeline fetch must neither remove nor replace the controller that holds the
    // shared sign.
    EXPECT_EQ(fetch("AnimatorController", "ui.bundle", "hero.controller"), controller);

    // Wrong class for the entry, missing entry, missing bundle.
    EXPECT_EQ(fetch("Font", "ui.bundle", "ui/atlas.png"), "<zero>");
    EXPECT_EQ(lastError(), "Can Not Create Or Load Font As: Fnt:[bundle:ui.bundle]<ui/atlas.png>");
    EXPECT_EQ(fetch("Material", "gone.bundle", "x"), "<zero>");
    EXPECT_TRUE(lastError().has_value());
}

TEST_P(InterfaceAssetsBundleTest, ReappointedHandles) {
    // The handle is free at this point, so the new texture takes it in place of a default one. The
    // remaining steps depend on "atlas" being occupied.
    EXPECT_EQ(fetch("Texture", "ui.bundle", "ui/atlas.png", "atlas"), "atlas");
    // Held by the atlas: refused for a new asset (reported, zero) ...
    EXPECT_EQ(fetch("Sprite", "ui.bundle", "ui/star", "atlas"), "<zero>");
    // ... which stays cached with its default handle.
    const std::string sprite = fetch("Sprite", "ui.bundle", "ui/star");
    EXPECT_NE(sprite, "<zero>");
    EXPECT_NE(sprite, "atlas");
    // For a cached asset the refused handle is dropped and its own handle returned.
    EXPECT_EQ(fetch("Sprite", "ui.bundle", "ui/star", "atlas"), sprite);
}

// As the tests below show, a result of 1 or more is the number of a started course, 0 means that
// the asset is already recorded, and -1 that the sign is held by an asset of another class.
int32_t startAsync(const char* kind, const char* location, const char* entry, float timeoutSec = 5.0f) {
    return AssetsHost::call<int32_t(NhStrZeroTrmt, NhStrZeroTrmt, float)>(
        "AssetsInvoke", std::string("AsyncBundle") + kind, NhStrZeroTrmt{location}, NhStrZeroTrmt{entry}, timeoutSec);
}
bool working(int32_t course) {
    return AssetsHost::call<NhBool(int32_t)>("AssetsInvoke", "CheckAsyncCourseWorking", course) != 0;
}

TEST_P(InterfaceAssetsBundleTest, AsynchronousCoursesAreFoundByTheirSynchronousTwins) {
    // None of these numbers belongs to a course yet: 0 and -1 are answers that start nothing, and
    // 7 has not been handed out.
    for (int32_t never : {0, -1, 7})
        EXPECT_FALSE(working(never)) << never;

    const int32_t first = startAsync("Texture", "ui.bundle", "ui/atlas.png");
    const int32_t second = startAsync("Texture", "ui.bundle", "ui/atlas.png");
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first) << "the sign is recorded only at a course's end";
    EXPECT_TRUE(working(first));
    EXPECT_EQ(byteQuestions(), 0u) << "nothing loads inside the call";
    // Both courses have to end before the byte count is taken, since either may still ask for the
    // bundle's bytes.
    for (int i = 0; i < 60 && (working(first) || working(second)); ++i)
        bundle_fixture::frame();
    EXPECT_FALSE(working(first));
    EXPECT_FALSE(working(second));
    EXPECT_TRUE(retained("ui.bundle"));
    const size_t asked = byteQuestions();
    NativeAssetManager::setLastError(std::nullopt);
    EXPECT_NE(fetch("Texture", "ui.bundle", "ui/atlas.png"), "<zero>");
    EXPECT_EQ(byteQuestions(), asked);
    EXPECT_EQ(startAsync("Texture", "ui.bundle", "ui/atlas.png"), 0) << "recorded: nothing started";

    // Already fetched: 0; another class under the shared "AniCon:" sign: -1.
    ASSERT_NE(fetch("Sprite", "ui.bundle", "ui/star"), "<zero>");
    EXPECT_EQ(startAsync("Sprite", "ui.bundle", "ui/star"), 0);
    ASSERT_NE(fetch("AnimatorController", "ui.bundle", "hero.controller"), "<zero>");
    EXPECT_EQ(startAsync("Timeline", "ui.bundle", "hero.controller"), -1);

    // A course that finds no entry leaves its text in an empty slot.
    NativeAssetManager::setLastError(std::nullopt);
    // Course numbers keep growing, so this one lies above the second. The entry is absent from a
    // bundle that is already loaded, so the failure comes from the entry and not from the file.
    const int32_t missing = startAsync("Font", "ui.bundle", "ui/none", 0.0f);
    ASSERT_GT(missing, second);
    for (int i = 0; i < 30 && working(missing); ++i)
        bundle_fixture::frame();
    EXPECT_FALSE(working(missing));
    EXPECT_EQ(lastError(), "Can Not Create Or Load Font As: Fnt:[bundle:ui.bundle]<ui/none>");
}

// Bundles without a manifest name take their location as their name, so a module's bundle can
// refer to itself: a sprite whose texture is the sprite itself, a mixer group whose mixer is the
// group itself, and two bundles whose sprites need each other. Every load path (preload, fetch,
// asynchronous course, a component's fetcher) fails with the loader's error, nothing of the failed
// loads stays, and the host goes on.
TEST_P(InterfaceAssetsBundleTest, BundlesThatReferBackToThemselvesFailEveryLoadPath) {
    // The reference names a bundle, an entry and a class. With the sprite's own location as target
    // it closes on itself at once; with the other bundle's location it takes two steps to come
    // back.
    auto spriteThrough = [](const char* target) {
        engine::BundleBuilder b("");
        b.entry("Assets/ArtResources/s");
        b.object("engine.Sprite", "s",
                 {{"texture", engine::bundleOutsideRef(target, "Assets/ArtResources/s", "engine.Sprite")},
                  {"rect", {0, 0, 1, 1}}});
        return b.build();
    };
    engine::BundleBuilder mixer("");
    mixer.entry("Assets/ArtResources/s");
    mixer.object("engine.Audio.AudioMixerGroup", "s",
                 {{"mixer", engine::bundleOutsideRef("mixer.bundle", "Assets/ArtResources/s",
                                                     "engine.Audio.AudioMixerGroup")}});
    FakeResolver& resolver = FakeResolver::instance();
    const std::pair<const char*, std::vector<uint8_t>> served[] = {
        {"self.bundle", spriteThrough("self.bundle")},
        {"mixer.bundle", mixer.build()},
        {"a.bundle", spriteThrough("b.bundle")},
        {"b.bundle", spriteThrough("a.bundle")},
    };
    // The dependence lists are empty on purpose: the circle exists only in the objects'
    // references, so it is met when an entry is made and not when the bundles are resolved.
    for (const auto& [location, bytes] : served) {
        resolver.files[location] = {.bytes = bytes, .blockSize = 0};
        resolver.dependences[location] = std::vector<std::string>{};
    }
    ASSERT_TRUE(preload("b.bundle")); // a.bundle's sprite finds it loaded
    struct Row {
        const char* location;
        const char* kind;
    };
    const Row rows[] = {{"self.bundle", "Sprite"}, {"mixer.bundle", "MixerGroupForAudio"}, {"a.bundle", "Sprite"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        // A fresh capture for each row keeps the refusals of one bundle out of the next one's
        // count.
        engine::LogCapture log;
        // Preloading succeeds because it loads the bundle without making its entries. The circle
        // shows only when the fetch below asks for "s".
        EXPECT_TRUE(preload(row.location));
        EXPECT_EQ(fetch(row.kind, row.location, "s"), "<zero>");
        const int32_t course = startAsync(row.kind, row.location, "s");
        for (int i = 0; i < 60 && working(course); ++i)
            bundle_fixture::frame();
        EXPECT_FALSE(working(course));
        EXPECT_EQ(fetch(row.kind, row.location, "s"), "<zero>");
        // A component's fetcher, the module naming the bundle.
        const size_t refusals = log.count(engine::LogLevel::Error, "needs itself to be made");
        resolver.bundleLocations["s"] = row.location;
        auto fetcher = BundleFetcher::createAssetFetcher("Assets/ArtResources/s", engine::Object::staticType());
        ASSERT_NE(fetcher, nullptr);
        // Progress from 0 up to but not including 1 means that work goes on. A negative value or 1
        // ends the wait, so a failed fetcher does not use up all 60 frames.
        for (int i = 0; i < 60 && fetcher->GetProgress() >= 0.0f && fetcher->GetProgress() < 1.0f; ++i)
            bundle_fixture::frame();
        EXPECT_EQ(fetcher->GetObject(), nullptr);
        // Disposed before the pool is counted, so that nothing the fetcher holds can be mistaken
        // for a remnant of the failed loads.
        fetcher->Dispose();
        EXPECT_GE(refusals, 3u);
        EXPECT_GT(log.count(engine::LogLevel::Error, "needs itself to be made"), refusals);
        EXPECT_EQ(engine::AssetPool::count(), 0u);
    }
    // The host goes on: an ordinary bundle still loads and serves its entries.
    EXPECT_NE(fetch("Sprite", "ui.bundle", "ui/star"), "<zero>") << lastError().value_or("");
}

// Runs every test above once for each binding in the list, since the entry points have to answer
// alike through all of them.
INSTANTIATE_TEST_SUITE_P(Bindings, InterfaceAssetsBundleTest, nh::test::kAssetsBindings, nh::test::bindingName);

} // namespace
