#pragma once

// BundleMaintain: every asset bundle the host has loaded, by identify (the text by which the
// native module names a bundle, its location), and the stepwise loads that fill them.
//
// Records. A loaded bundle's record (BundleStorage) counts the references that hold it: the
// explicit retain (forceRetain), timed retains (every finished load and every fetcherByIdentify
// keep it 15 seconds), the records of bundles that depend on it and the asset fetchers of its
// entries (retained_assets.h). When the last reference goes, the identify enters the refer-check
// list; the budgeted check unloads the record unless it is referenced again or loading, and the
// discard sweep finally unloads the engine bundle, at most 3 identifies per frame. Given-up
// bundles and creation requests wait in their tables, so that a new load of the same identify
// takes them back instead of loading twice.
//
// Loads. A load is a course (LoadCourse): an explicit state machine kept in a load status per
// identify, that asks the supplier pair (BundleMethod) for the dependence list and the bytes,
// creates the engine bundle asynchronously, links the dependences and loads all entries, waiting
// between frames only while the unscaled clock is before its deadline; past the deadline the next
// step runs it to its end, and a deadline of 0 runs it at once. Courses are stepped by the frame
// budget (tickAllLoading) and by requests that need a bundle now. A result view
// (BundleLoadResult) keeps a load's outcome after its status has gone.
//
// Re-entrancy. Suppliers may call into the native module, which may call back into this class
// while a course step runs: a course is stepped at most once on the call stack (a nested request
// for it returns at once), steps nest at most kMaxNestedSteps deep (a deeper dependence counts as
// one being stepped further up: its dependant ends with "Dependence Prepare Error"), a course
// whose status was dropped or replaced while it waited for a supplier ends with "Conflicted
// Loading Progress", and the loading budget does nothing inside a step. The step and the supplier
// run on owning references of the status, the course and the record; loops walk copies.
//
// All tables are static and shared by every BundleMaintain; resetStaticState() puts them back to
// the process-start state (for tests). Time is the engine's unscaled clock and frame time. Main
// thread only.

#include "assets/retained_assets.h"
#include "util/referable.h"
#include "util/result_reference.h"
#include "util/sorted_multimap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleRequest;
class Type;
} // namespace engine

class BundleMaintain {
public:
    class BundleStorage;
    class LoadingStatus;
    class LoadCourse;

    // The supplier pair. Both run synchronously on the main thread inside a course step.
    struct BundleMethod {
        // The bundle's complete bytes, or nothing when they cannot be had.
        using Loader = std::function<std::optional<std::vector<uint8_t>>(const std::string& identify)>;
        // The identifies the bundle depends on (empty for none), or nothing when unknown.
        using Dependence = std::function<std::optional<std::vector<std::string>>(const std::string& identify)>;
        Loader loader;
        Dependence dependence;
    };

    // The per-frame budget state.
    struct UpdateStatStatus {
        float leftReferProgress = 0.0f;
        float forceLoadCounter = 0.0f;
        int32_t readBytes = 0;
        int32_t loadTickOffset = 0;
        static constexpr int32_t readFrameLimit = 1048576;
        int32_t unloadAssetWeight = 0;
    };

    // A caller's view on a load's error cell: done once it holds a text, successful when that
    // text is empty. Valid after the status has gone.
    class BundleLoadResult : public ResultRefenceGeneric<std::optional<std::string>> {
    public:
        using ResultRefenceGeneric::ResultRefenceGeneric;
        bool isDone() const { return result().has_value(); }
        bool isSuccess() const { return result().has_value() && result()->empty(); }
    };
    // The course's view on its deadline cell (seconds on the unscaled clock; 0: synchronous).
    class BundleTimeLimit : public ResultRefenceGeneric<float> {
    public:
        using ResultRefenceGeneric::ResultRefenceGeneric;
    };
    using ErrorCell = ResultRefenceGeneric<std::optional<std::string>>::ValueSource;
    using DeadlineCell = ResultRefenceGeneric<float>::ValueSource;

    // A timed retain of a record.
    using Retained = SystemUtility::Referable<RetainedAssets::BundleSource*>::Retained;

    // Constants.
    static constexpr float kTouchSeconds = 15.0f;
    static constexpr float kRequestProgress = 0.9604f;
    static constexpr int kUnloadLimitPerFrame = 3;
    static constexpr int kMaxNestedSteps = 64;

    // Records.
    static std::shared_ptr<BundleStorage> findLoadedByIdentify(std::string_view identify);
    static std::shared_ptr<engine::AssetBundle> findByIdentify(std::string_view identify);
    // The loaded record; else the destination record of the identify's load status (running or
    // ended); else null.
    static std::shared_ptr<BundleStorage> findIntentedByIdentify(std::string_view identify);
    static bool forceRetain(std::string_view identify, bool retainOrDiscard);
    static bool touchIdentify(std::string_view identify, float timeLimit);
    static bool touchBundleStorage(const std::shared_ptr<BundleStorage>& bundleStorage, float timeLimit);
    // Touches the record for 15 seconds and returns its asset fetcher for the entry.
    static std::unique_ptr<ExtendedComponentSettings::AssetFetcher> fetcherByIdentify(std::string_view identify,
        std::string_view assetPath, const engine::Type& type);

    // Unloading.
    static bool unloadUnreferedBundle(std::string_view identify, bool recursion);
    static bool unloadAllUnreferedBundles(const std::set<std::string, std::less<>>& reserveSet);
    static bool unloadAllBundles();

    // Counts.
    static bool hasAnyLoadingCourses(std::string_view identify);
    static bool hasAnyLoadingCourses();
    static int32_t caculateLoadingCount();
    static int32_t caculateDiscardingRequestCount();
    static int32_t caculateDiscardingBundleCount();
    static int32_t caculateLoadedCount();
    static int32_t caculateReferCheckingCount();
    static int32_t caculateTimedRetainCount();

    // Given-up engine objects.
    static void discardPendingRequest(const std::string& identify, std::shared_ptr<engine::AssetBundleCreateRequest> loadingRequest);
    static void discardLoadedBundle(const std::string& identify, std::shared_ptr<engine::AssetBundle> loadedBundle);
    // Takes the oldest given-up bundle of the identify into result. True when one was taken or
    // nothing of the identify is given up any more; false while a given-up request still runs.
    static bool waitForDiscardingBundles(const std::string& identify, std::shared_ptr<engine::AssetBundle>& result);

    // The per-frame tick: timed retains, refer checks in budget, the loading budget, the discard
    // sweep of at most 3 identifies, the pressure drain.
    static void tickAllUpdating();
    static void tickTimedRetain();
    static void releaseAllTimedRetains();
    static void tickReferChecking();
    static void dealAllReferChecking();
    static void tickAllDiscarded(int unloadLimit);
    // Fails with "Bundle Already Running" when loaded, given-up or loading state is left over.
    static void checkForInitial();

    // Loads.
    static std::shared_ptr<engine::AssetBundle> directLoadBundle(const std::string& identify, const BundleMethod& loader);
    // Deadline max(now + limitSec, 1); a NaN limit counts as 0.
    static BundleLoadResult coroutineLoadBundle(const std::string& identify, const BundleMethod& loader, float limitSec);
    static BundleLoadResult updateLoadCourseForDeadline(const std::string& identify, const BundleMethod& loader, float expectDeadline);
    static bool checkLoadStatus(std::string_view identify, std::shared_ptr<LoadingStatus>& inprogress);
    static bool getCoroutineLoadStatus(std::string_view identify, std::shared_ptr<engine::AssetBundle>& assetBoundle,
        std::optional<std::string>& loadResult);
    static bool lastLoadingError(std::string_view identify, std::optional<std::string>& errorDesc);
    static bool isStillLoading(std::string_view identify, float& deadline);
    static bool resetDeadline(std::string_view identify, float deadline);
    // One step of the identify's course; the course while it still runs, else null.
    static std::shared_ptr<LoadCourse> tickLoading(const std::string& identify);
    static int32_t tickLoadings(const std::vector<std::string>& identifies);
    static void tickAllLoading();
    // Appends the identify's unvisited dependences to orders, dependences first.
    static void fillDependeces(const std::string& identify, std::vector<std::string>& orders, std::set<std::string, std::less<>>& excepts);
    static void addLoadingCourse(const std::string& identify, std::shared_ptr<LoadingStatus> loadingStatus);
    static void removeLoadingCourse(const std::string& identify);
    static bool registerBundle(const std::shared_ptr<BundleStorage>& bundleStorage);

    static const UpdateStatStatus& updateStatus();
    static UpdateStatStatus& mutableUpdateStatus();
    static const std::vector<std::string>& referChecking();
    // The tables as at process start (given-up engine objects are dropped, not unloaded).
    static void resetStaticState();

private:
    struct State;
    static State& state();
    static State*& stateSlot();
    static void unloadBundle(const std::shared_ptr<engine::AssetBundle>& bundle);
    static void sweepDiscardedRequests(const std::string& identify);
    static void processReferChecks(size_t count);
    static void unloadUnreferedOne(const std::string& identify, bool recursion, bool& removed);
    static std::shared_ptr<LoadingStatus> findStatus(std::string_view identify);
    static bool hasRunningCourse(const std::shared_ptr<LoadingStatus>& status);
    static void removeLoadingCourseOf(const std::string& identify, const std::shared_ptr<LoadingStatus>& status);
    static double now();
};

// The record of one bundle.
class BundleMaintain::BundleStorage final : public RetainedAssets::BundleSource {
public:
    // Sets the record's bundle and progress; false when refused.
    using ProgressUpdator = std::function<bool(std::shared_ptr<engine::AssetBundle> assetBundle, float currentProgress)>;

    // A new record and its progress updater (bound weakly).
    static std::shared_ptr<BundleStorage> create(std::string identify, ProgressUpdator& updator);
    explicit BundleStorage(std::string identify) : m_identify(std::move(identify)) {}

    const std::string& identify() const { return m_identify; }
    std::shared_ptr<engine::AssetBundle> bundle() const override { return m_bundle; }
    float progress() const override { return m_progress; }
    bool isIdentify(std::string_view identify) const override { return identify == m_identify; }

    // On: takes the explicit retain when not held; off: gives it back when held.
    void retainMyself(bool retainOrNot);
    bool isRetainedByMyself() const { return m_myself; }
    // False when this record already has a bundle, the source has none, has the same identify or
    // is listed; else counts on the source.
    bool AddDependence(const std::shared_ptr<BundleStorage>& source);
    const std::map<std::string, Retained, std::less<>>& dependences() const { return depends; }
    // Refused when the progress is below 0 or at least 1, or a bundle is set.
    bool updateProgress(std::shared_ptr<engine::AssetBundle> assetBundle, float currentProgress);
    // Gives the record up: its bundle to the given-up bundles, progress 0, the explicit retain
    // and the dependences released. Returns the identifies it depended on.
    std::vector<std::string> Destroy();

protected:
    void onRetained() override {}
    void onDiscarded() override;

private:
    std::string m_identify;
    float m_progress = 0.0f;
    std::map<std::string, Retained, std::less<>> depends;
    // The explicit retain: one count on this record's own counter.
    bool m_myself = false;
};

// One load per identify: its destination record, course, engine objects in flight and cells.
class BundleMaintain::LoadingStatus : public std::enable_shared_from_this<BundleMaintain::LoadingStatus> {
public:
    explicit LoadingStatus(std::string identify);
    ~LoadingStatus();
    LoadingStatus(const LoadingStatus&) = delete;
    LoadingStatus& operator=(const LoadingStatus&) = delete;

    const std::string& identify() const { return m_identify; }
    // Only when the destination record exists and has no bundle.
    bool createCourse(const BundleMethod& loader, float expectDeadline);
    BundleLoadResult createResult() const { return BundleLoadResult(errorSource); }
    const std::optional<std::string>& errorContent() const { return errorSource->content(); }
    // A non-empty text first turns the record's progress to -1.
    void setErrorContent(std::string error);
    void discardPending(const std::string& identify);
    bool completeRegister(const std::string& identify);

    std::shared_ptr<BundleStorage> destineStorage;
    BundleStorage::ProgressUpdator destineUpdator;
    std::shared_ptr<LoadCourse> activeProgress;
    std::shared_ptr<engine::AssetBundleCreateRequest> incompeletedRequest;
    std::shared_ptr<engine::AssetBundle> incompeletedBundle;
    std::shared_ptr<DeadlineCell> deadline;
    std::optional<std::vector<std::string>> dependings;
    std::shared_ptr<ErrorCell> errorSource;

private:
    std::string m_identify;
};

// The course of one load, an explicit state machine. step() runs until the course waits (true:
// more steps) or ends (false, with or without an error on its status).
class BundleMaintain::LoadCourse {
public:
    enum class Position {
        Beginning,       // status check, then once: wait while D is more than 2 s ahead
        Dependences,     // the list, then a request per missing dependence
        Reuse,           // wait while a given-up request of the identify runs
        Bytes,           // once: wait after 1 MiB read this frame; then read
        AsyncCreation,   // start the creation and wait for it
        DependencesSettle,
        Bundle,          // take the created, a given-up or a synchronously made bundle
        Link,
        Entries,         // load all entries and wait for them
        Register,
        Ended,
    };

    LoadCourse(std::string identify, BundleMethod method, BundleTimeLimit deadline, std::weak_ptr<LoadingStatus> status);

    bool step();
    Position position() const { return m_position; }
    const std::string& identify() const { return m_identify; }

private:
    // D, read at every test.
    double deadline() const { return m_deadline.result(); }
    bool beforeDeadline() const;
    // The owning status is still listed and still runs this course.
    bool isCurrent(const std::shared_ptr<LoadingStatus>& status) const;
    bool fail(LoadingStatus& status, std::string error);
    bool stepOnce(const std::shared_ptr<LoadingStatus>& status, bool& waits);

    std::string m_identify;
    BundleMethod m_method;
    BundleTimeLimit m_deadline;
    std::weak_ptr<LoadingStatus> m_status;
    Position m_position = Position::Beginning;
    // Position fields.
    bool m_waitedOnce = false;
    std::optional<std::vector<std::string>> m_dependences;
    size_t m_dependenceIndex = 0;
    std::optional<std::vector<uint8_t>> m_bytes;
    std::string m_note;
    std::shared_ptr<engine::AssetBundleRequest> m_entries;
};
