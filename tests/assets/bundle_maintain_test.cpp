/*
 * Loads small bundles through the static BundleMaintain functions and checks when their records
 * appear, stay and go. Three things hold a record here: timed retains, an explicit forced retain,
 * and use by a fetcher or a dependent bundle. Once the count falls to zero the identify waits for
 * a refer check, then the record leaves the loaded table and its engine bundle waits for a discard
 * sweep. Simulated time moves only through frame(), while releaseAllTimedRetains,
 * dealAllReferChecking and tickAllDiscarded force single stages without it. That state is static
 * and shared by all calls, so a test must empty an earlier stage before it can count a later one.
 */
#include "assets/bundle_maintain.h"

#include "bundle_fixture.h"
#include "host/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>
#include <vector>

using bundle_fixture::errorOf;
using bundle_fixture::frame;

namespace {

using BundleMaintainTest = bundle_fixture::BundleTest;

// Records and their references.

TEST_F(BundleMaintainTest, DirectLoadLoadsWithinTheCallAndKeepsTheRecordFor15Seconds) {
    suppliers.add("a");
    auto bundle = BundleMaintain::directLoadBundle("a", suppliers.method());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "a");
    EXPECT_EQ(BundleMaintain::findByIdentify("a"), bundle);
    // The load finished inside the call, so no entry may stay behind in the loading state.
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
    auto storage = BundleMaintain::findLoadedByIdentify("a");
    ASSERT_NE(storage, nullptr);
    EXPECT_FLOAT_EQ(storage->progress(), 1.0f);
    // The one reference is the timed retain counted on the next line. The local shared pointers do
    // not add to it, because the record keeps its own count.
    EXPECT_EQ(storage->referenceCount(), 1);
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 1);
    // All entries were loaded.
    EXPECT_NE(bundle->loadAsset<engine::Texture2D>("Assets/tex"), nullptr);

    // A loaded bundle is not asked for again.
    EXPECT_TRUE(BundleMaintain::updateLoadCourseForDeadline("a", suppliers.method(), 0.0f).isSuccess());
    // Both load calls together asked the supplier for bytes once; the second was answered from the
    // loaded record, even with a deadline of 0.
    EXPECT_EQ(suppliers.byteCalls["a"], 1);

    // After 15 seconds the timed retain goes and the identify waits in the refer-check list.
    frame(14.0f);
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 0);
    // 14 + 1.5 = 15.5 seconds, just past the 15 second retain.
    frame(1.5f);
    EXPECT_EQ(storage->referenceCount(), 0);
    EXPECT_EQ(BundleMaintain::referChecking(), std::vector<std::string>{"a"});
    // Releasing everything unreferenced handles it at once; the sweep unloads the engine bundle.
    BundleMaintain::unloadAllUnreferedBundles({});
    // The record goes first and the engine bundle later: lookup already fails here, while the
    // bundle sits in the discard queue until the next frame sweeps it.
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 1);
    frame();
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 0);
    // The test's pointer keeps the C++ object alive, but that does not stop the engine bundle from
    // being unloaded.
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(BundleMaintainTest, ForceRetainKeepsABundleThroughReferChecks) {
    suppliers.add("a");
    BundleMaintain::directLoadBundle("a", suppliers.method());
    EXPECT_TRUE(BundleMaintain::forceRetain("a", true));
    EXPECT_TRUE(BundleMaintain::forceRetain("a", true)); // does not count up
    EXPECT_FALSE(BundleMaintain::forceRetain("unknown", true));
    auto storage = BundleMaintain::findLoadedByIdentify("a");
    // One timed retain from the load plus one forced retain. The second forceRetain call returned
    // true but added nothing, so a single release is enough later.
    EXPECT_EQ(storage->referenceCount(), 2);
    frame(16.0f);
    // After 16 seconds the timed retain has run out and only the forced one is left. Dealing with
    // the checks must therefore leave the record alone.
    BundleMaintain::dealAllReferChecking();
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    BundleMaintain::forceRetain("a", false);
    // Dropping the last retain queues the identify within the call; no frame is needed in between.
    EXPECT_EQ(BundleMaintain::referChecking(), std::vector<std::string>{"a"});
    BundleMaintain::dealAllReferChecking();
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 0);
}

TEST_F(BundleMaintainTest, ASingleReferCheckWaitsAbout2000SecondsOfPlay) {
    suppliers.add("a");
    BundleMaintain::directLoadBundle("a", suppliers.method());
    frame(16.0f);
    ASSERT_EQ(BundleMaintain::caculateReferCheckingCount(), 1);
    // 0.01 x 1/20 per second, counted from the tick that found it (16 s): 1996 seconds are not
    // enough, 2006 are.
    for (int i = 0; i < 198; ++i)
        frame(10.0f);
    // The rate is 0.01 / 20 = 0.0005 per second. 16 + 198 x 10 = 1996 seconds give 0.998, just
    // short of 1; one more step gives 2006 seconds and 1.003.
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    frame(10.0f);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 0);
}

TEST_F(BundleMaintainTest, UnloadOfALoadingBundleIsRefusedAndExtendsItsRecord) {
    suppliers.add("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    EXPECT_FALSE(result.isDone());
    // A bundle that is still loading has no timed retain yet, so the one counted after the refusal
    // can only come from the unload call.
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 0);
    EXPECT_FALSE(BundleMaintain::unloadUnreferedBundle("a", true));
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 1);
    // findIntentedByIdentify also finds records that are still loading. The single reference is
    // the retain added by the refused unload.
    EXPECT_EQ(BundleMaintain::findIntentedByIdentify("a")->referenceCount(), 1);
    // An unknown identify gives false as well, so the return value alone does not tell a refusal
    // from a missing record.
    EXPECT_FALSE(BundleMaintain::unloadUnreferedBundle("never", false));
}

TEST_F(BundleMaintainTest, RecursiveUnloadLeavesADependenceThatAnotherBundleStillLists) {
    suppliers.add("d1");
    suppliers.add("d2");
    suppliers.add("a", {"d1", "d2"});
    suppliers.add("b", {"d2"});
    ASSERT_NE(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
    ASSERT_NE(BundleMaintain::directLoadBundle("b", suppliers.method()), nullptr);
    // Forced retains must be in place before the timed ones are released; otherwise both bundles
    // would be unreferenced when the checks are dealt with.
    BundleMaintain::forceRetain("a", true);
    BundleMaintain::forceRetain("b", true);
    BundleMaintain::releaseAllTimedRetains();
    BundleMaintain::dealAllReferChecking();
    EXPECT_EQ(BundleMaintain::caculateLoadedCount(), 4);
    // One reference from a and one from b. Loading the two bundles brought in d1 and d2 as well,
    // which makes the four loaded records.
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("d2")->referenceCount(), 2);

    // Still retained: refused.
    EXPECT_FALSE(BundleMaintain::unloadUnreferedBundle("a", true));
    BundleMaintain::forceRetain("a", false);
    // The recursive unload removes a and takes its reference off both dependences. d1 falls to 0
    // and follows, while d2 falls from 2 to 1 and stays for b.
    EXPECT_TRUE(BundleMaintain::unloadUnreferedBundle("a", true));
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("a"), nullptr);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("d1"), nullptr);
    ASSERT_NE(BundleMaintain::findLoadedByIdentify("d2"), nullptr);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("d2")->referenceCount(), 1);
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("b"), nullptr);
    // a and d1. No frame has run since, so neither has been swept.
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 2);
}

TEST_F(BundleMaintainTest, UnloadAllUnreferedKeepsReservedBundlesTheirDependencesAndFetchedOnes) {
    suppliers.add("dep");
    suppliers.add("kept", {"dep"});
    suppliers.add("fetched");
    suppliers.add("other");
    suppliers.add("retained");
    for (const char* identify : {"kept", "fetched", "other", "retained"})
        ASSERT_NE(BundleMaintain::directLoadBundle(identify, suppliers.method()), nullptr);
    BundleMaintain::forceRetain("retained", true);
    auto fetcher = BundleMaintain::fetcherByIdentify("fetched", "Assets/tex", engine::Texture2D::staticType());
    ASSERT_NE(fetcher, nullptr);
    // Set to a nonzero value so that the reset to 0 checked below is visible.
    BundleMaintain::mutableUpdateStatus().forceLoadCounter = 3.0f;

    // Only "kept" is named in the reserve set; "dep" survives because "kept" lists it, and
    // "fetched" because a live fetcher uses it.
    EXPECT_TRUE(BundleMaintain::unloadAllUnreferedBundles({"kept"}));
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("kept"), nullptr);
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("dep"), nullptr);
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("fetched"), nullptr);
    // An explicit retain outside the reserve set is taken away.
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("retained"), nullptr);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("other"), nullptr);
    // Timed retains are dropped for the surviving bundles too, not just for those that were
    // unloaded.
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 0);
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 0);
    EXPECT_EQ(BundleMaintain::updateStatus().forceLoadCounter, 0.0f);

    // The last fetcher lets the bundle go.
    fetcher->Dispose();
    // Disposing the fetcher makes the bundle unreferenced but does not remove it; the refer check
    // does that.
    BundleMaintain::dealAllReferChecking();
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("fetched"), nullptr);
}

TEST_F(BundleMaintainTest, DiscardSweepUnloadsThreeIdentifiesAFrame) {
    for (const char* identify : {"a", "b", "c", "d", "e"}) {
        suppliers.add(identify);
        BundleMaintain::directLoadBundle(identify, suppliers.method());
    }
    BundleMaintain::releaseAllTimedRetains();
    BundleMaintain::dealAllReferChecking();
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 5);
    BundleMaintain::mutableUpdateStatus().forceLoadCounter = 0.0f;
    // The sweep takes three of the five queued identifies, leaving two, and the next frame takes
    // those.
    frame();
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 2);
    frame();
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 0);
}

TEST_F(BundleMaintainTest, EngineUnloadPassesTheRelativeFlag) {
    for (bool relative : {false, true}) {
        // The flag is read when the bundle is swept, not when it is loaded, but it has to hold its
        // value up to tickAllDiscarded below.
        Launcher::setBundleUnloadRelative(relative);
        const std::string identify = relative ? "relative" : "plain";
        suppliers.add(identify);
        auto bundle = BundleMaintain::directLoadBundle(identify, suppliers.method());
        auto texture = bundle->loadAsset<engine::Texture2D>("Assets/tex");
        BundleMaintain::releaseAllTimedRetains();
        BundleMaintain::dealAllReferChecking();
        BundleMaintain::tickAllDiscarded(0);
        EXPECT_FALSE(bundle->isLoaded());
        // Without the flag, an asset loaded from the bundle outlives it; with the flag, the asset
        // is destroyed together with the bundle.
        EXPECT_EQ(texture->isAlive(), !relative) << identify;
    }
    // The setting is global to the launcher, so it is put back for the tests that follow.
    Launcher::setBundleUnloadRelative(false);
}

TEST_F(BundleMaintainTest, UnusedAssetSweepAfterMoreThanTenIdentifies) {
    for (int i = 0; i < 11; ++i) {
        const std::string identify = "b" + std::to_string(i);
        suppliers.add(identify);
        BundleMaintain::directLoadBundle(identify, suppliers.method());
    }
    // Two given-up bundles of one identify count once.
    auto second = engine::AssetBundle::loadFromMemory(bundle_fixture::textureBundle("x", 1, "second"));
    // b0 is still loaded here, so after the checks below the queue holds two bundles under b0 and
    // one under each of b1 to b10: twelve bundles, eleven identifies.
    BundleMaintain::discardLoadedBundle("b0", second);
    BundleMaintain::releaseAllTimedRetains();
    BundleMaintain::dealAllReferChecking();
    // The engine's counter runs on across tests, so only its difference from this value means
    // anything.
    const int before = engine::Application::unloadUnusedAssetsCount();
    // A limit of ten identifies brings the weight to exactly 10, which is not yet more than ten,
    // so no unused-asset sweep happens.
    BundleMaintain::tickAllDiscarded(10);
    EXPECT_EQ(engine::Application::unloadUnusedAssetsCount(), before);
    EXPECT_EQ(BundleMaintain::updateStatus().unloadAssetWeight, 10);
    EXPECT_FALSE(second->isLoaded());
    // An argument of 0 does not mean "take none": the eleventh identify is still handled, the
    // weight passes 10, and the sweep runs and sets the weight back to 0.
    BundleMaintain::tickAllDiscarded(0);
    EXPECT_EQ(engine::Application::unloadUnusedAssetsCount(), before + 1);
    EXPECT_EQ(BundleMaintain::updateStatus().unloadAssetWeight, 0);
    EXPECT_GE(BundleMaintain::updateStatus().forceLoadCounter, 12.0f);
}

TEST_F(BundleMaintainTest, CheckForInitialReportsLeftoverState) {
    EXPECT_NO_THROW(BundleMaintain::checkForInitial());
    suppliers.add("a");
    // The returned result is dropped at once, yet the load stays registered, and that is enough to
    // make the check fail.
    BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    try {
        BundleMaintain::checkForInitial();
        FAIL() << "no failure";
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "Bundle Already Running");
    }
    BundleMaintain::resetStaticState();
    EXPECT_NO_THROW(BundleMaintain::checkForInitial());
}

TEST_F(BundleMaintainTest, UnloadAllBundlesDropsEveryLoadRetainAndBundle) {
    suppliers.add("a");
    suppliers.add("b");
    auto a = BundleMaintain::directLoadBundle("a", suppliers.method());
    BundleMaintain::forceRetain("a", true);
    auto pending = BundleMaintain::coroutineLoadBundle("b", suppliers.method(), 120.0f);
    // A weak pointer watches the record without keeping it alive, so expired() below proves that
    // nothing else still holds it.
    std::weak_ptr<BundleMaintain::BundleStorage> record = BundleMaintain::findLoadedByIdentify("a");
    const int before = engine::Application::unloadUnusedAssetsCount();
    // Unlike unloadAllUnreferedBundles, this call takes loads in progress as well, and it leaves
    // nothing in the discard queue for a later frame.
    EXPECT_TRUE(BundleMaintain::unloadAllBundles());
    EXPECT_EQ(BundleMaintain::caculateLoadedCount(), 0);
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 0);
    EXPECT_EQ(BundleMaintain::caculateReferCheckingCount(), 0);
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 0);
    EXPECT_FALSE(a->isLoaded());
    EXPECT_TRUE(record.expired());
    // A dropped load is not reported as finished, so code waiting on this result would see no
    // completion from the unload.
    EXPECT_FALSE(pending.isDone());
    EXPECT_EQ(engine::Application::unloadUnusedAssetsCount(), before + 1);
    EXPECT_EQ(BundleMaintain::updateStatus().forceLoadCounter, 0.0f);
}

} // namespace

namespace {

TEST_F(BundleMaintainTest, NonFiniteTimedRetainsStayDefined) {
    suppliers.add("a");
    BundleMaintain::directLoadBundle("a", suppliers.method());
    // Removes the retain made by the load, so that the two touches below are the only ones
    // counted.
    BundleMaintain::releaseAllTimedRetains();
    // NaN compares false with every number, so a plain less-than would not give the retains a
    // valid sort order; the code needs a fixed place for it.
    EXPECT_TRUE(BundleMaintain::touchIdentify("a", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(BundleMaintain::touchIdentify("a", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(BundleMaintain::touchIdentify("unknown", 1.0f));
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 2);
    // NaN sorts first and is never in the future; infinity never passes.
    frame();
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 1);
    frame(1.0e6f);
    // A million seconds later the infinite retain is still there, and it alone keeps the bundle
    // loaded.
    EXPECT_EQ(BundleMaintain::caculateTimedRetainCount(), 1);
    EXPECT_NE(BundleMaintain::findLoadedByIdentify("a"), nullptr);
}

} // namespace
