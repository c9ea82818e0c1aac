/*
 * Checks the record of which call between host and module is running, and the tally of failures
 * kept beside it. ModuleCall and Running mark a Site for the length of a scope and bring the
 * previous mark back when they end, while the outermost call alone sets the start time. Events
 * passed to note are counted by kind, with the first detail kept. This state is process-wide, so
 * the fixture resets it before and after each test.
 */
#include "host/run_watch.h"

#include "platform/engine/log.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using RunWatch::Event;
using RunWatch::Site;

// The tests compare addresses, so these must be lasting objects. An empty second field leaves the
// name bare in the log; a filled one gives "NativeInterface.EventsInvoke.OnWidgetEvent".
constexpr Site kUpdate{"the module's update", {}, "UnityInterfaceInvokeOnce"};
constexpr Site kCallback{"callback", "EventsInvoke", "OnWidgetEvent"};
constexpr Site kEntry{"entry point", "GUIInvoke", "DebugLog"};

class RunWatchTest : public ::testing::Test {
protected:
    void SetUp() override { RunWatch::resetForTesting(); }
    void TearDown() override { RunWatch::resetForTesting(); }
};

TEST_F(RunWatchTest, NestedCallsMarkTheInnermostAndTimeTheOutermost) {
    EXPECT_EQ(RunWatch::running(), nullptr);
    EXPECT_EQ(RunWatch::outerCallStart(), 0);
    {
        const RunWatch::ModuleCall update(kUpdate);
        const auto start = RunWatch::outerCallStart();
        EXPECT_NE(start, 0);
        {
            // The module's update calls an entry point, which in turn calls back into the module.
            // The two marks end in reverse order, so the update's mark shows again after the
            // scope.
            const RunWatch::Running entry(kEntry);
            const RunWatch::ModuleCall callback(kCallback);
            EXPECT_EQ(RunWatch::running(), &kCallback);
            EXPECT_EQ(RunWatch::outerCall(), &kUpdate);
            EXPECT_EQ(RunWatch::outerCallStart(), start) << "a nested call does not restart the clock";
        }
        EXPECT_EQ(RunWatch::running(), &kUpdate);
    }
    EXPECT_EQ(RunWatch::running(), nullptr);
    EXPECT_EQ(RunWatch::outerCall(), nullptr);
    EXPECT_EQ(RunWatch::outerCallStart(), 0);
}

TEST_F(RunWatchTest, SlowCallsAreLoggedOncePerCall) {
    engine::LogCapture log;
    {
        const RunWatch::ModuleCall update(kUpdate);
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 0u) << "no limit, no log";
    // The 3 ms sleeps below are well over this 1 ms limit.
    RunWatch::setSlowCallLimit(std::chrono::milliseconds(1));
    // Both passes are slow, yet one warning is expected for this site. With the callback's warning
    // that makes two in all; the fast call adds none.
    for (int i = 0; i < 2; ++i) {
        const RunWatch::ModuleCall update(kUpdate);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    {
        const RunWatch::ModuleCall callback(kCallback);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    {
        const RunWatch::ModuleCall fast(kEntry);
    }
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "Slow call into the module: the module's update UnityInterfaceInvokeOnce ran"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "callback NativeInterface.EventsInvoke.OnWidgetEvent ran"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
}

TEST_F(RunWatchTest, EventsAreCountedAndTheFirstDetailKeptAsOneLine) {
    // The detail is cut at the line break, and the second note raises the count without replacing
    // it.
    RunWatch::note(Event::Emergency, "first\nsecond line");
    RunWatch::note(Event::Emergency, "later");
    RunWatch::note(Event::InterfaceFailure);
    EXPECT_EQ(RunWatch::count(Event::Emergency), 2u);
    EXPECT_EQ(RunWatch::firstDetail(Event::Emergency), "first");
    EXPECT_EQ(RunWatch::count(Event::InterfaceFailure), 1u);
    EXPECT_EQ(RunWatch::firstDetail(Event::InterfaceFailure), "");
    EXPECT_EQ(RunWatch::count(Event::EntryFailure), 0u);
}

// A failing entry point is one entry-point failure and one critical message (the fatal report sent
// to the module), each with its text.
TEST_F(RunWatchTest, AnEntryPointFailureIsCountedWithItsReport) {
    nh::test::BoundaryHarness harness;
    nh::test::registerProbeFamily();
    harness.game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage",
                                  +[](NhStrZeroTrmt, NhStrZeroTrmt) {});
    // The probe throws inside the host, but the call still returns here. The report is built from
    // the function's name, its argument, the exception's type and its text.
    harness.game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseOrdinary", NhStrZeroTrmt{"boom"});
    EXPECT_EQ(RunWatch::count(Event::EntryFailure), 1u);
    EXPECT_EQ(RunWatch::firstDetail(Event::EntryFailure), "Interface Callback [RaiseOrdinary('boom')](std::runtime_error)boom");
    EXPECT_EQ(RunWatch::count(Event::CriticalMessage), 1u);
    // A rfind from position 0 that answers 0 means the detail starts with this text.
    EXPECT_EQ(RunWatch::firstDetail(Event::CriticalMessage).rfind("Fatal: Interface Callback [RaiseOrdinary", 0), 0u);
    EXPECT_EQ(RunWatch::running(), nullptr) << "the entry point's mark ends with its call";
}

} // namespace
