/*
 * Drives the bundle loader through whole loads against scripted suppliers and checks results,
 * error texts, call counts and table sizes. Requests for one identify share a course, which asks
 * for the dependence list, then for the bytes, creates the bundle and needs its dependences ready
 * before it succeeds. frame() moves the clock and steps courses within a frame's budget, while a
 * direct load runs a course to its end in one call. The loader's tables are static, so tests that
 * loop over rows reset them before each row.
 */
#include "assets/bundle_maintain.h"

#include "bundle_fixture.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using bundle_fixture::errorOf;
using bundle_fixture::frame;

namespace {

using BundleLoadingCourse = bundle_fixture::BundleTest;

// The coroutine load starts the course and the direct load ends it within a single call. The first
// result object sees that outcome too, and the bytes already read are not asked for again.
TEST_F(BundleLoadingCourse, ACourseSpreadsOverFramesAndALaterDirectLoadFinishesIt) {
    suppliers.add("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    EXPECT_FALSE(result.isDone());
    float deadline = 0.0f;
    EXPECT_TRUE(BundleMaintain::isStillLoading("a", deadline));
    // The clock starts at 0 in each test, so a limit of 120 s gives a deadline of 120.
    EXPECT_FLOAT_EQ(deadline, 120.0f);
    // The first step waits once: the deadline is more than 2 seconds ahead.
    frame();
    EXPECT_EQ(suppliers.dependenceCalls["a"], 0);
    frame();
    EXPECT_EQ(suppliers.byteCalls["a"], 1);
    EXPECT_FLOAT_EQ(BundleMaintain::findIntentedByIdentify("a")->progress(), 0.9604f) << "a request pending";
    EXPECT_FALSE(result.isDone());

    auto bundle = BundleMaintain::directLoadBundle("a", suppliers.method());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(result.isDone());
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
    EXPECT_EQ(suppliers.byteCalls["a"], 1);
    // A loaded identify no longer counts as loading, and the out value is set to 0 instead of
    // being left at 120.
    EXPECT_FALSE(BundleMaintain::isStillLoading("a", deadline));
    EXPECT_EQ(deadline, 0.0f);
}

TEST_F(BundleLoadingCourse, ACourseRunsToItsEndOverFramesWithinItsDeadline) {
    suppliers.add("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    int frames = 0;
    // The cap turns a stalled course into a failed check instead of an endless loop. Twenty frames
    // of 0.1 s cover 2 s, far from the deadline, so nothing forces the course to finish.
    while (!result.isDone() && frames < 20) {
        frame();
        ++frames;
    }
    EXPECT_TRUE(result.isSuccess());
    EXPECT_GT(frames, 3);
    EXPECT_NE(BundleMaintain::findByIdentify("a"), nullptr);
    EXPECT_EQ(BundleMaintain::updateStatus().forceLoadCounter, 0.0f); // no synchronous creation
}

TEST_F(BundleLoadingCourse, RequestsOfOneIdentifyShareACourseWithTheEarliestDeadline) {
    suppliers.add("a");
    auto first = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    auto second = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 60.0f);
    // A later request with a longer limit must not push the deadline back: of 120, 60 and 90 the
    // 60 stays.
    auto third = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 90.0f);
    float deadline = 0.0f;
    BundleMaintain::isStillLoading("a", deadline);
    EXPECT_FLOAT_EQ(deadline, 60.0f);
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 1);
    // A NaN limit counts as 0: the deadline becomes 1 second, due once the clock passes it.
    BundleMaintain::coroutineLoadBundle("a", suppliers.method(), std::numeric_limits<float>::quiet_NaN());
    BundleMaintain::isStillLoading("a", deadline);
    EXPECT_FLOAT_EQ(deadline, 1.0f);
    // The clock reaches 1.5 s and passes the deadline of 1, so this one tick finishes the course,
    // and the results of all the earlier requests succeed with it.
    frame(1.5f);
    EXPECT_TRUE(first.isSuccess());
    EXPECT_TRUE(second.isSuccess());
    EXPECT_TRUE(third.isSuccess());
    // With the course gone there is no deadline left to move, which the call reports as false.
    EXPECT_TRUE(BundleMaintain::resetDeadline("a", 5.0f) == false);
}

TEST_F(BundleLoadingCourse, AFailedDirectLoadKeepsItsErrorUntilTheNextTick) {
    // The empty list answers the dependence question, so the course gets past it and ends at the
    // missing bytes.
    suppliers.dependences["a"] = {};
    auto result = BundleMaintain::updateLoadCourseForDeadline("a", suppliers.method(), 0.0f);
    EXPECT_TRUE(result.isDone());
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(errorOf("a"), "Fetch Bundle File Content Failed");
    EXPECT_FLOAT_EQ(BundleMaintain::findIntentedByIdentify("a")->progress(), -1.0f);
    std::shared_ptr<engine::AssetBundle> bundle;
    std::optional<std::string> loadResult;
    // The call returns false for the failed load and hands out the error text through its last
    // argument.
    EXPECT_FALSE(BundleMaintain::getCoroutineLoadStatus("a", bundle, loadResult));
    EXPECT_EQ(loadResult, std::optional<std::string>("Fetch Bundle File Content Failed"));
    frame();
    EXPECT_EQ(errorOf("a"), "<none>");
    // The tick has removed the status from the tables, yet the result object keeps the text for
    // whoever holds it.
    EXPECT_EQ(result.result(), std::optional<std::string>("Fetch Bundle File Content Failed"));

    // Stepped by the frame budget, the failed status leaves in the same tick.
    auto stepwise = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 0.5f);
    frame(1.0f);
    EXPECT_EQ(stepwise.result(), std::optional<std::string>("Fetch Bundle File Content Failed"));
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
}

// The error texts of a course, one row each.
struct ErrorRow {
    const char* name;
    // Prepares the suppliers so that the course gets just as far as the step that has to fail.
    std::function<void(bundle_fixture::Suppliers&)> arrange;
    // Set on the engine's requests as a whole and not on one load, so it has to be cleared after
    // the row.
    engine::RequestFault fault;
    bool stepwise; // a course of 120 s stepped by frames, else a direct load
    std::string expected;
};

TEST_F(BundleLoadingCourse, ErrorTextsLetterForLetter) {
    // With just the first magic byte changed both suppliers still answer, and the load fails when
    // the bundle is created. The way of creation picks the text: a direct load, an asynchronous
    // request, or the synchronous attempt made when a request is still running at the deadline.
    const std::vector<uint8_t> bad = engine::BundleMutator(bundle_fixture::textureBundle()).withMagicByte(0, 'X');
    const std::vector<ErrorRow> rows = {
        {"no dependence list", [](auto& s) { s.bytes["a"] = bundle_fixture::textureBundle(); }, engine::RequestFault::None,
            false, "Fetch Bundle Dependence Config Failed"},
        {"no bytes", [](auto& s) { s.dependences["a"] = {}; }, engine::RequestFault::None, false,
            "Fetch Bundle File Content Failed"},
        {"bad bytes, synchronous", [&](auto& s) { s.add("a", {}, bad); }, engine::RequestFault::None, false,
            "Bundle Synchronized Load Error"},
        {"bad bytes, asynchronous", [&](auto& s) { s.add("a", {}, bad); }, engine::RequestFault::None, true,
            "Bundle Data Async Load Error"},
        {"async still running at the deadline, bad bytes", [&](auto& s) { s.add("a", {}, bad); },
            engine::RequestFault::NeverFinish, true, "Bundle Async Time Out And Synchronized Load Error"},
        {"no request", [](auto& s) { s.add("a"); }, engine::RequestFault::NoRequest, true, "Bundle Data Request Error"},
    };
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.name);
        BundleMaintain::resetStaticState();
        bundle_fixture::Suppliers rowSuppliers;
        row.arrange(rowSuppliers);
        engine::AsyncOperation::setFault(row.fault);
        std::optional<std::string> outcome;
        if (row.stepwise) {
            // The limit is 3 s and 40 frames of 0.1 s reach 4 s, so a request that never finishes
            // does meet its deadline inside the loop.
            auto result = BundleMaintain::coroutineLoadBundle("a", rowSuppliers.method(), 3.0f);
            for (int i = 0; i < 40 && !result.isDone(); ++i)
                frame(0.1f);
            outcome = result.result();
        } else {
            outcome = BundleMaintain::updateLoadCourseForDeadline("a", rowSuppliers.method(), 0.0f).result();
        }
        engine::AsyncOperation::setFault(engine::RequestFault::None);
        EXPECT_EQ(outcome, std::optional<std::string>(row.expected));
        EXPECT_EQ(BundleMaintain::findByIdentify("a"), nullptr);
    }
}

TEST_F(BundleLoadingCourse, AnEngineThatThrowsAtTheStartGivesItsKindAndMessage) {
    suppliers.add("a");
    engine::AsyncOperation::setFault(engine::RequestFault::ThrowOnStart);
    // The deadline is less than 2 s ahead, so the first step does not wait, and five frames of 0.1
    // s end well before it. The error therefore comes from the asynchronous start, whose exception
    // the course turns into a text.
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 1.5f);
    for (int i = 0; i < 5 && !result.isDone(); ++i)
        frame(0.1f);
    ASSERT_TRUE(result.isDone());
    const std::string error = *result.result();
    // Searching backwards from position 0 tests for a prefix; the message after the kind is left
    // open.
    EXPECT_EQ(error.rfind("(engine::RequestStartError)", 0), 0u) << error;
}

TEST_F(BundleLoadingCourse, AGivenUpBundleIsReusedWithoutReadingBytes) {
    suppliers.add("a");
    auto first = BundleMaintain::directLoadBundle("a", suppliers.method());
    // A fresh bundle is held by a timed retain. Without it the bundle has no references, and the
    // check then moves it to the discarding ones, where the engine bundle is still loaded.
    BundleMaintain::releaseAllTimedRetains();
    BundleMaintain::dealAllReferChecking();
    ASSERT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 1);
    auto again = BundleMaintain::directLoadBundle("a", suppliers.method());
    // The same object comes back from the discarding ones, which are empty afterwards, so the
    // supplier has nothing to read.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isLoaded());
    EXPECT_EQ(suppliers.byteCalls["a"], 1);
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 0);
}

TEST_F(BundleLoadingCourse, AGivenUpRequestIsWaitedForAndReused) {
    suppliers.add("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    frame();
    frame(); // the creation request is pending now
    // A running engine request is not dropped with the tables. It moves to the discarding requests
    // and still counts as a loading course of "a".
    EXPECT_TRUE(BundleMaintain::unloadAllBundles());
    EXPECT_EQ(BundleMaintain::caculateDiscardingRequestCount(), 1);
    EXPECT_TRUE(BundleMaintain::hasAnyLoadingCourses("a"));
    // The new load waits for that request and takes over its bundle, so the byte count stays at 1
    // although the course that read the bytes is gone.
    auto again = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    for (int i = 0; i < 20 && !again.isDone(); ++i)
        frame();
    EXPECT_TRUE(again.isSuccess());
    EXPECT_EQ(suppliers.byteCalls["a"], 1);
    EXPECT_EQ(BundleMaintain::caculateDiscardingRequestCount(), 0);
}

TEST_F(BundleLoadingCourse, FivePendingLoadsAFrameStepsFourAndTheStartRotatesByThree) {
    for (const char* identify : {"a", "b", "c", "d", "e"}) {
        suppliers.add(identify);
        BundleMaintain::coroutineLoadBundle(identify, suppliers.method(), 1.0f);
    }
    // Deadline 1 s, under 2 s ahead: the first step asks for the dependences.
    frame(0.01f);
    int asked = 0;
    for (const char* identify : {"a", "b", "c", "d", "e"})
        asked += suppliers.dependenceCalls[identify];
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(suppliers.dependenceCalls["e"], 0);
    // This frame began at "a" and left out "e". With the offset at 3 the next one begins at "d"
    // and comes to "e" second, so the last load is not kept waiting behind the first four.
    EXPECT_EQ(BundleMaintain::updateStatus().loadTickOffset, 3);
}

// Dependence graphs.

TEST_F(BundleLoadingCourse, CyclesEndWithDependencePrepareError) {
    struct Graph {
        const char* name;
        // Each identify with the identifies it depends on.
        std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
    };
    // In the 2-cycle "a" needs "b" ready and "b" needs "a" ready, so neither can come first. The
    // direct load has to end with an error instead of nesting without end.
    const std::vector<Graph> graphs = {
        {"self", {{"a", {"a"}}}},
        {"2-cycle", {{"a", {"b"}}, {"b", {"a"}}}},
        {"3-cycle", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}},
    };
    for (const Graph& graph : graphs) {
        SCOPED_TRACE(graph.name);
        BundleMaintain::resetStaticState();
        bundle_fixture::Suppliers graphSuppliers;
        for (const auto& [identify, dependsOn] : graph.bundles)
            graphSuppliers.add(identify, dependsOn);
        EXPECT_EQ(BundleMaintain::directLoadBundle("a", graphSuppliers.method()), nullptr);
        // Just the start is compared, because the nested part of the text varies with the length
        // of the cycle.
        EXPECT_EQ(errorOf("a").rfind("Dependence Prepare Error(\"", 0), 0u) << errorOf("a");
        EXPECT_EQ(BundleMaintain::caculateLoadedCount(), 0);
        // The ended statuses leave over the next frames, as fast as the load pressure allows.
        for (int i = 0; i < 5; ++i)
            frame(1.0f);
        EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
    }
}

TEST_F(BundleLoadingCourse, AFailingDependenceNamesItselfAndItsError) {
    suppliers.add("a", {"d"});
    suppliers.dependences["d"] = {};
    EXPECT_EQ(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
    // The text names the failed dependence in quotes and puts that one's own error in brackets, so
    // a deeper failure can be followed down the chain.
    EXPECT_EQ(errorOf("a"), "Dependence Prepare Error(\"d\"[Fetch Bundle File Content Failed])");
    EXPECT_EQ(errorOf("d"), "Fetch Bundle File Content Failed");
    // The bundle's own bytes and record are given up.
    EXPECT_FLOAT_EQ(BundleMaintain::findIntentedByIdentify("a")->progress(), -1.0f);
    // The one discarded bundle is that of "a"; "d" never had bytes to create one from.
    EXPECT_EQ(BundleMaintain::caculateDiscardingBundleCount(), 1);
}

TEST_F(BundleLoadingCourse, DependencesLinkAndCountOnTheirRecords) {
    suppliers.add("d1");
    suppliers.add("d2", {"d1"});
    // "d1" is needed directly and through "d2". It has to be read once and linked by both users,
    // so that it stays loaded while either of them needs it.
    suppliers.add("a", {"d2", "d1"});
    ASSERT_NE(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
    auto a = BundleMaintain::findLoadedByIdentify("a");
    EXPECT_EQ(a->dependences().size(), 2u);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("d1")->referenceCount(), 3); // timed, d2, a
    EXPECT_EQ(suppliers.byteCalls["d1"], 1);
}

TEST_F(BundleLoadingCourse, ALongSynchronousChainEndsWithTheDefinedError) {
    // A direct load steps a dependence inside the step of its user, so without a limit this chain
    // would nest 10000 calls deep on the stack.
    constexpr int kChain = 10000;
    // Each bundle depends on the next and the last on nothing. There is no cycle and no missing
    // answer, so depth alone can make the load fail.
    for (int i = 0; i < kChain; ++i)
        suppliers.add("c" + std::to_string(i), i + 1 < kChain ? std::vector<std::string>{"c" + std::to_string(i + 1)} : std::vector<std::string>{});
    EXPECT_EQ(BundleMaintain::directLoadBundle("c0", suppliers.method()), nullptr);
    const std::string error = errorOf("c0");
    EXPECT_EQ(error.rfind("Dependence Prepare Error(\"c1\"[Dependence Prepare Error(\"c2\"", 0), 0u);
    // The course that would have been stepped 65 levels deep is left for the frame budget.
    const std::string deepest = "c" + std::to_string(BundleMaintain::kMaxNestedSteps - 1);
    // "c0" is the first level, so the last course stepped has the number kMaxNestedSteps - 1. Its
    // dependence was never stepped and has no error of its own, hence the empty brackets here and
    // the zero calls below.
    EXPECT_EQ(errorOf(deepest), "Dependence Prepare Error(\"c" + std::to_string(BundleMaintain::kMaxNestedSteps) + "\"[])");
    EXPECT_EQ(suppliers.dependenceCalls["c" + std::to_string(BundleMaintain::kMaxNestedSteps)], 0);

    // A chain within the limit loads as a whole.
    bundle_fixture::Suppliers shortChain;
    for (int i = 0; i < 32; ++i)
        shortChain.add("s" + std::to_string(i), i + 1 < 32 ? std::vector<std::string>{"s" + std::to_string(i + 1)} : std::vector<std::string>{});
    EXPECT_NE(BundleMaintain::directLoadBundle("s0", shortChain.method()), nullptr);
    EXPECT_NE(BundleMaintain::findByIdentify("s31"), nullptr);
}

TEST_F(BundleLoadingCourse, AFanOutOfAThousandDependencesCompletesOverFrames) {
    std::vector<std::string> dependences;
    for (int i = 0; i < 1000; ++i) {
        dependences.push_back("d" + std::to_string(i));
        // 16 * 16 * 4 = 1024 bytes of pixels each, about 1 MiB for all thousand.
        suppliers.add(dependences.back(), {}, bundle_fixture::textureBundle("tex", 16));
    }
    suppliers.add("root", dependences);
    auto result = BundleMaintain::coroutineLoadBundle("root", suppliers.method(), 600.0f);
    int frames = 0;
    int32_t mostRead = 0;
    // 5000 frames of 0.02 s add up to 100 s, so the 600 s deadline cannot help: the course has to
    // finish within the frame budgets.
    while (!result.isDone() && frames < 5000) {
        frame(0.02f);
        // Sampled after each frame, because the count covers one frame's reads. A read may start
        // just below the limit and end above it, so the check below leaves a margin.
        mostRead = std::max(mostRead, BundleMaintain::updateStatus().readBytes);
        ++frames;
    }
    EXPECT_TRUE(result.isSuccess()) << result.result().value_or("<running>");
    // About four course steps a frame, and the whole chain when the root's turn comes.
    EXPECT_GT(frames, 100);
    EXPECT_LT(frames, 3000);
    std::printf("fan-out of 1000 loaded in %d frames\n", frames);
    EXPECT_EQ(BundleMaintain::caculateLoadedCount(), 1001);
    EXPECT_EQ(BundleMaintain::findLoadedByIdentify("root")->dependences().size(), 1000u);
    // Courses that still need bytes wait once a frame has read about 1 MiB.
    EXPECT_LT(mostRead, 3 * BundleMaintain::UpdateStatStatus::readFrameLimit);
    EXPECT_LT(engine::Time::unscaledTime(), 600.0);
}

// Re-entrancy: an action of the supplier while it answers for "a", with the outcome of the inner
// and the outer call.
struct ReentryRow {
    const char* name;
    bool duringBytes; // else while the dependence list is asked
    // Runs inside the supplier call for "a", while the course of "a" is in the middle of a step.
    std::function<bool(bundle_fixture::Suppliers&)> inner;
    bool innerResult;
    bool outerLoads;
    std::string outerError; // when it does not load
    // Counted once the outer call has returned, with "b" included where the action loaded it.
    int loadedAfter;
};

TEST_F(BundleLoadingCourse, ReentrantSuppliersHaveDefinedOutcomes) {
    // While its supplier answers, "a" is not a loaded bundle yet, so the narrower unloads pass it
    // by. A second load of "a" gets null because its course is already being stepped, and the
    // outer one goes on. Dropping everything removes the course itself, which the outer step finds
    // out when the supplier returns. Loading "b" does not disturb "a", which makes 2 loaded.
    const std::vector<ReentryRow> rows = {
        {"unload that bundle", true, [](auto&) { return BundleMaintain::unloadUnreferedBundle("a", true); }, false, true, "", 1},
        {"unload all unreferenced", true, [](auto&) { return BundleMaintain::unloadAllUnreferedBundles({}); }, true, true, "", 1},
        {"drop everything", true, [](auto&) { return BundleMaintain::unloadAllBundles(); }, true, false,
            "Conflicted Loading Progress", 0},
        {"drop everything, dependence list", false, [](auto&) { return BundleMaintain::unloadAllBundles(); }, true, false,
            "Conflicted Loading Progress", 0},
        {"load the same identify", true, [](auto& s) { return BundleMaintain::directLoadBundle("a", s.method()) != nullptr; },
            false, true, "", 1},
        {"load the same identify, dependence list", false,
            [](auto& s) { return BundleMaintain::directLoadBundle("a", s.method()) != nullptr; }, false, true, "", 1},
        {"load another identify", true, [](auto& s) { return BundleMaintain::directLoadBundle("b", s.method()) != nullptr; },
            true, true, "", 2},
        {"run the maintenance tick", true, [](auto&) {
             BundleMaintain::tickAllUpdating();
             return true;
         }, true, true, "", 1},
    };
    for (const ReentryRow& row : rows) {
        SCOPED_TRACE(row.name);
        BundleMaintain::resetStaticState();
        bundle_fixture::Suppliers s;
        s.add("a");
        s.add("b");
        std::optional<bool> inner;
        auto& actions = row.duringBytes ? s.duringBytes : s.duringDependences;
        // The fixture erases an action before running it, so an inner load of "a" cannot start it
        // a second time.
        actions["a"] = [&] { inner = row.inner(s); };
        auto outer = BundleMaintain::updateLoadCourseForDeadline("a", s.method(), 0.0f);
        // The value is read right below, so an action that did not run ends the test here.
        ASSERT_TRUE(inner.has_value());
        EXPECT_EQ(*inner, row.innerResult);
        EXPECT_EQ(BundleMaintain::findByIdentify("a") != nullptr, row.outerLoads);
        EXPECT_EQ(outer.result(), std::optional<std::string>(row.outerError));
        EXPECT_EQ(BundleMaintain::caculateLoadedCount(), row.loadedAfter);
        // The tables stay consistent: the next ticks clear every ended load.
        frame();
        // 20 s outlast the timed retain of a loaded bundle, so the unload below finds it without
        // references.
        frame(20.0f);
        BundleMaintain::unloadAllUnreferedBundles({});
        EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
        EXPECT_EQ(BundleMaintain::caculateLoadedCount(), 0);
        BundleMaintain::unloadAllBundles();
    }
}

TEST_F(BundleLoadingCourse, ARetainedDestinationThatFailsIsFreedWhenDropped) {
    suppliers.dependences["a"] = {};
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    EXPECT_TRUE(BundleMaintain::forceRetain("a", true));
    // A weak pointer watches the record without holding it. The retain was taken while "a" was
    // loading and must not keep the record alive once the load has failed and its status has left.
    std::weak_ptr<BundleMaintain::BundleStorage> record = BundleMaintain::findIntentedByIdentify("a");
    for (int i = 0; i < 5 && !result.isDone(); ++i)
        frame();
    EXPECT_EQ(result.result(), std::optional<std::string>("Fetch Bundle File Content Failed"));
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 0);
    EXPECT_TRUE(record.expired());
}

TEST_F(BundleLoadingCourse, ARetainWhileLoadingHoldsTheLoadedBundle) {
    suppliers.add("a");
    auto result = BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    // Set on the record of a running load, the retain has to carry over to the bundle once that is
    // loaded.
    BundleMaintain::forceRetain("a", true);
    for (int i = 0; i < 20 && !result.isDone(); ++i)
        frame();
    ASSERT_TRUE(result.isSuccess());
    // After 20 s the timed retain no longer counts, so the check below would give the bundle up if
    // the forced retain did not hold it.
    frame(20.0f);
    BundleMaintain::dealAllReferChecking();
    EXPECT_NE(BundleMaintain::findByIdentify("a"), nullptr);
}

TEST_F(BundleLoadingCourse, ChainOrderPutsDependencesFirstOncePerFrame) {
    suppliers.add("d");
    suppliers.add("m", {"d"});
    suppliers.add("a", {"m", "d"});
    BundleMaintain::coroutineLoadBundle("a", suppliers.method(), 120.0f);
    std::shared_ptr<BundleMaintain::LoadingStatus> m;
    // The status of "m" exists once "a" has its list, and dependings is set once the list of "m"
    // is known too. The order below needs both, so frames run until then.
    for (int i = 0; i < 10 && !(BundleMaintain::checkLoadStatus("m", m) && m->dependings); ++i)
        frame();
    ASSERT_TRUE(m && m->dependings);
    std::vector<std::string> orders;
    std::set<std::string, std::less<>> visited;
    BundleMaintain::fillDependeces("a", orders, visited);
    // "a" lists "m" before "d", but "m" itself needs "d", so "d" comes first, and once although
    // two bundles name it. "a" is marked as visited but not listed.
    EXPECT_EQ(orders, (std::vector<std::string>{"d", "m"}));
    EXPECT_TRUE(visited.contains("a"));
    std::vector<std::string> again;
    // The set of the first call is passed on, so "m" adds nothing. Chains that share the set do
    // not step a common bundle twice.
    BundleMaintain::fillDependeces("m", again, visited);
    EXPECT_TRUE(again.empty());
}

} // namespace

namespace {

TEST_F(BundleLoadingCourse, AFailingStepReachesTheCallerAndLeavesTheGuard) {
    suppliers.add("a");
    // An exception from a supplier passes through the step to the caller, unlike one from the
    // engine's request start, which becomes an error text.
    suppliers.duringDependences["a"] = [] { throw std::runtime_error("native module failed"); };
    EXPECT_THROW(BundleMaintain::directLoadBundle("a", suppliers.method()), std::runtime_error);
    // The course can be stepped again: it asks once more and loads.
    EXPECT_NE(BundleMaintain::directLoadBundle("a", suppliers.method()), nullptr);
    // The fixture counts a call before running its action, so the failed one is included: 1 + 1 =
    // 2.
    EXPECT_EQ(suppliers.dependenceCalls["a"], 2);
}

// The load pressure: from 1 a frame stops after a chain in which a course ended, from 2 a chain
// stops after each ended course, from 5 no course is stepped and the counter drains.
struct PressureRow {
    float counter;
    // How many of the three waiting loads end in a single loading tick at that counter.
    int endedInFrame;
};

TEST_F(BundleLoadingCourse, LoadPressureThrottlesTheFrameBudget) {
    const std::vector<PressureRow> rows = {{0.0f, 3}, {1.0f, 1}, {5.5f, 0}};
    for (const PressureRow& row : rows) {
        SCOPED_TRACE(row.counter);
        BundleMaintain::resetStaticState();
        // Three loads whose courses end with an error in their first step.
        bundle_fixture::Suppliers failing;
        // These suppliers have no answers at all, so a course ends at the missing dependence list.
        // The limit of 1 s is below the 2 s that would make the first step wait.
        for (const char* identify : {"a", "b", "c"})
            BundleMaintain::coroutineLoadBundle(identify, failing.method(), 1.0f);
        BundleMaintain::mutableUpdateStatus().forceLoadCounter = row.counter;
        engine::Engine::step(0.1f);
        // Just the loading part of the maintenance tick runs, so the statuses still present show
        // what this one frame ended.
        BundleMaintain::tickAllLoading();
        EXPECT_EQ(3 - BundleMaintain::caculateLoadingCount(), row.endedInFrame);
        // The counter drains from 5.5 to 5.35 in this frame of 0.1 s. That is still not below 5,
        // so the next frame would step no course either.
        if (row.counter >= 5.0f)
            EXPECT_FLOAT_EQ(BundleMaintain::updateStatus().forceLoadCounter, 5.5f - (0.1f + 0.05f));
    }

    // From 2 a chain stops after its first ended course: the dependences of "a" end one a frame.
    BundleMaintain::resetStaticState();
    bundle_fixture::Suppliers chain;
    chain.add("a", {"x", "y"});
    // "x" and "y" have dependence lists but no bytes, so each ends with an error when its course
    // gets to the reading.
    chain.dependences["x"] = {};
    chain.dependences["y"] = {};
    BundleMaintain::coroutineLoadBundle("a", chain.method(), 1.0f);
    engine::Engine::step(0.1f);
    BundleMaintain::tickAllLoading(); // a asks for x and y; their courses exist now
    ASSERT_EQ(BundleMaintain::caculateLoadingCount(), 3);
    BundleMaintain::mutableUpdateStatus().forceLoadCounter = 2.0f;
    std::vector<std::string> orders;
    std::set<std::string, std::less<>> visited;
    BundleMaintain::fillDependeces("a", orders, visited);
    // The fill leaves out the identify it was asked for, so "a" is added by hand, behind
    // everything it depends on.
    orders.push_back("a");
    EXPECT_EQ(orders, (std::vector<std::string>{"x", "y", "a"}));
    // "x" ends and the chain stops there. "y" and "a" are not reached, so 3 statuses become 2.
    EXPECT_EQ(BundleMaintain::tickLoadings(orders), 1);
    EXPECT_EQ(BundleMaintain::caculateLoadingCount(), 2);
}

TEST_F(BundleLoadingCourse, ReadingBudgetsOfAFrame) {
    // About 1.1 MiB each: after the first read, courses that still need bytes wait a frame.
    for (const char* identify : {"a", "b", "c"}) {
        // 530 * 530 * 4 = 1,123,600 bytes of pixels, just over the 1,048,576 of 1 MiB, so a single
        // read uses up what a frame may read.
        suppliers.add(identify, {}, bundle_fixture::textureBundle("tex", 530));
        BundleMaintain::coroutineLoadBundle(identify, suppliers.method(), 1.5f);
    }
    frame(0.01f);
    EXPECT_EQ(suppliers.byteCalls["a"] + suppliers.byteCalls["b"] + suppliers.byteCalls["c"], 1);
    // Asking for a dependence list reads no bytes, so all three courses get that far, and two of
    // them then wait with their read.
    EXPECT_EQ(suppliers.dependenceCalls["a"] + suppliers.dependenceCalls["b"] + suppliers.dependenceCalls["c"], 3);

    // Past 2 MiB read the frame's budget ends at once.
    BundleMaintain::resetStaticState();
    bundle_fixture::Suppliers big;
    for (const char* identify : {"a", "b"}) {
        // 730 * 730 * 4 = 2,131,600 bytes of pixels, above 0x1FFFFF = 2,097,151, so one read
        // passes the larger limit as well.
        big.add(identify, {}, bundle_fixture::textureBundle("tex", 730));
        BundleMaintain::coroutineLoadBundle(identify, big.method(), 1.5f);
    }
    frame(0.01f);
    EXPECT_GT(BundleMaintain::updateStatus().readBytes, 0x1FFFFF);
    // The second course is not stepped at all, not even for its dependence list, in contrast to
    // the smaller bundles above.
    EXPECT_EQ(big.dependenceCalls["a"] + big.dependenceCalls["b"], 1);
}

} // namespace
