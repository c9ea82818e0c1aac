/*
 * Checks the host configuration, which passes calls between the host and the game module, against
 * a fake game that records what reaches it. The harness supplies the configuration, the game and
 * the log, and the whole suite runs once for each binding. Two pieces of state decide most
 * results: the method gate, which turns calls into warnings when closed, and whether the module
 * has been started, which decides if a stop reaches it.
 */
#include "host/instance_main_config.h"

#include "host/critical_message.h"
#include "host/gui_log.h"
#include "host/interface_status.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

using InterfaceRegister::InterfaceStatus::setMethodActive;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;
using Mode = NativeImplement::RuntimeContextMode;

namespace {

void someCallback() {}

// The test framework builds a new fixture for each test and binding, so the harness and its
// recorded calls start afresh, while the gate and the log lines are reached through calls outside
// it.
class HostConfiguration : public ::testing::TestWithParam<BoundaryHarness::Binding> {
protected:
    BoundaryHarness harness{GetParam()};
    InstanceMainConfig& config() { return harness.config(); }
    FakeGame& game() { return harness.game(); }
};

} // namespace

TEST_P(HostConfiguration, ClosedGateFlagsEveryCallAndRefusesOnlyTheLookup) {
    struct Row {
        const char* name;
        bool gateOpen;
        std::vector<std::string> warnings;
    };
    const Row rows[] = {
        {"closed", false,
         {"NativeFunctionPut NativeInterface.Probe.A", "NativeFunctionFetch NativeInterface.Probe.B", "NativeFunctionClean",
          "CallInterfaceInitial", "CallInterfaceInvokeOnce", "CallInterfaceTerminate"}},
        {"open", true, {}},
    };
    // The name is exported before both rows, so the null result in the closed row comes from the
    // gate and not from a missing callback.
    game().exportCallback("NativeInterface.Probe.B", &someCallback);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Warnings are cleared for each row, but lookups pile up in the game, so they are compared
        // with the count taken before the calls.
        harness.log().clear();
        setMethodActive(row.gateOpen);
        const size_t lookups = game().lookups().size();
        config().NativeFunctionPut("NativeInterface.Probe.A", &someCallback);
        const NhFunction fetched = config().NativeFunctionFetch("NativeInterface.Probe.B");
        config().NativeFunctionClean();
        EXPECT_TRUE(config().CallInterfaceInitial(Mode::PourAsync, nullptr));
        int32_t count = 0;
        EXPECT_TRUE(config().CallInterfaceInvokeOnce(true, 0.25f, count));
        EXPECT_TRUE(config().CallInterfaceTerminate(true));

        EXPECT_EQ(harness.warnings(), row.warnings);
        EXPECT_EQ(fetched, row.gateOpen ? &someCallback : nullptr);
        EXPECT_EQ(game().lookups().size(), lookups + (row.gateOpen ? 1 : 0));
        EXPECT_EQ(count, 1);
    }
    // One entry for each row: the registration reached the game even while the gate was closed.
    EXPECT_EQ(game().registeredNames(), (std::vector<std::string>{"NativeInterface.Probe.A", "NativeInterface.Probe.A"}));
}

// The first lookup finds nothing, and that miss must not be remembered: a callback exported later
// is found by the second one.
TEST_P(HostConfiguration, EveryLookupAsksTheModuleAgain) {
    config().NativeFunctionFetch("NativeInterface.Probe.B");
    game().exportCallback("NativeInterface.Probe.B", &someCallback);
    EXPECT_EQ(config().NativeFunctionFetch("NativeInterface.Probe.B"), &someCallback);
    EXPECT_EQ(game().lookups().size(), 2u);
}

// The fake game prints the mode as its number and a missing parameter as null. An empty string is
// passed on as null too, so the module sees one form of "no parameter".
TEST_P(HostConfiguration, InitialPassesModeAndANullParameter) {
    EXPECT_TRUE(config().CallInterfaceInitial(Mode::PourAsync, nullptr));
    EXPECT_TRUE(config().CallInterfaceInitial(Mode::WithoutService, ""));
    EXPECT_TRUE(config().CallInterfaceInitial(Mode::RegularSingle, "param"));
    EXPECT_EQ(game().calls(), (std::vector<std::string>{"UnityInterfaceInitial(1,null)", "UnityInterfaceInitial(2,null)",
                                                        "UnityInterfaceInitial(0,param)"}));
}

TEST_P(HostConfiguration, TerminateRunsAtMostOnceForEachStart) {
    struct Row {
        const char* name;
        bool initialAnswer;
        int terminateCalls;
    };
    for (Row row : {Row{"started", true, 1}, Row{"start refused", false, 0}}) {
        SCOPED_TRACE(row.name);
        game().reset();
        // The hook refers to the loop variable, so it may run only within this pass. It is
        // replaced in the next pass and cleared before the final start.
        game().onInitial = [&](FakeGame&, int32_t, const char*) { return row.initialAnswer; };
        config().CallInterfaceInitial(Mode::PourAsync, nullptr);
        config().CallInterfaceTerminate(true);
        // The first stop has already used up the start, or there was none, so this one returns
        // false without calling the module. That is why the count for argument 0 stays at zero.
        EXPECT_FALSE(config().CallInterfaceTerminate(false)); // A second forced stop.
        EXPECT_EQ(std::count(game().calls().begin(), game().calls().end(), "UnityInterfaceTerminate(1)"), row.terminateCalls);
        EXPECT_EQ(std::count(game().calls().begin(), game().calls().end(), "UnityInterfaceTerminate(0)"), 0);
        EXPECT_FALSE(config().moduleRunning());
    }
    // A new start may be stopped again.
    game().onInitial = nullptr;
    config().CallInterfaceInitial(Mode::PourAsync, nullptr);
    EXPECT_TRUE(config().CallInterfaceTerminate(false));
    EXPECT_EQ(game().calls().back(), "UnityInterfaceTerminate(0)");
}

TEST_P(HostConfiguration, FatalMessageWhileClosedIsOnlyAWarning) {
    setMethodActive(false);
    config().onFatalMessage("Fatal", "text");
    EXPECT_EQ(harness.warnings(), std::vector<std::string>{"onFatalMessage Fatal : text"});
    // The closed gate stops the message before the critical-message callback is even looked up.
    EXPECT_TRUE(game().lookups().empty());
}

namespace {
// The callback is a plain function pointer and can't capture anything, so it records into a
// global. The texts are copied during the call, and both pointers must be non-null.
std::vector<std::string> g_critical;
void recordCritical(NhStrZeroTrmt title, NhStrZeroTrmt content) { g_critical.push_back(std::string(title.ptr) + "|" + content.ptr); }
} // namespace

TEST_P(HostConfiguration, FatalMessageWhileOpenIsACriticalMessage) {
    // The list outlives a single run and the test repeats for each binding, so old entries have to
    // go first.
    g_critical.clear();
    game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &recordCritical);
    config().onFatalMessage("Title", "content");
    EXPECT_EQ(g_critical, std::vector<std::string>{"Title|content"});
    EXPECT_TRUE(harness.warnings().empty());
}

TEST_P(HostConfiguration, StartUpParameters) {
    EXPECT_EQ(config().interfaceConversion(), NativeInterface::CallingConvention::Cdecl);
    EXPECT_TRUE(NativeInterface::BaseConfig::isCdecl());
    EXPECT_EQ(config().resourcePattern(), Launcher::NativeResourcePattern::Android);
    EXPECT_FALSE(config().isEnbaleEditorMode());
    EXPECT_EQ(config().launchMode().contextMode, Mode::PourAsync);
    const Launcher::ResourcePathDirection roots = config().resourceDirection();
    EXPECT_EQ(roots.assetRoot, "");
    EXPECT_EQ(roots.configRoot, "config/");
    EXPECT_EQ(roots.scriptRoot, "VelkScripts/");
    EXPECT_EQ(roots.coreLaunchConfig, std::nullopt);
    // A request for 0 bytes gives null rather than an empty block.
    EXPECT_EQ(config().createCoTaskBuffer(0), nullptr);
    EXPECT_NE(config().createCoTaskBuffer(4), nullptr);
    EXPECT_STREQ(InstanceMainConfig::ImportName, "libgame");
    for (auto phase : {LauncherInterface::RoutinePhase::PreUpdate, LauncherInterface::RoutinePhase::PreLateUpdate})
        EXPECT_FALSE(config().registerRoutine(phase, typeid(InstanceMainConfig), [] {}));
}

TEST_P(HostConfiguration, DisplayMessageAddsAnErrorLine) {
    // The log is shared with other tests, so the check is relative to the lines already there. The
    // newest line stands at the front, and it is detached at the end to leave the log as it was.
    const size_t before = GUILog::getAllItems().size();
    config().displayMessage("shown", engine::Color(1, 0, 0, 1));
    const std::vector<GUILog::Ptr> lines = GUILog::getAllItems();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.front()->rank(), GUILogRank::Error);
    EXPECT_EQ(lines.front()->text(), "shown");
    EXPECT_EQ(lines.front()->color(), engine::Color(1, 0, 0, 1));
    lines.front()->Detach();
}

INSTANTIATE_TEST_SUITE_P(Bindings, HostConfiguration, nh::test::kBoundaryBindings, nh::test::bindingName);
