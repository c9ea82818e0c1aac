/*
 * Checks the gate that decides whether an invoke may go out to the game. A closed gate refuses by
 * throwing: a plain std::runtime_error on the first refusal, then a SilentException for each later
 * one until the gate is written again. Some tests send OnCriticalMessage through a BoundaryHarness
 * and read the warnings and lookups it recorded, while the others call throwOnMethodInactive
 * directly. The gate is static state, so the order of writes, refusals and resets within a test
 * decides which kind of refusal it sees.
 */
#include "host/interface_status.h"

#include "host/critical_message.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace InterfaceRegister;
using nh::test::BoundaryHarness;

namespace {

// Global because the exported callback is a plain function pointer and can carry no state; a test
// that counts calls has to zero it first.
int g_calls = 0;
void countCall(NhStrZeroTrmt, NhStrZeroTrmt) { ++g_calls; }

} // namespace

TEST(InterfaceStatus, RefusalIsOrdinaryFirstThenSilentUntilTheGateChanges) {
    BoundaryHarness harness;
    const std::string refused = "Interface Invoke [OnCriticalMessage()](std::runtime_error)Interface Not Active";
    const std::string silent = "Interface Invoke [OnCriticalMessage()](InterfaceRegisterUtility::SilentException)Interface Not Active";
    struct Row {
        const char* name;
        std::vector<std::string> warnings;
    };
    InterfaceStatus::setMethodActive(false);
    // The rows depend on their order: each call uses the refusal state that the row before it left
    // behind.
    const Row rows[] = {
        {"first refusal: ordinary, so its fatal report becomes the closed-gate warning",
         {"onFatalMessage Fatal : " + refused, refused}},
        {"second refusal: silent", {silent}},
        {"third refusal: still silent", {silent}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the recorded log but leaves the gate alone, so each row sees only its own
        // warnings.
        harness.log().clear();
        NativeInterface::SystemsInvoke::OnCriticalMessage("t", "c");
        EXPECT_EQ(harness.warnings(), row.warnings);
    }
    InterfaceStatus::setMethodActive(false); // A write of either value is a change.
    harness.log().clear();
    NativeInterface::SystemsInvoke::OnCriticalMessage("t", "c");
    // Two warnings mark an ordinary refusal, as in the first row; a silent one would leave a
    // single warning.
    EXPECT_EQ(harness.warnings().size(), 2u);
    // The refusal comes before any lookup, so a closed gate never reaches the game.
    EXPECT_TRUE(harness.game().lookups().empty());
}

TEST(InterfaceStatus, OpenGateLooksTheCallbackUpOnEveryCall) {
    BoundaryHarness harness;
    g_calls = 0;
    // Not exported yet: reported; the report's own critical message is looked up once more, fails
    // the same way, and that failure only goes to the log.
    NativeInterface::SystemsInvoke::OnCriticalMessage("t", "c");
    const std::string missing = "Interface Invoke [OnCriticalMessage()](std::runtime_error)Native callback "
                                "NativeInterface.SystemsInvoke.OnCriticalMessage is not exported";
    EXPECT_EQ(harness.warnings(), (std::vector<std::string>{missing, missing}));
    EXPECT_EQ(harness.game().lookups().size(), 2u);
    harness.game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &countCall);
    NativeInterface::SystemsInvoke::OnCriticalMessage("t", "c");
    NativeInterface::SystemsInvoke::OnCriticalMessage("t", "c");
    EXPECT_EQ(g_calls, 2);
    // Two lookups from the failed call plus one for each of the two successful calls: the found
    // pointer is not kept between calls.
    EXPECT_EQ(harness.game().lookups().size(), 4u);
}

TEST(InterfaceStatus, ScopedGateRestoresTheEarlierState) {
    InterfaceStatus::setMethodActive(false);
    {
        InterfaceStatus::ScopedMethodActive open(true);
        EXPECT_TRUE(InterfaceStatus::methodActive());
        EXPECT_NO_THROW(InterfaceStatus::throwOnMethodInactive());
    }
    // Leaving the block put back the false written before it, not merely the opposite of the
    // scoped value.
    EXPECT_FALSE(InterfaceStatus::methodActive());
    EXPECT_THROW(InterfaceStatus::throwOnMethodInactive(), std::runtime_error);
}

// What a process starts with, seen in a new process of its own (the tests' resets would hide it).
TEST(InterfaceStatus, AProcessStartsWithTheGateClosedAndAnOrdinaryFirstRefusal) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style runs the test binary anew for the child, so its statics hold their
    // starting values; a plain fork would copy the state earlier tests left. The flag is global,
    // hence the restore at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 needs a closed gate and an ordinary refusal. A gate that reads open leaves 1, a
    // call that does not throw gives 2, and a silent refusal gives 3.
    EXPECT_EXIT(
        {
            int code = InterfaceStatus::methodActive() ? 1 : 0;
            try {
                InterfaceStatus::throwOnMethodInactive();
                code = 2;
            } catch (const InterfaceRegisterUtility::SilentException&) {
                code = 3;
            } catch (const std::runtime_error&) {
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(InterfaceStatus, TheTestResetMakesTheNextRefusalOrdinaryAgain) {
    InterfaceStatus::setMethodActive(false);
    EXPECT_THROW(InterfaceStatus::throwOnMethodInactive(), std::runtime_error);
    EXPECT_THROW(InterfaceStatus::throwOnMethodInactive(), InterfaceRegisterUtility::SilentException);
    InterfaceStatus::resetForTesting();
    try {
        InterfaceStatus::throwOnMethodInactive();
        // Reached only if the gate no longer refuses, so the reset has to leave it closed as well.
        ADD_FAILURE() << "no refusal";
    } catch (const InterfaceRegisterUtility::SilentException&) {
        ADD_FAILURE() << "silent after the reset";
    } catch (const std::runtime_error&) {
    }
}
