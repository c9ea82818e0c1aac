/*
 * Loads, tracks and unloads asset bundles by identify, on static tables kept in one State. A
 * request lists a LoadingStatus whose LoadCourse is stepped by ticks until its record enters
 * m_loaded or an error is left; once the deadline has passed, a step runs to the end instead of
 * waiting. Records hold references to the records they depend on, and the reference checks destroy
 * records that nobody references. Given-up bundles and requests wait in discard tables, where a
 * new load of the same identify can take them back. tickAllUpdating drives this and measures time
 * by the frame delta.
 */
#include "assets/bundle_maintain.h"

#include "host/interface_utility.h"
#include "host/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

using RetainedAssets::isLiveBundle;

// An identify can be loaded or loading and at the same time have bundles or requests from an
// earlier load in the discard tables.
struct BundleMaintain::State {
    std::map<std::string, std::shared_ptr<BundleStorage>, std::less<>> m_loaded;
    std::map<std::string, std::shared_ptr<LoadingStatus>, std::less<>> m_identifyLoadings;
    SystemUtility::SortedMutipleDictionary<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> m_discardedRequests;
    SystemUtility::SortedMutipleDictionary<std::string, std::shared_ptr<engine::AssetBundle>> m_discardedBundles;
    std::set<std::string, std::less<>> m_loadTicking;
    std::vector<std::string> m_referChecking;
    SystemUtility::SortedMutipleDictionary<double, Retained> m_timedRetain;
    const std::vector<std::string> m_emptyStringList;
    UpdateStatStatus m_updateStatus;
    // Course steps on the call stack.
    int m_stepDepth = 0;
};

namespace {


// "now before D": a NaN deadline is never waited for.
bool isBefore(double now, double deadline) { return now < deadline; }

// Saturates at INT32_MAX instead of wrapping, which would turn the frame's read total negative and
// lift the limit. The count is clamped before the cast, as a size_t may not fit; 2147483000 read
// plus 1000 gives 2147483647.
int32_t addBytes(int32_t read, size_t count) {
    const auto sum = static_cast<int64_t>(read) + static_cast<int64_t>(std::min<size_t>(count, INT32_MAX));
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

} // namespace

// Never destroyed: records released while the process ends still find their tables.
BundleMaintain::State*& BundleMaintain::stateSlot() {
    static State* s_state = new State();
    return s_state;
}

BundleMaintain::State& BundleMaintain::state() { return *stateSlot(); }

double BundleMaintain::now() { return engine::Time::unscaledTime(); }

void BundleMaintain::resetStaticState() {
    // Whatever the old tables release while they go lands in fresh ones, which are then replaced.
    State* old = std::exchange(stateSlot(), new State());
    delete old;
    delete std::exchange(stateSlot(), new State());
}

const BundleMaintain::UpdateStatStatus& BundleMaintain::updateStatus() { return state().m_updateStatus; }
BundleMaintain::UpdateStatStatus& BundleMaintain::mutableUpdateStatus() { return state().m_updateStatus; }
const std::vector<std::string>& BundleMaintain::referChecking() { return state().m_referChecking; }

// Records.

std::shared_ptr<BundleMaintain::BundleStorage> BundleMaintain::BundleStorage::create(std::string identify, ProgressUpdator& updator) {
    // The updator holds the record weakly, so a copy of it does not keep the record alive; once
    // the record is gone it returns false.
    auto storage = std::make_shared<BundleStorage>(std::move(identify));
    std::weak_ptr<BundleStorage> weak = storage;
    updator = [weak](std::shared_ptr<engine::AssetBundle> assetBundle, float currentProgress) {
        auto target = weak.lock();
        return target && target->updateProgress(std::move(assetBundle), currentProgress);
    };
    return storage;
}

// Queues the identify instead of unloading at once, so a release does not change the bundle tables
// from within. unloadUnreferedOne later decides by the references that exist at that time.
void BundleMaintain::BundleStorage::onDiscarded() { state().m_referChecking.push_back(m_identify); }

// m_myself limits the record to one reference on itself, so repeated calls with the same value
// change nothing. This is how forceRetain keeps a bundle that nobody else uses.
void BundleMaintain::BundleStorage::retainMyself(bool retainOrNot) {
    if (retainOrNot == m_myself)
        return;
    m_myself = retainOrNot;
    if (retainOrNot)
        retainOwnReference();
    else
        discardOwnReference(true);
}

// Dependences can be added only while this record has no bundle of its own, so the Link position
// must run before completeRegister. The Retained entry keeps the source referenced until Destroy;
// a source without a bundle, this record itself and a repeated identify are refused.
bool BundleMaintain::BundleStorage::AddDependence(const std::shared_ptr<BundleStorage>& source) {
    if (m_bundle || !source || !source->m_bundle || source->m_identify == m_identify || depends.contains(source->m_identify))
        return false;
    depends.emplace(source->m_identify, Retained(source));
    return true;
}

// A record takes updates while its progress lies in [0, 1) and it has no bundle. A failure at -1
// or a finish at 1 therefore stays until Destroy puts the progress back to 0.
bool BundleMaintain::BundleStorage::updateProgress(std::shared_ptr<engine::AssetBundle> assetBundle, float currentProgress) {
    if (m_progress < 0.0f || m_progress >= 1.0f || m_bundle)
        return false;
    m_progress = currentProgress;
    m_bundle = std::move(assetBundle);
    notifyStatusUpdated();
    return true;
}

// Empties the record and returns the identifies it depended on, so the caller can check them in
// turn. A live bundle is not unloaded here but moved to the discard table. The record itself can
// be loaded into again, as createCourse does.
std::vector<std::string> BundleMaintain::BundleStorage::Destroy() {
    if (isLiveBundle(m_bundle.get())) {
        discardLoadedBundle(m_identify, std::move(m_bundle));
        m_bundle.reset();
        m_progress = 0.0f;
        notifyStatusUpdated();
    } else {
        m_bundle.reset();
        if (m_progress != 0.0f) {
            m_progress = 0.0f;
            notifyStatusUpdated();
        }
    }
    retainMyself(false);
    if (depends.empty())
        return state().m_emptyStringList;
    std::map<std::string, Retained, std::less<>> released = std::move(depends);
    depends.clear();
    std::vector<std::string> identifies;
    identifies.reserve(released.size());
    for (auto& [identify, reference] : released) {
        identifies.push_back(identify);
        reference.dispose();
    }
    return identifies;
}

std::shared_ptr<BundleMaintain::BundleStorage> BundleMaintain::findLoadedByIdentify(std::string_view identify) {
    auto& loaded = state().m_loaded;
    auto it = loaded.find(identify);
    if (it == loaded.end() || !it->second || !isLiveBundle(it->second->bundle().get()))
        return nullptr;
    return it->second;
}

std::shared_ptr<engine::AssetBundle> BundleMaintain::findByIdentify(std::string_view identify) {
    auto storage = findLoadedByIdentify(identify);
    return storage ? storage->bundle() : nullptr;
}

// Also finds the record of a load in progress, so it can be retained, touched or given a fetcher
// before its bundle exists. The loaded table comes first, since a status gives up its record once
// that is registered.
std::shared_ptr<BundleMaintain::BundleStorage> BundleMaintain::findIntentedByIdentify(std::string_view identify) {
    auto& loaded = state().m_loaded;
    if (auto it = loaded.find(identify); it != loaded.end() && it->second)
        return it->second;
    if (auto status = findStatus(identify))
        return status->destineStorage;
    return nullptr;
}

bool BundleMaintain::forceRetain(std::string_view identify, bool retainOrDiscard) {
    auto storage = findIntentedByIdentify(identify);
    if (!storage)
        return false;
    storage->retainMyself(retainOrDiscard);
    return true;
}

bool BundleMaintain::touchIdentify(std::string_view identify, float timeLimit) {
    auto storage = findIntentedByIdentify(identify);
    return storage && touchBundleStorage(storage, timeLimit);
}

bool BundleMaintain::touchBundleStorage(const std::shared_ptr<BundleStorage>& bundleStorage, float timeLimit) {
    if (!bundleStorage)
        return false;
    state().m_timedRetain.Add(now() + static_cast<double>(timeLimit), Retained(bundleStorage));
    return true;
}

std::unique_ptr<ExtendedComponentSettings::AssetFetcher> BundleMaintain::fetcherByIdentify(std::string_view identify,
    std::string_view assetPath, const engine::Type& type) {
    auto storage = findIntentedByIdentify(identify);
    if (!storage)
        return nullptr;
    // The touch counts the fetch as use and keeps the record referenced for kTouchSeconds, so a
    // reference check in the meantime does not unload it.
    touchBundleStorage(storage, kTouchSeconds);
    return storage->require(assetPath, type);
}

// Unloading.

bool BundleMaintain::unloadUnreferedBundle(std::string_view identify, bool recursion) {
    bool removed = false;
    unloadUnreferedOne(std::string(identify), recursion, removed);
    return removed;
}

// Removes a record when it is neither loading nor referenced; one that is loading gets a touch,
// which holds it for a while. firstRemoved reports on the starting identify alone, not on
// dependences removed along the way.
void BundleMaintain::unloadUnreferedOne(const std::string& first, bool recursion, bool& firstRemoved) {
    // Depth first over the dependences without recursion on the call stack: chains can be long.
    std::vector<std::string> pending{first};
    bool isFirst = true;
    while (!pending.empty()) {
        std::string identify = std::move(pending.back());
        pending.pop_back();
        const bool wasFirst = std::exchange(isFirst, false);
        bool removed = false;
        if (hasAnyLoadingCourses(identify)) {
            touchBundleStorage(findIntentedByIdentify(identify), kTouchSeconds);
        } else {
            auto& loaded = state().m_loaded;
            auto it = loaded.find(identify);
            if (it != loaded.end()) {
                if (!it->second) {
                    loaded.erase(it);
                    removed = true;
                } else if (!it->second->hasReference()) {
                    // The record leaves the table before Destroy, because Destroy notifies and
                    // releases references, and code reached from there must not find a
                    // half-emptied record.
                    std::shared_ptr<BundleStorage> storage = std::move(it->second);
                    loaded.erase(it);
                    std::vector<std::string> depended = storage->Destroy();
                    removed = true;
                    if (recursion)
                        pending.insert(pending.end(), depended.rbegin(), depended.rend());
                }
            }
        }
        if (wasFirst)
            firstRemoved = removed;
    }
}

// Records outside reserveSet lose their own reference and those inside gain one, which stays after
// the call. Passes repeat until one removes nothing, since a removal can free a record that was
// visited earlier in the same pass.
bool BundleMaintain::unloadAllUnreferedBundles(const std::set<std::string, std::less<>>& reserveSet) {
    releaseAllTimedRetains();
    for (;;) {
        std::vector<std::string> identifies;
        for (const auto& [identify, storage] : state().m_loaded)
            identifies.push_back(identify);
        if (identifies.empty())
            break;
        bool any = false;
        for (const std::string& identify : identifies) {
            forceRetain(identify, reserveSet.contains(identify));
            any = unloadUnreferedBundle(identify, true) || any;
        }
        if (!any)
            break;
    }
    dealAllReferChecking();
    state().m_updateStatus.forceLoadCounter = 0.0f;
    return true;
}

// Drops bundles regardless of references: holders keep their records, but the records lose their
// bundles. Loads go first, so that half-made requests and bundles reach the discard tables before
// tickAllDiscarded runs. Bundles whose identify still has an unfinished request stay for later
// ticks.
bool BundleMaintain::unloadAllBundles() {
    State& s = state();
    auto statuses = std::move(s.m_identifyLoadings);
    s.m_identifyLoadings.clear();
    for (auto& [identify, status] : statuses)
        status->discardPending(identify);
    statuses.clear();
    releaseAllTimedRetains();
    auto loaded = std::move(state().m_loaded);
    state().m_loaded.clear();
    for (auto& [identify, storage] : loaded) {
        if (!storage)
            continue;
        storage->retainMyself(false);
        storage->Destroy();
    }
    loaded.clear();
    state().m_referChecking.clear();
    tickAllDiscarded(0);
    UpdateStatStatus& status = state().m_updateStatus;
    status.leftReferProgress = 0.0f;
    status.forceLoadCounter = 0.0f;
    status.unloadAssetWeight = 0;
    engine::Application::unloadUnusedAssets();
    return true;
}

// Counts.

bool BundleMaintain::hasAnyLoadingCourses(std::string_view identify) {
    State& s = state();
    // A listed status counts even after its course has failed, until it is removed.
    if (s.m_identifyLoadings.find(identify) != s.m_identifyLoadings.end())
        return true;
    const std::string key(identify);
    // A given-up request counts while it runs, because the bundle it may deliver belongs to the
    // same identify; unloading and the wait for dependences both hold off for it.
    const int32_t count = s.m_discardedRequests.CountInKey(key);
    if (count == 0)
        return false;
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> requests(static_cast<size_t>(count));
    s.m_discardedRequests.CopyInKeyTo(key, requests, 0);
    return std::any_of(requests.begin(), requests.end(), [](const auto& request) { return request && !request->isDone(); });
}

bool BundleMaintain::hasAnyLoadingCourses() {
    State& s = state();
    if (!s.m_identifyLoadings.empty())
        return true;
    for (auto [identify, request] : s.m_discardedRequests) {
        if (request && !request->isDone())
            return true;
    }
    return false;
}

int32_t BundleMaintain::caculateLoadingCount() { return static_cast<int32_t>(state().m_identifyLoadings.size()); }
int32_t BundleMaintain::caculateDiscardingRequestCount() { return state().m_discardedRequests.Keys().Count(); }
int32_t BundleMaintain::caculateDiscardingBundleCount() { return state().m_discardedBundles.Count(); }
int32_t BundleMaintain::caculateLoadedCount() { return static_cast<int32_t>(state().m_loaded.size()); }
int32_t BundleMaintain::caculateReferCheckingCount() { return static_cast<int32_t>(state().m_referChecking.size()); }
int32_t BundleMaintain::caculateTimedRetainCount() { return state().m_timedRetain.Count(); }

// Given-up engine objects.

void BundleMaintain::discardPendingRequest(const std::string& identify, std::shared_ptr<engine::AssetBundleCreateRequest> loadingRequest) {
    if (loadingRequest)
        state().m_discardedRequests.Add(identify, std::move(loadingRequest));
}

void BundleMaintain::discardLoadedBundle(const std::string& identify, std::shared_ptr<engine::AssetBundle> loadedBundle) {
    if (loadedBundle)
        state().m_discardedBundles.Add(identify, std::move(loadedBundle));
}

// Takes the identify's requests out of the table before looking at them, because unfinished ones
// are added back. A finished request hands its live bundle to the discard table, where a load can
// reuse it or a tick unload it; one without a live bundle is dropped.
void BundleMaintain::sweepDiscardedRequests(const std::string& identify) {
    State& s = state();
    std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> requests;
    s.m_discardedRequests.RemoveAllInKey(identify, [&](auto& request) { requests.push_back(std::move(request)); });
    for (auto& request : requests) {
        if (!request)
            continue;
        if (!request->isDone()) {
            state().m_discardedRequests.Add(identify, std::move(request));
            continue;
        }
        const auto& bundle = request->assetBundle();
        if (isLiveBundle(bundle.get())) {
            if (bundle->name().empty())
                bundle->setName(identify);
            discardLoadedBundle(identify, bundle);
        }
    }
}

// There are three outcomes: true with a bundle to reuse, true with an empty result when nothing is
// left to wait for, and false while a given-up request still runs. Dead bundles are removed first
// so that they are not handed out.
bool BundleMaintain::waitForDiscardingBundles(const std::string& identify, std::shared_ptr<engine::AssetBundle>& result) {
    result.reset();
    sweepDiscardedRequests(identify);
    State& s = state();
    s.m_discardedBundles.RemoveWhereInKey(identify, [](const auto& bundle) { return !isLiveBundle(bundle.get()); });
    if (s.m_discardedBundles.RemoveFirstInKey(identify, result))
        return true;
    return !s.m_discardedRequests.AnyInKey(identify);
}

void BundleMaintain::unloadBundle(const std::shared_ptr<engine::AssetBundle>& bundle) {
    // Unloads feed the same counter as synchronous loads, and that counter throttles tickLoadings
    // and tickAllLoading.
    state().m_updateStatus.forceLoadCounter += 1.0f;
    if (isLiveBundle(bundle.get()))
        bundle->unload(Launcher::bundleUnloadRelative());
}

// The tick.

void BundleMaintain::tickAllUpdating() {
    // Loading comes before discarding, so a course can take a given-up bundle back before this
    // tick would unload it. Expired retains go before the reference checks, so that identifies
    // queued by their release can already be looked at.
    tickTimedRetain();
    tickReferChecking();
    tickAllLoading();
    tickAllDiscarded(kUnloadLimitPerFrame);
    UpdateStatStatus& status = state().m_updateStatus;
    status.forceLoadCounter = std::max(status.forceLoadCounter - engine::Time::unscaledDeltaTime(), 0.0f);
}

void BundleMaintain::tickTimedRetain() {
    const double current = now();
    std::vector<Retained> expired;
    // Keys come in ascending order, so the first one in the future ends the walk: at time 10, keys
    // 8 and 9.5 go and 12 stays. The enumerator is made anew in each pass because the removal
    // changes the table.
    for (;;) {
        auto& timed = state().m_timedRetain;
        auto keys = timed.Keys().GetEnumerator();
        if (!keys.MoveNext())
            break;
        const double key = keys.Current();
        // NaN sorts first and is never in the future.
        if (key > current)
            break;
        timed.RemoveAllInKey(key, [&](Retained& retained) { expired.push_back(std::move(retained)); });
    }
    for (Retained& retained : expired)
        retained.dispose();
}

void BundleMaintain::releaseAllTimedRetains() {
    std::vector<Retained> all;
    auto& timed = state().m_timedRetain;
    std::vector<double> keys;
    for (double key : timed.Keys())
        keys.push_back(key);
    for (double key : keys)
        state().m_timedRetain.RemoveAllInKey(key, [&](Retained& retained) { all.push_back(std::move(retained)); });
    for (Retained& retained : all)
        retained.dispose();
}

void BundleMaintain::tickReferChecking() {
    State& s = state();
    UpdateStatStatus& status = s.m_updateStatus;
    const size_t n = s.m_referChecking.size();
    if (n == 0) {
        status.leftReferProgress = 0.0f;
        return;
    }
    const float length = static_cast<float>(n);
    // The progress is the share of the list that is due for a check. It grows by 1% a second from
    // 20 entries on and more slowly below that; ten entries give 0.5% a second.
    status.leftReferProgress += engine::Time::unscaledDeltaTime() * 0.01f * std::min(length / 20.0f, 1.0f);
    // Whole entries are taken and the rest carries over: progress 0.012 with 200 entries is 2.4,
    // so 2 are checked and 0.002 remains.
    const double due = std::floor(static_cast<double>(status.leftReferProgress) * static_cast<double>(n));
    const size_t count = due > 0.0 ? static_cast<size_t>(std::min(due, static_cast<double>(n))) : 0;
    status.leftReferProgress = std::max(status.leftReferProgress - static_cast<float>(count) / length, 0.0f);
    if (count > 0)
        processReferChecks(count);
}

void BundleMaintain::processReferChecks(size_t count) {
    // The list may grow while it is processed: entries added within the count are processed too.
    for (size_t i = 0; i < count && i < state().m_referChecking.size(); ++i) {
        std::string identify = state().m_referChecking[i];
        unloadUnreferedBundle(identify, false);
    }
    // Erased once at the end, so the indexes above stay valid while entries are appended; the
    // clamp covers a list that was cleared in between.
    auto& entries = state().m_referChecking;
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size())));
}

void BundleMaintain::dealAllReferChecking() {
    while (!state().m_referChecking.empty())
        processReferChecks(state().m_referChecking.size());
}

// Unloads given-up bundles for up to unloadLimit identifies; the limit counts identifies, not
// bundles, and 0 means no limit. An identify that is being loaded is passed over, so its course
// can still take the bundle back.
void BundleMaintain::tickAllDiscarded(int unloadLimit) {
    std::vector<std::string> identifies;
    for (const std::string& identify : state().m_discardedBundles.Keys())
        identifies.push_back(identify);
    int32_t count = 0;
    for (const std::string& identify : identifies) {
        if (hasAnyLoadingCourses(identify))
            continue;
        std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
        state().m_discardedBundles.RemoveAllInKey(identify, [&](auto& bundle) { bundles.push_back(std::move(bundle)); });
        for (const auto& bundle : bundles)
            unloadBundle(bundle);
        ++count;
        if (unloadLimit > 0 && count >= unloadLimit)
            break;
    }
    std::vector<std::string> requested;
    for (const std::string& identify : state().m_discardedRequests.Keys())
        requested.push_back(identify);
    for (const std::string& identify : requested)
        sweepDiscardedRequests(identify);
    UpdateStatStatus& status = state().m_updateStatus;
    status.unloadAssetWeight += count;
    if (status.unloadAssetWeight > 10) {
        engine::Application::unloadUnusedAssets();
        state().m_updateStatus.unloadAssetWeight = 0;
    }
}

void BundleMaintain::checkForInitial() {
    State& s = state();
    if (!s.m_loaded.empty() || s.m_discardedBundles.Count() != 0 || !s.m_identifyLoadings.empty())
        throw std::logic_error("Bundle Already Running");
}

// Load statuses.

BundleMaintain::LoadingStatus::LoadingStatus(std::string identify)
    : deadline(std::make_shared<DeadlineCell>(0.0f)),
      errorSource(std::make_shared<ErrorCell>(std::nullopt)),
      m_identify(std::move(identify)) {
    destineStorage = BundleStorage::create(m_identify, destineUpdator);
}

BundleMaintain::LoadingStatus::~LoadingStatus() = default;

// Needs a status owned by a shared_ptr, since the course gets weak_from_this; the weak link also
// avoids a cycle, as the status owns the course. A status that has registered its record no longer
// has one and cannot be started again.
bool BundleMaintain::LoadingStatus::createCourse(const BundleMethod& loader, float expectDeadline) {
    if (!destineStorage || destineStorage->bundle())
        return false;
    std::shared_ptr<BundleStorage> record = destineStorage;
    // Puts the progress back to 0, because a record left at -1 would refuse updates.
    record->Destroy();
    // The deadline sits in a shared cell, so a change made through the status reaches the course
    // that is already running.
    deadline = std::make_shared<DeadlineCell>(expectDeadline);
    activeProgress = std::make_shared<LoadCourse>(m_identify, loader, BundleTimeLimit(deadline), weak_from_this());
    return true;
}

// The content has three states: no value while undecided, an empty string for success, a text for
// failure. A failure first moves the record to -1, through a copy of the updator, because code
// reached by the notification may clear destineUpdator.
void BundleMaintain::LoadingStatus::setErrorContent(std::string error) {
    if (!error.empty() && destineUpdator) {
        BundleStorage::ProgressUpdator updator = destineUpdator;
        updator(nullptr, -1.0f);
    }
    errorSource->setContent(std::move(error));
}

// Hands the unfinished request and bundle to the discard tables for reuse or unloading, then
// empties the record. After completeRegister the status has no record, which is why removing a
// finished load leaves the registered bundle alone.
void BundleMaintain::LoadingStatus::discardPending(const std::string& identify) {
    if (incompeletedRequest)
        discardPendingRequest(identify, std::move(incompeletedRequest));
    incompeletedRequest.reset();
    if (isLiveBundle(incompeletedBundle.get()))
        discardLoadedBundle(identify, std::move(incompeletedBundle));
    incompeletedBundle.reset();
    if (std::shared_ptr<BundleStorage> record = destineStorage)
        record->Destroy();
}

// Gives the bundle to the record through the updator, then lists the record in m_loaded. The
// status lets go of its record after both have worked; on failure it keeps it, so that
// discardPending can clear it.
bool BundleMaintain::LoadingStatus::completeRegister(const std::string& identify) {
    std::shared_ptr<BundleStorage> record = destineStorage;
    if (!record || record->identify() != identify)
        return false;
    if (!record->bundle() && isLiveBundle(incompeletedBundle.get()) && destineUpdator) {
        BundleStorage::ProgressUpdator updator = destineUpdator;
        updator(incompeletedBundle, 1.0f);
        if (record->bundle() == incompeletedBundle)
            incompeletedBundle.reset();
    }
    if (!record->bundle() || !registerBundle(record))
        return false;
    destineStorage.reset();
    destineUpdator = nullptr;
    return true;
}

// The course.

BundleMaintain::LoadCourse::LoadCourse(std::string identify, BundleMethod method, BundleTimeLimit deadline,
    std::weak_ptr<LoadingStatus> status)
    : m_identify(std::move(identify)), m_method(std::move(method)), m_deadline(std::move(deadline)), m_status(std::move(status)) {}

bool BundleMaintain::LoadCourse::beforeDeadline() const { return isBefore(now(), deadline()); }

bool BundleMaintain::LoadCourse::isCurrent(const std::shared_ptr<LoadingStatus>& status) const {
    return findStatus(m_identify) == status && status->activeProgress.get() == this;
}

// The position changes first, so code reached by the error notification already sees the load as
// not running. The false return lets step end with the same statement.
bool BundleMaintain::LoadCourse::fail(LoadingStatus& status, std::string error) {
    m_position = Position::Ended;
    status.setErrorContent(std::move(error));
    return false;
}

// Runs through the positions until it has to wait, which returns true, or until the course has
// ended, which returns false for success and failure alike. Each wait requires that the deadline
// is still ahead, so a step taken with deadline 0 or a passed one runs to the end. m_waitedOnce
// carries a wait across calls and is cleared when its position is left.
bool BundleMaintain::LoadCourse::step() {
    // The status, its record and this course stay alive for the whole step, whatever the
    // suppliers and nested requests do to the tables.
    std::shared_ptr<LoadingStatus> status = m_status.lock();
    if (m_position == Position::Ended)
        return false;
    if (!status) {
        m_position = Position::Ended;
        return false;
    }
    std::shared_ptr<BundleStorage> record = status->destineStorage;
    const std::string& identify = m_identify;
    // After a call that may reach the native module: the load must still be this one.
    auto stillCurrent = [&] { return isCurrent(status); };

    for (;;) {
        switch (m_position) {
        case Position::Beginning: {
            if (!m_waitedOnce) {
                // Checked in the first step. A status must be listed before that; if none is, one
                // carrying the error is listed instead, so that the failure can be read.
                std::shared_ptr<LoadingStatus> listed = findStatus(identify);
                if (!listed) {
                    auto unregistered = std::make_shared<LoadingStatus>(identify);
                    unregistered->setErrorContent("Unregistered Loading Progress");
                    addLoadingCourse(identify, unregistered);
                    return fail(*status, "Unregistered Loading Progress");
                }
                if (listed != status || !status->activeProgress || status->activeProgress.get() != this || !record)
                    return fail(*status, "Conflicted Loading Progress");
                m_waitedOnce = true;
                // Loads with more than two seconds left give one tick away before asking for
                // anything: at time 10, deadline 70 waits, while deadline 11 or 0 goes straight
                // on.
                if (deadline() > now() + 2.0)
                    return true;
            }
            m_waitedOnce = false;
            m_position = Position::Dependences;
            break;
        }
        case Position::Dependences: {
            if (!m_dependences) {
                BundleMethod::Dependence dependence = m_method.dependence;
                std::optional<std::vector<std::string>> list;
                if (dependence)
                    list = dependence(identify);
                if (!stillCurrent())
                    return fail(*status, "Conflicted Loading Progress");
                if (!list)
                    return fail(*status, "Fetch Bundle Dependence Config Failed");
                m_dependences = std::move(list);
                m_dependenceIndex = 0;
            }
            while (m_dependenceIndex < m_dependences->size()) {
                const std::string dependenceIdentify = (*m_dependences)[m_dependenceIndex++];
                if (findLoadedByIdentify(dependenceIdentify))
                    continue;
                // A listed load is left alone here even if it has failed; the Link position asks
                // for it again.
                if (auto other = findStatus(dependenceIdentify); other && other->destineStorage)
                    continue;
                updateLoadCourseForDeadline(dependenceIdentify, m_method, m_deadline.result());
                if (!stillCurrent())
                    return fail(*status, "Conflicted Loading Progress");
                if (beforeDeadline() && state().m_updateStatus.readBytes >= UpdateStatStatus::readFrameLimit &&
                    m_dependenceIndex < m_dependences->size())
                    return true;
            }
            status->dependings = m_dependences;
            m_position = Position::Reuse;
            break;
        }
        case Position::Reuse: {
            // A given-up bundle is taken whatever the deadline (no bytes are read for it); only
            // the wait for a given-up request depends on it.
            if (!status->incompeletedBundle) {
                std::shared_ptr<engine::AssetBundle> reused;
                const bool answered = waitForDiscardingBundles(identify, reused);
                if (reused)
                    status->incompeletedBundle = std::move(reused);
                else if (!answered && beforeDeadline())
                    return true;
            }
            m_position = Position::Bytes;
            break;
        }
        case Position::Bytes: {
            if (!status->incompeletedBundle) {
                // Waits at most one tick for the byte allowance, so a load is not starved by
                // others that keep using it up.
                if (!m_waitedOnce && beforeDeadline() && state().m_updateStatus.readBytes >= UpdateStatStatus::readFrameLimit) {
                    m_waitedOnce = true;
                    return true;
                }
                BundleMethod::Loader loader = m_method.loader;
                std::optional<std::vector<uint8_t>> bytes;
                if (loader)
                    bytes = loader(identify);
                if (!stillCurrent())
                    return fail(*status, "Conflicted Loading Progress");
                if (!bytes)
                    return fail(*status, "Fetch Bundle File Content Failed");
                UpdateStatStatus& budget = state().m_updateStatus;
                budget.readBytes = addBytes(budget.readBytes, bytes->size());
                m_bytes = std::move(bytes);
            }
            m_waitedOnce = false;
            m_position = Position::AsyncCreation;
            break;
        }
        case Position::AsyncCreation: {
            // A reused bundle or a passed deadline skips the request; the Bundle position then
            // takes what is there or loads from the bytes, which are kept for that.
            if (!m_waitedOnce && !status->incompeletedBundle && beforeDeadline()) {
                if (status->incompeletedRequest) {
                    discardPendingRequest(identify, std::move(status->incompeletedRequest));
                    status->incompeletedRequest.reset();
                    return fail(*status, "Unexpected Bundle Request");
                }
                std::shared_ptr<engine::AssetBundleCreateRequest> request;
                try {
                    request = engine::AssetBundle::loadFromMemoryAsync(m_bytes ? std::span<const uint8_t>(*m_bytes) : std::span<const uint8_t>());
                } catch (const std::exception& failure) {
                    return fail(*status, InterfaceUtility::what(failure));
                }
                if (!request)
                    return fail(*status, "Bundle Data Request Error");
                status->incompeletedRequest = std::move(request);
                m_waitedOnce = true;
            }
            if (m_waitedOnce && status->incompeletedRequest && beforeDeadline() && !status->incompeletedRequest->isDone()) {
                if (status->destineUpdator) {
                    BundleStorage::ProgressUpdator updator = status->destineUpdator;
                    updator(nullptr, kRequestProgress);
                }
                return true;
            }
            m_waitedOnce = false;
            m_position = Position::DependencesSettle;
            break;
        }
        case Position::DependencesSettle: {
            if (beforeDeadline() && status->dependings) {
                // Two bundles that list each other wait here until a deadline passes. One then
                // forces the other in Link, the other finds the first still in its step and not
                // loaded, and both end with an error.
                for (const std::string& dependenceIdentify : *status->dependings) {
                    if (hasAnyLoadingCourses(dependenceIdentify))
                        return true;
                }
            }
            m_position = Position::Bundle;
            break;
        }
        case Position::Bundle: {
            // The request leaves the status in either case: a finished one yields the bundle, an
            // unfinished one goes to the discard table, where its later bundle is collected, and
            // the code below falls back to the bytes.
            if (std::shared_ptr<engine::AssetBundleCreateRequest> request = status->incompeletedRequest) {
                status->incompeletedRequest.reset();
                if (request->isDone()) {
                    const auto& created = request->assetBundle();
                    if (!isLiveBundle(created.get())) {
                        discardPendingRequest(identify, request);
                        return fail(*status, "Bundle Data Async Load Error");
                    }
                    status->incompeletedBundle = created;
                } else {
                    discardPendingRequest(identify, request);
                    m_note = "Async Time Out And ";
                }
            }
            if (!status->incompeletedBundle) {
                std::shared_ptr<engine::AssetBundle> reused;
                waitForDiscardingBundles(identify, reused);
                if (reused) {
                    status->incompeletedBundle = std::move(reused);
                } else {
                    status->incompeletedBundle =
                        engine::AssetBundle::loadFromMemory(m_bytes ? std::span<const uint8_t>(*m_bytes) : std::span<const uint8_t>());
                    state().m_updateStatus.forceLoadCounter += 1.0f;
                }
            }
            m_bytes.reset();
            if (!isLiveBundle(status->incompeletedBundle.get())) {
                status->incompeletedBundle.reset();
                return fail(*status, fmt::format("Bundle {0}Synchronized Load Error", m_note));
            }
            if (status->incompeletedBundle->name().empty())
                status->incompeletedBundle->setName(identify);
            m_dependenceIndex = 0;
            m_position = Position::Link;
            break;
        }
        case Position::Link: {
            const std::vector<std::string> dependences = status->dependings.value_or(std::vector<std::string>());
            for (; m_dependenceIndex < dependences.size(); ++m_dependenceIndex) {
                const std::string& dependenceIdentify = dependences[m_dependenceIndex];
                // Deadline 0 makes the dependence finish or fail within this call, unless it is
                // already being stepped or the nesting limit is reached. A load that failed before
                // gets a fresh attempt.
                updateLoadCourseForDeadline(dependenceIdentify, m_method, 0.0f);
                if (!stillCurrent())
                    return fail(*status, "Conflicted Loading Progress");
                std::shared_ptr<BundleStorage> dependence = findLoadedByIdentify(dependenceIdentify);
                if (!dependence) {
                    std::optional<std::string> error;
                    lastLoadingError(dependenceIdentify, error);
                    // discardPending must come before fail: it resets the record to progress 0 and
                    // would wipe out the -1 that marks the failure. The bundle goes to the discard
                    // table and can be reused.
                    status->discardPending(identify);
                    return fail(*status, fmt::format("Dependence Prepare Error(\"{0}\"[{1}])", dependenceIdentify, error.value_or("")));
                }
                if (record)
                    record->AddDependence(dependence);
            }
            m_position = Position::Entries;
            break;
        }
        case Position::Entries: {
            if (!m_entries && beforeDeadline() && isLiveBundle(status->incompeletedBundle.get()))
                m_entries = status->incompeletedBundle->loadAllAssetsAsync(engine::Object::staticType());
            if (m_entries && beforeDeadline() && !m_entries->isDone())
                return true;
            m_position = Position::Register;
            break;
        }
        case Position::Register: {
            std::shared_ptr<engine::AssetBundle> bundle = status->incompeletedBundle;
            if (!status->completeRegister(identify))
                return fail(*status, "Bundle Load Conflict");
            m_position = Position::Ended;
            // The fresh record may have no holder yet, so the touch keeps it past the next
            // reference checks. The local record is needed because completeRegister clears
            // destineStorage.
            touchBundleStorage(record, kTouchSeconds);
            if ((!m_entries || !m_entries->isDone()) && record && isLiveBundle(record->bundle().get()))
                record->bundle()->loadAllAssets(engine::Object::staticType());
            m_entries.reset();
            return false;
        }
        case Position::Ended:
            return false;
        }
    }
}

// Requests.

std::shared_ptr<BundleMaintain::LoadingStatus> BundleMaintain::findStatus(std::string_view identify) {
    auto& loadings = state().m_identifyLoadings;
    auto it = loadings.find(identify);
    return it == loadings.end() ? nullptr : it->second;
}

bool BundleMaintain::hasRunningCourse(const std::shared_ptr<LoadingStatus>& status) {
    return status && status->activeProgress && status->activeProgress->position() != LoadCourse::Position::Ended;
}

// Deadline 0 runs the load within this call. The result is null on failure, and can be null when
// the identify is already being stepped or the nesting limit is reached.
std::shared_ptr<engine::AssetBundle> BundleMaintain::directLoadBundle(const std::string& identify, const BundleMethod& loader) {
    updateLoadCourseForDeadline(identify, loader, 0.0f);
    return findByIdentify(identify);
}

BundleMaintain::BundleLoadResult BundleMaintain::coroutineLoadBundle(const std::string& identify, const BundleMethod& loader, float limitSec) {
    if (std::isnan(limitSec))
        limitSec = 0.0f;
    // The deadline is kept at 1 or more because 0 means load at once: at time 0 with a limit of 0
    // it becomes 1, so the load still goes through the ticks.
    const auto deadline = static_cast<float>(std::max(now() + static_cast<double>(limitSec), 1.0));
    return updateLoadCourseForDeadline(identify, loader, deadline);
}

BundleMaintain::BundleLoadResult BundleMaintain::updateLoadCourseForDeadline(const std::string& identify, const BundleMethod& loader,
    float expectDeadline) {
    if (std::isnan(expectDeadline))
        expectDeadline = 0.0f;
    // A running load can have its deadline moved earlier but not later: 70 becomes 40 on a request
    // for 40, and 40 stays on a request for 70. One at 0 or below is left as it is.
    if (std::shared_ptr<LoadingStatus> status = findStatus(identify); hasRunningCourse(status)) {
        const float current = status->deadline->content();
        if (current > 0.0f && expectDeadline < current)
            status->deadline->setContent(expectDeadline);
        if (static_cast<double>(status->deadline->content()) <= now())
            tickLoading(identify);
        return status->createResult();
    }
    if (findLoadedByIdentify(identify))
        return BundleLoadResult(std::make_shared<ErrorCell>(std::string()));
    auto status = std::make_shared<LoadingStatus>(identify);
    status->createCourse(loader, expectDeadline);
    // Listing replaces a failed status of the same identify. It must come before the tick, since
    // the first step looks itself up in the table.
    addLoadingCourse(identify, status);
    BundleLoadResult result = status->createResult();
    if (expectDeadline <= 0.0f)
        tickLoading(identify);
    return result;
}

bool BundleMaintain::checkLoadStatus(std::string_view identify, std::shared_ptr<LoadingStatus>& inprogress) {
    inprogress = findStatus(identify);
    return hasRunningCourse(inprogress);
}

bool BundleMaintain::getCoroutineLoadStatus(std::string_view identify, std::shared_ptr<engine::AssetBundle>& assetBoundle,
    std::optional<std::string>& loadResult) {
    // A load that succeeded is no longer listed, so it shows as a bundle without a result text. A
    // failed one gives its text until its status is removed.
    assetBoundle = findByIdentify(identify);
    std::shared_ptr<LoadingStatus> status = findStatus(identify);
    loadResult = status ? status->errorContent() : std::nullopt;
    return hasRunningCourse(status);
}

bool BundleMaintain::lastLoadingError(std::string_view identify, std::optional<std::string>& errorDesc) {
    std::shared_ptr<LoadingStatus> status = findStatus(identify);
    if (!status) {
        errorDesc.reset();
        return false;
    }
    errorDesc = status->errorContent();
    return true;
}

bool BundleMaintain::isStillLoading(std::string_view identify, float& deadline) {
    std::shared_ptr<LoadingStatus> status = findStatus(identify);
    if (!hasRunningCourse(status)) {
        deadline = 0.0f;
        return false;
    }
    deadline = status->deadline->content();
    return true;
}

bool BundleMaintain::resetDeadline(std::string_view identify, float deadline) {
    std::shared_ptr<LoadingStatus> status = findStatus(identify);
    if (!hasRunningCourse(status))
        return false;
    status->deadline->setContent(deadline);
    return true;
}

// Takes the course one step further and returns it while more remains to do. Null means ended,
// nothing running, or turned away by the guard against nested steps; the result does not tell
// these apart.
std::shared_ptr<BundleMaintain::LoadCourse> BundleMaintain::tickLoading(const std::string& identifyText) {
    // A copy: the caller's text may live in a table that the step changes.
    const std::string identify = identifyText;
    std::shared_ptr<LoadingStatus> status = findStatus(identify);
    if (!hasRunningCourse(status))
        return nullptr;
    State& s = state();
    // Stepped further up the call chain, or too deep: a nested request returns at once.
    if (s.m_loadTicking.contains(identify) || s.m_stepDepth >= kMaxNestedSteps)
        return nullptr;
    std::shared_ptr<LoadCourse> course = status->activeProgress;
    s.m_loadTicking.insert(identify);
    ++s.m_stepDepth;
    bool more = false;
    try {
        more = course->step();
    } catch (...) {
        // The entry and the depth are undone here too; otherwise an exception from a supplier
        // would block this identify and, through the depth, the loading of later frames.
        state().m_loadTicking.erase(identify);
        --state().m_stepDepth;
        throw;
    }
    state().m_loadTicking.erase(identify);
    --state().m_stepDepth;
    if (more)
        return course;
    if (status->incompeletedRequest) {
        discardPendingRequest(identify, std::move(status->incompeletedRequest));
        status->incompeletedRequest.reset();
    }
    if (status->activeProgress == course)
        status->activeProgress.reset();
    const std::optional<std::string>& error = status->errorContent();
    // A failed status stays listed so that its text can be read; tickLoadings or a new request
    // removes it.
    if (error && !error->empty())
        return nullptr;
    status->errorSource->setContent(std::string());
    removeLoadingCourseOf(identify, status);
    return nullptr;
}

int32_t BundleMaintain::tickLoadings(const std::vector<std::string>& identifies) {
    int32_t ended = 0;
    for (const std::string& identify : identifies) {
        if (tickLoading(identify))
            continue;
        // Drops failed statuses too, and with them their error text. Identifies without a running
        // course count as ended as well.
        removeLoadingCourse(identify);
        ++ended;
        if (state().m_updateStatus.forceLoadCounter >= 2.0f)
            break;
    }
    return ended;
}

void BundleMaintain::tickAllLoading() {
    State& s = state();
    // Inside a course step (a supplier that ticks): the frame's budget is not run from there.
    if (s.m_stepDepth > 0)
        return;
    s.m_loadTicking.clear();
    UpdateStatStatus& status = s.m_updateStatus;
    // After much forced work loading pauses, and the counter falls faster the higher it is: at 7
    // with a frame of 0.05 s it drops by 0.05 + 0.2 to 6.75.
    if (status.forceLoadCounter >= 5.0f) {
        status.forceLoadCounter -= engine::Time::unscaledDeltaTime() + 0.1f * (status.forceLoadCounter - 5.0f);
        return;
    }
    std::vector<std::string> identifies;
    identifies.reserve(s.m_identifyLoadings.size());
    for (const auto& [identify, loading] : s.m_identifyLoadings)
        identifies.push_back(identify);
    status.readBytes = 0;
    if (identifies.empty())
        return;
    const auto count = static_cast<int64_t>(identifies.size());
    std::set<std::string, std::less<>> visited;
    std::vector<std::string> chain;
    int64_t sum = 0;
    for (int64_t i = 0; i < count; ++i) {
        // Starts at a rotating offset so that loads at the end of the table get their turn: with 5
        // loads and offset 4 the order is 4, 0, 1, 2, 3, and the next tick starts at (4 + 3) % 5 =
        // 2.
        const int64_t offset = std::max<int64_t>(state().m_updateStatus.loadTickOffset, 0);
        const std::string& identify = identifies[static_cast<size_t>((offset + i) % count)];
        fillDependeces(identify, chain, visited);
        chain.push_back(identify);
        sum += static_cast<int64_t>(chain.size());
        const int32_t ended = tickLoadings(chain);
        const UpdateStatStatus& now = state().m_updateStatus;
        // Ends the tick when the chains add up to more than three identifies, when a load ended
        // after forced work, or from 2097152 bytes read on.
        if (sum > 3 || (ended > 0 && now.forceLoadCounter >= 1.0f) || now.readBytes > 0x1FFFFF)
            break;
        chain.clear();
    }
    UpdateStatStatus& after = state().m_updateStatus;
    after.loadTickOffset = static_cast<int32_t>((std::max<int64_t>(after.loadTickOffset, 0) + 3) % count);
}

// Appends the identifies below the given one, dependences first, without the identify itself. For
// A with B and C, where B needs D, the result is D, B, C and the caller adds A. Marking an
// identify before its dependences are walked stops cycles and repeated visits.
void BundleMaintain::fillDependeces(const std::string& identify, std::vector<std::string>& orders,
    std::set<std::string, std::less<>>& excepts) {
    // Depth first without recursion on the call stack: a frame of the walk per expanded identify.
    struct Frame {
        std::vector<std::string> dependences;
        size_t next = 0;
    };
    auto expand = [&](const std::string& of) {
        excepts.insert(of);
        std::shared_ptr<LoadingStatus> status = findStatus(of);
        if (!hasRunningCourse(status) || !status->dependings)
            return Frame{};
        return Frame{*status->dependings, 0};
    };
    std::vector<Frame> stack;
    stack.push_back(expand(identify));
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.dependences.size()) {
            stack.pop_back();
            if (!stack.empty()) {
                Frame& parent = stack.back();
                orders.push_back(parent.dependences[parent.next - 1]);
            }
            continue;
        }
        const std::string& dependence = top.dependences[top.next++];
        if (excepts.contains(dependence))
            continue;
        Frame child = expand(dependence);
        stack.push_back(std::move(child));
    }
}

// The old status is removed first, so its request and bundle reach the discard tables, where the
// new load can take them.
void BundleMaintain::addLoadingCourse(const std::string& identify, std::shared_ptr<LoadingStatus> loadingStatus) {
    removeLoadingCourse(identify);
    state().m_identifyLoadings[identify] = std::move(loadingStatus);
}

void BundleMaintain::removeLoadingCourse(const std::string& identify) {
    if (std::shared_ptr<LoadingStatus> status = findStatus(identify))
        removeLoadingCourseOf(identify, status);
}

// Compares the status as well as the identify, so a newer load listed under the same identify is
// kept. Unlisting comes before discarding, so code reached by the record's notification does not
// find the load.
void BundleMaintain::removeLoadingCourseOf(const std::string& identify, const std::shared_ptr<LoadingStatus>& status) {
    auto& loadings = state().m_identifyLoadings;
    auto it = loadings.find(identify);
    if (it == loadings.end() || it->second != status)
        return;
    loadings.erase(it);
    status->discardPending(identify);
}

bool BundleMaintain::registerBundle(const std::shared_ptr<BundleStorage>& bundleStorage) {
    if (!bundleStorage || !isLiveBundle(bundleStorage->bundle().get()))
        return false;
    // An entry already present stays and makes the registration fail, which completeRegister
    // passes on and the course reports as a conflict.
    auto [position, inserted] = state().m_loaded.try_emplace(bundleStorage->identify(), bundleStorage);
    (void)position;
    return inserted;
}
