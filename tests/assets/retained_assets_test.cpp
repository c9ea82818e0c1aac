/*
 * Checks how fetchers of bundle entries share their loads and give back what they hold. A fetcher
 * made from a bundle record joins a loader keyed by path and type; the loader holds one count on
 * the record and is listed in a registry found through the bundle. Progress runs in two halves,
 * first the bundle and then the entry, and turns negative after a failure or a disposal. A fetch
 * needs a record, so the tests begin a direct or a gradual load of the bundle before they ask for
 * an entry. Disposing the last fetcher drops the loader, and a record without counts can then be
 * unloaded.
 */
#include "assets/retained_assets.h"

#include "assets/bundle_maintain.h"
#include "bundle_fixture.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using bundle_fixture::frame;

namespace {

// Works on one bundle named "a" that contains the entry "Assets/tex".
class RetainedAssetsTest : public bundle_fixture::BundleTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before the supplier of the bundle is added to it.
        BundleTest::SetUp();
        suppliers.add("a");
    }
    // A fetcher straight from the record (fetcherByIdentify would add a timed retain).
    static std::unique_ptr<ExtendedComponentSettings::AssetFetcher> fetch(const engine::Type& type = engine::Texture2D::staticType()) {
        // The record is used unchecked, so a load of "a" must be running or finished. Both states
        // work, since this lookup also finds a bundle that has not arrived yet.
        return BundleMaintain::findIntentedByIdentify("a")->require("Assets/tex", type);
    }
};

TEST_F(RetainedAssetsTest, OneSharedEntryLoadPerPathAndTypeAndOneCountPerLoader) {
    ASSERT_NE(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
    auto record = BundleMaintain::findLoadedByIdentify("a");
    // Counts are compared with this start value, so the test does not depend on what the direct
    // load itself holds.
    const int32_t base = record->referenceCount();
    auto first = fetch();
    auto second = fetch();
    // A bundle fetcher made for a loader that already exists is released at once.
    EXPECT_EQ(record->referenceCount(), base + 1);
    // The same path with another type is a different key, so it gets a loader and a count of its
    // own.
    auto other = fetch(engine::Object::staticType());
    EXPECT_EQ(record->referenceCount(), base + 2);
    // The temporary view ends with this statement and adds nothing to the counts checked below.
    auto registry = RetainedAssets::AssetBundleReference::findRegistry(*RetainedAssets::BundleSource::retain(record));
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->loaders.size(), 2u);
    EXPECT_TRUE(registry->loaders.contains("Assets/tex(engine.Texture2D)"));
    EXPECT_TRUE(registry->loaders.contains("Assets/tex(engine.Object)"));

    // On a loaded bundle the entry load starts at the first poll.
    EXPECT_FLOAT_EQ(first->GetProgress(), 0.5f);
    frame();
    frame();
    EXPECT_EQ(first->GetProgress(), 1.0f);
    ASSERT_NE(first->GetObject(), nullptr);
    EXPECT_EQ(first->GetObject(), second->GetObject());
    EXPECT_TRUE(first->IsLocation("Assets/tex"));
    EXPECT_FALSE(first->IsLocation("Assets/other"));

    // The last fetcher of a loader gives its count back and leaves the registry.
    first->Dispose();
    // Unchanged, because the second fetcher still uses the shared loader.
    EXPECT_EQ(record->referenceCount(), base + 2);
    second->Dispose();
    // Disposing twice must not give the count back twice; that would take away the one held for
    // the Object loader.
    second->Dispose();
    EXPECT_EQ(record->referenceCount(), base + 1);
    EXPECT_EQ(registry->loaders.size(), 1u);
    EXPECT_EQ(second->GetProgress(), -1.0f);
    EXPECT_EQ(second->GetObject(), nullptr);
    other.reset(); // destroyed undisposed: released the same
    EXPECT_EQ(record->referenceCount(), base);
    EXPECT_TRUE(registry->loaders.empty());
    // A later fetch makes a new loader and a new request.
    auto again = fetch();
    // Progress below 1 shows that the finished request of the dropped loader is not reused.
    EXPECT_LT(again->GetProgress(), 1.0f);
}

TEST_F(RetainedAssetsTest, ProgressStagesAndTheEntryLoadStartsWhenTheBundleArrives) {
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    // Made while the bundle is still loading, so there is no engine bundle to ask for the entry
    // yet.
    auto fetcher = fetch();
    ASSERT_NE(fetcher, nullptr);
    EXPECT_EQ(fetcher->GetProgress(), 0.0f);
    frame();
    frame(); // the creation request is pending
    // The bundle's own progress counts for half, here kRequestProgress * 0.5.
    EXPECT_FLOAT_EQ(fetcher->GetProgress(), BundleMaintain::kRequestProgress * 0.5f);
    auto record = BundleMaintain::findIntentedByIdentify("a");
    EXPECT_EQ(record->referenceCount(), 1);
    auto registry = RetainedAssets::AssetBundleReference::findRegistry(*RetainedAssets::BundleSource::retain(record));
    ASSERT_EQ(registry->loaders.size(), 1u);
    // The registry refers to the loader weakly. Locking it lets the test look at its content
    // without polling the fetcher.
    auto holder = registry->loaders.begin()->second.m_target.lock();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->content()->preparedRequest(), nullptr); // no bundle yet: asked again later

    // Without polling the fetcher: the entry load starts in the moment the bundle arrives.
    for (int i = 0; i < 20 && !result.isDone(); ++i)
        frame();
    ASSERT_TRUE(result.isSuccess());
    // Must be checked before GetProgress, because a poll could start the entry load itself and
    // hide a missing start on arrival.
    ASSERT_NE(holder->content()->preparedRequest(), nullptr);
    const float loading = fetcher->GetProgress();
    // The entry may already be finished at this point; the range applies only to a load still
    // running.
    if (loading < 1.0f) {
        EXPECT_GE(loading, 0.5f);
        EXPECT_LE(loading, 0.98f);
    }
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(fetcher->GetProgress(), 1.0f);
    EXPECT_NE(ExtendedComponentSettings::GetObject<engine::Texture2D>(fetcher.get()), nullptr);
}

TEST_F(RetainedAssetsTest, AFailedBundleReportsHalfOfMinusOne) {
    // The supplier keeps its name but has no bytes to deliver, so the load fails.
    suppliers.bytes.erase("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    auto fetcher = fetch();
    for (int i = 0; i < 5 && !result.isDone(); ++i) {
        engine::Engine::step(0.1f);
        // Ticks just this bundle, as the failed status has to last until the check; tickAllLoading
        // below drops it.
        BundleMaintain::tickLoading("a");
    }
    ASSERT_TRUE(result.isDone());
    // The bundle reports -1 and its half is -1 * 0.5 = -0.5, so a failure stays apart from the -1
    // of a disposed fetcher.
    EXPECT_EQ(fetcher->GetProgress(), -0.5f);
    // Once the failed status is dropped its record is given up and back at 0.
    BundleMaintain::tickAllLoading();
    EXPECT_EQ(fetcher->GetProgress(), 0.0f);
}

// Compares a view of a managed record with one of a plain source, then destroys the engine bundle
// under the plain one.
TEST_F(RetainedAssetsTest, BundleFetcherViews) {
    auto bundle = BundleMaintain::directLoadBundle("a", suppliers.method());
    auto record = BundleMaintain::findLoadedByIdentify("a");
    auto view = RetainedAssets::BundleSource::retain(record);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsIdentify("a"));
    EXPECT_FALSE(view->IsIdentify("b"));
    EXPECT_TRUE(view->IsBundle(bundle.get()));
    EXPECT_EQ(view->listAssets(), std::optional<std::vector<std::string>>(std::vector<std::string>{"Assets/tex"}));
    EXPECT_FLOAT_EQ(view->GetProgress(), 1.0f);
    EXPECT_NE(view->GetCallbacks(), nullptr);
    EXPECT_EQ(RetainedAssets::BundleSource::retain(nullptr), nullptr);

    // A plain source is done and named by its engine bundle; a destroyed bundle is no bundle.
    auto plain = std::make_shared<RetainedAssets::BundleSource>();
    plain->setBundle(bundle);
    auto plainView = RetainedAssets::BundleSource::retain(plain);
    EXPECT_FLOAT_EQ(plainView->GetProgress(), 1.0f);
    EXPECT_TRUE(plainView->IsIdentify("a"));
    // The local pointer stays non-null after this, so the view must recognise the destroyed bundle
    // by its state and not by a null pointer.
    bundle->unload(true);
    EXPECT_FALSE(plainView->IsBundle(bundle.get()));
    EXPECT_FALSE(plainView->IsIdentify("a"));
    EXPECT_EQ(plainView->listAssets(), std::nullopt);
    EXPECT_EQ(plainView->LoadAsset("Assets/tex", engine::Texture2D::staticType()), nullptr);
    plainView->Dispose();
    // A disposed view answers with -1 and null values and can still be called.
    EXPECT_EQ(plainView->GetProgress(), -1.0f);
    EXPECT_EQ(plainView->GetCallbacks(), nullptr);
    EXPECT_EQ(RetainedAssets::RetainedAssetFetcher::require(nullptr, "Assets/tex", engine::Texture2D::staticType()), nullptr);
}

TEST_F(RetainedAssetsTest, AChainOfFetchersDisposedLeavesNothingBehind) {
    // Weak pointers outside the block observe the lifetimes without extending them.
    std::weak_ptr<BundleMaintain::BundleStorage> weakRecord;
    std::weak_ptr<RetainedAssets::EntryLoaderHolder> weakHolder;
    {
        ASSERT_NE(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
        auto record = BundleMaintain::findLoadedByIdentify("a");
        weakRecord = record;
        std::vector<std::unique_ptr<ExtendedComponentSettings::AssetFetcher>> fetchers;
        for (int i = 0; i < 5; ++i)
            fetchers.push_back(fetch());
        auto registry = RetainedAssets::AssetBundleReference::findRegistry(*RetainedAssets::BundleSource::retain(record));
        // The five fetchers ask for the same path and type, so the first loader in the registry is
        // the one they share.
        weakHolder = registry->loaders.begin()->second.m_target;
        for (auto& fetcher : fetchers)
            fetcher->Dispose();
    }
    // The loader is gone once its fetchers are disposed; the registry's weak entry did not keep
    // it.
    EXPECT_TRUE(weakHolder.expired());
    BundleMaintain::unloadAllUnreferedBundles({});
    // The record goes only with the unload above, which requires that its count was fully given
    // back.
    EXPECT_TRUE(weakRecord.expired());
}

} // namespace
