// Bundle entries through the host's supplier pair: the native module supplies the bundle's bytes
// and dependences by answering questions; entries load once per sign, synchronously or as a
// numbered course, and leave their bundle explicitly retained.

#include "assets/assets_invoke.h"

#include "assets/bundle_fetcher.h"
#include "assets/bundle_maintain.h"
#include "host/launcher.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/engine/texture.h"
#include "tests/assets/assets_host.h"
#include "tests/assets/bundle_fixture.h"

#include <gtest/gtest.h>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;
namespace AI = NativeImplement::AssetsInvoke;

// Loads single entries out of a bundle whose bytes and dependences the scripted module supplies. A
// synchronous fetch does all of it in one call; the asynchronous form starts a course that engine
// steps carry forward. Both record the entry under the same sign, so whichever comes second finds
// it without touching the bundle. The number of byte questions shows how often a bundle was really
// loaded.
class BundleEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries sit under the forced prefix, as the launch component sets it.
        Launcher::setBundleEntryNameForcePrefix("Assets/ArtResources/");
        // The script is written here and not earlier because the host member's constructor resets
        // the resolver; SetUp runs after that.
        FakeResolver& resolver = AssetsHost::resolver();
        resolver.files["ui.bundle"] = {
            .bytes = bundle_fixture::textureBundle("ArtResources/ui/button.png", 2), .blockSize = 100};
        // An empty list is a valid answer, no dependences; leaving the name out would read as a
        // bundle the module does not know.
        resolver.dependences["ui.bundle"] = std::vector<std::string>{};
    }
    // The prefix is set through a static call and outlives the fixture, so it is put back for the
    // tests that follow in the same process.
    void TearDown() override { Launcher::setBundleEntryNameForcePrefix(""); }
    static size_t byteQuestions() { return AssetsHost::resolver().count(Question::FileData); }
    static bool retained(const char* identify) {
        // A bundle that is not loaded has no record, so false means either not loaded or loaded
        // without the explicit retain.
        auto record = BundleMaintain::findLoadedByIdentify(identify);
        return record && record->isRetainedByMyself();
    }

    AssetsHost host;
};

TEST_F(BundleEntryTest, TheNativePairAsksTheModule) {
    const BundleMaintain::BundleMethod& method = BundleFetcher::nativeBundleMethod();
    EXPECT_EQ(method.loader("ui.bundle"), AssetsHost::resolver().files["ui.bundle"].bytes);
    EXPECT_EQ(method.dependence("ui.bundle"), std::vector<std::string>{});
    // An unknown bundle gives no value from either function, which keeps it apart from the empty
    // dependence list above.
    EXPECT_EQ(method.loader("missing"), std::nullopt);
    EXPECT_EQ(method.dependence("missing"), std::nullopt);
}

TEST_F(BundleEntryTest, SynchronousFetchLoadsOncePerSign) {
    std::optional<std::string> handle;
    auto texture = AI::FetchBundleEntry<engine::Texture2D>(
        "ui.bundle", "ui/button.png", AI::Textrue2DSignPrefix, true, std::nullopt, handle);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 2);
    // No handle was asked for, so the asset reports the default one computed from the object
    // itself.
    EXPECT_EQ(handle, NativeAssets::caculateDefaultHandleCodeForAsset(texture.get()));
    EXPECT_EQ(NativeAssetManager::Assets()->findBySourceSign("Tex:[bundle:ui.bundle]<ui/button.png>"),
              texture);
    // The bundle stays held after its entry is out, so further entries can come from it without
    // its bytes being asked for again.
    EXPECT_TRUE(retained("ui.bundle"));
    EXPECT_EQ(byteQuestions(), 1u);

    std::optional<std::string> again;
    EXPECT_EQ(AI::FetchBundleEntry<engine::Texture2D>("ui.bundle", "ui/button.png", AI::Textrue2DSignPrefix,
                                                      true, "button", again),
              texture);
    // The handle asked for is attached to the asset already recorded; this needs no new load, as
    // the unchanged count shows.
    EXPECT_EQ(again, "button");
    EXPECT_EQ(byteQuestions(), 1u);
    EXPECT_EQ(NativeAssetManager::lastError(), std::nullopt);
}

TEST_F(BundleEntryTest, SynchronousFailuresLeaveTheirText) {
    std::optional<std::string> handle;
    // A leftover text is planted to show that the fetch reports its own failure and does not keep
    // the stale one.
    NativeAssetManager::setLastError("older");
    EXPECT_EQ(AI::FetchBundleEntry<engine::Texture2D>("ui.bundle", "ui/none.png", AI::Textrue2DSignPrefix,
                                                      true, std::nullopt, handle),
              nullptr);
    EXPECT_EQ(NativeAssetManager::lastError(),
              "Can Not Create Or Load Texture2D As: Tex:[bundle:ui.bundle]<ui/none.png>");
    // Only the entry is missing; the bundle itself loaded, so it is retained just as after a
    // success.
    EXPECT_TRUE(retained("ui.bundle"));

    // A bundle the module cannot supply: the bundle's own error stays in the slot and is printed.
    EXPECT_EQ(AI::FetchBundleEntry<engine::Texture2D>("gone.bundle", "ui/button.png", AI::Textrue2DSignPrefix,
                                                      true, std::nullopt, handle),
              nullptr);
    const std::optional<std::string> error = NativeAssetManager::lastError();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Failed"), std::string::npos) << *error;
    // The warning is the bundle's name in parentheses followed directly by the slot's text,
    // printed once.
    EXPECT_EQ(host.log().count(engine::LogLevel::Warning, "(gone.bundle)" + *error), 1u);
}

TEST_F(BundleEntryTest, AsynchronousCourseRecordsTheSignForTheSynchronousFetch) {
    std::shared_ptr<LoadMaintain::LoadingCourse> course;
    // Asked for as the base class Texture and fetched below as Texture2D: the sign holds only a
    // prefix, bundle and entry, so both requests meet at one record.
    ASSERT_TRUE(AI::AnsycBundleEntry<engine::Texture>("ui.bundle", "ui/button.png", AI::Textrue2DSignPrefix,
                                                      5.0f, course));
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->handle(), 1);
    EXPECT_TRUE(course->isWorking());
    // The step limit keeps a course that does not end from hanging the test; the check after the
    // loop then fails instead.
    for (int i = 0; i < 30 && course->isWorking(); ++i)
        engine::Engine::step(0.1f);
    EXPECT_FALSE(course->isWorking());
    EXPECT_TRUE(retained("ui.bundle"));
    std::optional<std::string> handle;
    auto texture = AI::FetchBundleEntry<engine::Texture2D>(
        "ui.bundle", "ui/button.png", AI::Textrue2DSignPrefix, true, std::nullopt, handle);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(handle.has_value());
    // Still the one question from the course: the synchronous fetch was served from the record.
    EXPECT_EQ(byteQuestions(), 1u);

    // A bundle that fails: the course ends with the text, nothing recorded.
    NativeAssetManager::setLastError(std::nullopt);
    // True means only that a course was started; that the bundle cannot be supplied shows later,
    // through the slot.
    ASSERT_TRUE(
        AI::AnsycBundleEntry<engine::Texture>("gone.bundle", "x", AI::Textrue2DSignPrefix, 0.0f, course));
    for (int i = 0; i < 30 && course->isWorking(); ++i)
        engine::Engine::step(0.1f);
    EXPECT_FALSE(course->isWorking());
    // The text names the requested class, Texture, and is the general one, whereas the synchronous
    // fetch leaves the bundle's own error in the slot.
    EXPECT_EQ(NativeAssetManager::lastError(),
              "Can Not Create Or Load Texture As: Tex:[bundle:gone.bundle]<x>");
}

TEST_F(BundleEntryTest, ANullLocationSelectsTheBuiltInResources) {
    engine::Resources::add("ui/logo", [] { return engine::Texture2D::create(4, 4); });
    // Asynchronously: the course waits for the engine's request, which takes frames.
    std::shared_ptr<LoadMaintain::LoadingCourse> course;
    ASSERT_TRUE(AI::AnsycBundleEntry<engine::Texture2D>(std::nullopt, "ui/logo", AI::Textrue2DSignPrefix,
                                                        1.0f, course));
    engine::Engine::step(0.1f);
    // One step is not enough, which shows that the course really waits on the request and does not
    // finish at once.
    EXPECT_TRUE(course->isWorking());
    for (int i = 0; i < 10 && course->isWorking(); ++i)
        engine::Engine::step(0.1f);
    EXPECT_FALSE(course->isWorking());
    // With no bundle the sign carries [Resources] in place of the bundle part, so it cannot clash
    // with a bundle entry of the same path.
    const auto cached = NativeAssetManager::Assets()->findBySourceSign("Tex:[Resources]<ui/logo>");
    ASSERT_NE(cached, nullptr);
    std::optional<std::string> handle;
    EXPECT_EQ(AI::FetchBundleEntry<engine::Texture2D>(std::nullopt, "ui/logo", AI::Textrue2DSignPrefix, true,
                                                      std::nullopt, handle),
              cached);
    // Synchronously, another path; nothing asked of the module.
    engine::Resources::add("ui/back", [] { return engine::Texture2D::create(2, 2); });
    EXPECT_NE(AI::FetchBundleEntry<engine::Texture2D>(std::nullopt, "ui/back", AI::Textrue2DSignPrefix, true,
                                                      std::nullopt, handle),
              nullptr);
    EXPECT_EQ(byteQuestions(), 0u);
    // Resources are added through static calls and would otherwise stay visible to later tests.
    engine::Resources::clear();
}

TEST_F(BundleEntryTest, TheManagerTicksTheMaintenanceAndReportsLeftoverState) {
    // This step has to come before the first load: the manager looks for leftover bundle state
    // when it starts, and would report the bundle loaded below.
    engine::Engine::step(0.1f); // the manager starts: nothing left over
    std::optional<std::string> handle;
    ASSERT_NE(AI::FetchBundleEntry<engine::Texture2D>("ui.bundle", "ui/button.png", AI::Textrue2DSignPrefix,
                                                      true, std::nullopt, handle),
              nullptr);
    ASSERT_NE(NativeAssetManager::Bundles(), nullptr);
    // The load's timed retain runs out through the manager's frame tick.
    BundleMaintain::forceRetain("ui.bundle", false);
    // With the explicit retain dropped, the timed one is what is left. Were the count already 0,
    // the loop below would prove nothing.
    ASSERT_GT(BundleMaintain::caculateTimedRetainCount(), 0);
    // At most 400 steps of 0.1 seconds, so the retain has 40 seconds of engine time to run out.
    for (int i = 0; i < 400 && BundleMaintain::caculateTimedRetainCount() != 0; ++i)
        engine::Engine::step(0.1f);
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 0);
    // The end of the timed retain does not remove the bundle's state: one bundle is still counted
    // for reference checking, and this is what the new manager finds below.
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 1);
    EXPECT_EQ(host.log().count(engine::LogLevel::Exception, "Bundle Already Running"), 0u);

    // A new manager while bundle state is left over: logged at its start, and it still ticks.
    engine::Object::destroyImmediate(&NativeAssetManager::getInstance()->node());
    NativeAssetManager::doUpdate(); // no manager: nothing
    ASSERT_TRUE(NativeAssetManager::InitialInstance());
    // The new manager starts within this step, so the report is logged here and not by
    // InitialInstance.
    engine::Engine::step(0.1f);
    EXPECT_EQ(host.log().count(engine::LogLevel::Exception, "Bundle Already Running"), 1u);
    EXPECT_NE(NativeAssetManager::Bundles(), nullptr);
}

} // namespace
