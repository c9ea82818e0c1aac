/*
 * Calls probe entry points as the game module would and checks what crosses the boundary: results,
 * out-slots, host buffers, and the reports a failure leaves behind. The fixture registers the
 * probe family with the harness's fake module and exports a critical-message callback that appends
 * to a list shared by the tests. A failing call returns zero and writes its report to the log; a
 * fatal one is also sent through that callback, so the failure tests read the log and the list
 * together. State is set before the call under test, because the gate, the trace switch and the
 * exported callback decide where a report goes.
 */
#include "host/entry_point.h"

#include "host/critical_message.h"
#include "host/failure_report.h"
#include "host/interface_status.h"
#include "host/main_config.h"
#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace InterfaceRegister;
using nh::test::BoundaryHarness;
using nh::test::FakeGame;

namespace {

// Ends the report of a failed entry point. Reports of failed calls into the module, which begin
// with "Interface Invoke", end without it.
constexpr const char* kDashes = "\n---------------------------------------------------";

// Holds copies of the two texts, so a test can read them after the callback has returned without
// relying on the sender's memory.
struct CriticalMessage {
    std::string title;
    std::string content;
};
// Global because the exported callback is a plain function pointer and can carry no state of its
// own. It outlives each fixture, hence the clearing in SetUp.
std::vector<CriticalMessage> g_criticalMessages;

// A null pointer is stored as "(null)", which keeps it apart from an empty text and avoids
// building a std::string from null.
void recordCriticalMessage(NhStrZeroTrmt title, NhStrZeroTrmt content) {
    g_criticalMessages.push_back({title.ptr ? title.ptr : "(null)", content.ptr ? content.ptr : "(null)"});
}

// The probe family registered with the fake module, which also exports the critical-message
// callback that records what it is sent.
class EntryPoints : public ::testing::Test {
protected:
    // The harness member already exists here, so registration and export have a fake module to go
    // to. A test that wants the callback gone replaces this export afterwards.
    void SetUp() override {
        g_criticalMessages.clear();
        nh::test::registerProbeFamily();
        game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", &recordCriticalMessage);
    }
    FakeGame& game() { return harness.game(); }

    // Built anew with the fixture for each test and before SetUp runs.
    BoundaryHarness harness;
};

using nh::test::textOrZero;

} // namespace

TEST_F(EntryPoints, RegisteredInSlotOrderUnderTheirNames) {
    // The whole list is compared, so a missing, additional or reordered registration fails. A new
    // probe entry point has to be added here at its slot's position.
    const std::vector<std::string> expected{
        "NativeInterface.ProbeInvoke.EchoText",         "NativeInterface.ProbeInvoke.EchoList",
        "NativeInterface.ProbeInvoke.EchoFlag",         "NativeInterface.ProbeInvoke.RaiseOrdinary",
        "NativeInterface.ProbeInvoke.RaiseSilent",      "NativeInterface.ProbeInvoke.RaiseNonStandard",
        "NativeInterface.ProbeInvoke.RaiseWithArguments", "NativeInterface.ProbeInvoke.WriteOutValues",
        "NativeInterface.ProbeInvoke.ReadOptional",     "NativeInterface.ProbeInvoke.Add",
        "NativeInterface.ProbeInvoke.CountBytes",       "NativeInterface.ProbeInvoke.FailAfterBinding",
    };
    EXPECT_EQ(game().registeredNames(), expected);
    EXPECT_TRUE(harness.warnings().empty()); // The gate was open: no "NativeFunctionPut" warnings.
}

TEST_F(EntryPoints, EchoesIntoHostBuffers) {
    const NhStrBuff echoed = game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText", NhStrZeroTrmt{"héllo"});
    EXPECT_EQ(textOrZero(echoed), "héllo");
    // The length leaves out the terminator, yet the byte behind the text must still be zero for
    // readers that expect a terminated string.
    EXPECT_EQ(echoed.ptr[echoed.len], '\0');
    // An empty result is a null pointer with length 0, not a pointer to a lone terminator.
    const NhStrBuff empty = game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText", NhStrZeroTrmt{""});
    EXPECT_EQ(empty.len, 0);
    EXPECT_EQ(empty.ptr, nullptr);

    // Zeros in the middle and at the end show that the length, not the first zero, delimits this
    // kind of buffer.
    static const char list[] = {'a', 0, 0, 'b', 0};
    const NhStrBuff listed = game().call<NhStrBuff(NhStrBuff)>("NativeInterface.ProbeInvoke.EchoList", NhStrBuff{5, list});
    // Six bytes are compared: the five that were sent and the terminator added behind them. The
    // explicit count is needed because a std::string built from the literal alone would stop after
    // "a".
    EXPECT_EQ(std::string(listed.ptr, 6), std::string("a\0\0b\0\0", 6));
}

// The probe's arithmetic wraps at the limits (a finding of the boundary fuzzer: it overflowed).
TEST_F(EntryPoints, ProbeAddWrapsAtTheLimits) {
    using Add = int32_t(int32_t, int32_t);
    EXPECT_EQ(game().call<Add>("NativeInterface.ProbeInvoke.Add", INT32_MIN, -1), INT32_MAX);
    EXPECT_EQ(game().call<Add>("NativeInterface.ProbeInvoke.Add", INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(game().call<Add>("NativeInterface.ProbeInvoke.Add", 40, 2), 42);
}

TEST_F(EntryPoints, OneByteBooleans) {
    using Echo = NhBool(NhBool);
    // A byte other than 0 reads as true and comes back as exactly 1, so 2 and 0xFF are not echoed
    // unchanged.
    EXPECT_EQ(game().call<Echo>("NativeInterface.ProbeInvoke.EchoFlag", NhBool{2}), 1);
    EXPECT_EQ(game().call<Echo>("NativeInterface.ProbeInvoke.EchoFlag", NhBool{0}), 0);
    EXPECT_EQ(game().call<Echo>("NativeInterface.ProbeInvoke.EchoFlag", NhBool{0xFF}), 1);
    // A wider value whose low byte is 0 reads false.
    EXPECT_EQ(game().call<uint32_t(uint32_t)>("NativeInterface.ProbeInvoke.EchoFlag", 0x100u) & 0xFF, 0u);
}

TEST_F(EntryPoints, FailuresReturnZeroAndReport) {
    // One failing call with its expected report. The std::function hides the differing signatures,
    // so each row can test for the zero of its own result type.
    struct Row {
        const char* name;
        std::function<bool(FakeGame&)> callReturnsZero;
        std::string report;
        bool fatal;
    };
    // The rows also pin how a failure is named: a standard exception gives its type and message,
    // while a thrown int gives only its type. The silent exception is the one that is logged
    // without being fatal.
    const Row rows[] = {
        {"ordinary failure, StrBuff result",
         [](FakeGame& g) {
             NhStrBuff r = g.call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseOrdinary", NhStrZeroTrmt{"boom"});
             return r.len == 0 && r.ptr == nullptr;
         },
         std::string("Interface Callback [RaiseOrdinary('boom')](std::runtime_error)boom") + kDashes, true},
        {"silent failure, int32 result",
         [](FakeGame& g) { return g.call<int32_t(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseSilent", NhStrZeroTrmt{"quiet"}) == 0; },
         std::string("Interface Callback [RaiseSilent('quiet')](InterfaceRegisterUtility::SilentException)quiet") + kDashes, false},
        {"non-standard failure, float result",
         [](FakeGame& g) { return g.call<float(int32_t)>("NativeInterface.ProbeInvoke.RaiseNonStandard", 7) == 0.0f; },
         std::string("Interface Callback [RaiseNonStandard(7)](int)") + kDashes, true},
        {"arguments rendered, no result",
         [](FakeGame& g) {
             // With no result to test, the row simply returns true and rests on the report. The
             // null text is rendered as nothing before the first comma, and the largest uint32_t
             // stays unsigned instead of turning into -1.
             g.call<void(NhStrZeroTrmt, int32_t, uint32_t, NhBool)>("NativeInterface.ProbeInvoke.RaiseWithArguments",
                                                                    NhStrZeroTrmt{nullptr}, 2, 4294967295u, NhBool{0});
             return true;
         },
         std::string("Interface Callback [RaiseWithArguments(,2,4294967295,False)](std::runtime_error)with arguments") + kDashes, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both records are emptied for each row, since the checks below expect exactly one report
        // and at most one message.
        harness.log().clear();
        g_criticalMessages.clear();
        EXPECT_TRUE(row.callReturnsZero(game()));
        ASSERT_EQ(harness.warnings(), std::vector<std::string>{row.report});
        // Fatal or not, the log gets the report once. What differs is whether the same text is
        // also sent to the module.
        if (row.fatal) {
            ASSERT_EQ(g_criticalMessages.size(), 1u);
            EXPECT_EQ(g_criticalMessages[0].title, "Fatal");
            EXPECT_EQ(g_criticalMessages[0].content, row.report);
        } else {
            EXPECT_TRUE(g_criticalMessages.empty());
        }
    }
}

TEST_F(EntryPoints, TraceSwitchAddsTheStackTrace) {
    LauncherInterface::MainConfig::setTraceSwitch(true);
    game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseOrdinary", NhStrZeroTrmt{"boom"});
    const std::vector<std::string> warnings = harness.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // With the trace on, a colon follows the message where the dashes would otherwise start. The
    // trace itself varies between builds, so only the head and the tail of the report are
    // compared.
    const std::string head = "Interface Callback [RaiseOrdinary('boom')](std::runtime_error)boom:";
    ASSERT_EQ(warnings[0].compare(0, head.size(), head), 0) << warnings[0];
    // Strictly longer than head and dashes together, which proves that some trace text stands
    // between them.
    EXPECT_GT(warnings[0].size(), head.size() + std::strlen(kDashes));
    EXPECT_EQ(warnings[0].substr(warnings[0].size() - std::strlen(kDashes)), kDashes);
}

TEST_F(EntryPoints, ClosedGateSendsTheFatalReportToTheLogInstead) {
    // Closed only after SetUp, so registration still happened with the gate open.
    InterfaceStatus::setMethodActive(false);
    game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseOrdinary", NhStrZeroTrmt{"boom"});
    const std::string report = std::string("Interface Callback [RaiseOrdinary('boom')](std::runtime_error)boom") + kDashes;
    // The message that could not be sent is logged first under its own prefix, then the ordinary
    // report follows, so the same text appears twice.
    EXPECT_EQ(harness.warnings(), (std::vector<std::string>{"onFatalMessage Fatal : " + report, report}));
    EXPECT_TRUE(g_criticalMessages.empty());
}

TEST_F(EntryPoints, ExceptionHandlersSeeEveryReport) {
    std::vector<std::string> seen;
    // The handler receives the bare method name, without the arguments that the report shows. It
    // captures a local by reference and the handler list is global, so it has to be removed before
    // the test ends.
    const auto id = InterfaceRegisterUtility::interfaceExpectionHandlers.add(
        [&](const std::exception_ptr&, std::string_view method) { seen.emplace_back(method); });
    game().call<int32_t(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseSilent", NhStrZeroTrmt{"x"});
    game().call<float(int32_t)>("NativeInterface.ProbeInvoke.RaiseNonStandard", 1);
    EXPECT_TRUE(InterfaceRegisterUtility::interfaceExpectionHandlers.remove(id));
    // Removing the same id twice is harmless and answers false. The call after it must leave no
    // third name in the list.
    EXPECT_FALSE(InterfaceRegisterUtility::interfaceExpectionHandlers.remove(id));
    game().call<float(int32_t)>("NativeInterface.ProbeInvoke.RaiseNonStandard", 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"RaiseSilent", "RaiseNonStandard"}));
}

TEST_F(EntryPoints, AReportDuringAReportGoesToTheLogOnly) {
    // The critical-message callback is missing: sending the fatal report fails, and that failure's
    // own report must not try to send again.
    game().exportCallback("NativeInterface.SystemsInvoke.OnCriticalMessage", nullptr);
    game().call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.RaiseOrdinary", NhStrZeroTrmt{"first"});
    const std::vector<std::string> warnings = harness.warnings();
    ASSERT_EQ(warnings.size(), 2u);
    // The nested failure is logged before the report that caused it, because sending is tried
    // first.
    EXPECT_EQ(warnings[0],
              "Interface Invoke [OnCriticalMessage()](std::runtime_error)Native callback "
              "NativeInterface.SystemsInvoke.OnCriticalMessage is not exported");
    // Finding the text at position 0 with rfind is a test for a prefix.
    EXPECT_EQ(warnings[1].rfind("Interface Callback [RaiseOrdinary('first')]", 0), 0u);
    // One lookup is expected; another attempt to send that looked the callback up again would add
    // a second entry.
    EXPECT_EQ(game().lookups(), std::vector<std::string>{"NativeInterface.SystemsInvoke.OnCriticalMessage"});
}

TEST_F(EntryPoints, OutValuesWrittenOnlyOnSuccess) {
    using Write = NhBool(NhBool, int32_t*, NhBool*, NhStrBuff*, uint32_t*, float*, float*);
    // Start values that differ from what a successful call writes, so an untouched slot can be
    // told from a written one. The flag's 7 is neither of the two normal boolean bytes.
    int32_t number = -1;
    NhBool flag = 7;
    NhStrBuff textOut{99, nullptr};
    uint32_t color = 1;
    float x = -1, y = -1;
    // The first argument asks the probe to fail. The result is zero and the slots checked below
    // keep their start values.
    EXPECT_EQ(game().call<Write>("NativeInterface.ProbeInvoke.WriteOutValues", NhBool{1}, &number, &flag, &textOut, &color, &x, &y), 0);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(textOut.len, 99);
    EXPECT_EQ(color, 1u);
    EXPECT_EQ(x, -1);

    EXPECT_EQ(game().call<Write>("NativeInterface.ProbeInvoke.WriteOutValues", NhBool{0}, &number, &flag, &textOut, &color, &x, &y), 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(textOrZero(textOut), "bound");
    EXPECT_EQ(color, 0xFF8000FFu); // Green 0.5 * 255 = 127.5 goes to the even 128.
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);

    // Null slots are skipped; the others are still written.
    number = 0;
    EXPECT_EQ(game().call<Write>("NativeInterface.ProbeInvoke.WriteOutValues", NhBool{0}, &number, nullptr, nullptr, nullptr, nullptr, &y), 1);
    EXPECT_EQ(number, 42);
}

TEST_F(EntryPoints, OptionalInputsAcrossTheBoundary) {
    using Read = NhStrBuff(const int32_t*, const NhStrZeroTrmt*, const NhArrayPtr*);
    const int32_t seven = 7;
    const NhStrZeroTrmt abc{"abc"};
    // A given slot that holds a null text is not the same as an absent slot: the first reads as
    // "(null)", the second as "-".
    const NhStrZeroTrmt nullText{nullptr};
    const char* items[] = {"a", "b"};
    const NhArrayPtr list{2, items};
    // The items are valid, so only the count of -1 can be the reason for the refusal.
    const NhArrayPtr negative{-1, items};
    EXPECT_EQ(textOrZero(game().call<Read>("NativeInterface.ProbeInvoke.ReadOptional", &seven, &abc, &list)),
              "7|abc|a,b");
    EXPECT_EQ(textOrZero(
                  game().call<Read>("NativeInterface.ProbeInvoke.ReadOptional", nullptr, &nullText, nullptr)),
              "-|(null)|-");
    const NhStrBuff refused = game().call<Read>("NativeInterface.ProbeInvoke.ReadOptional", &seven, nullptr, &negative);
    EXPECT_EQ(refused.ptr, nullptr);
    ASSERT_EQ(harness.warnings().size(), 1u);
    // The report shows an optional input as the decimal address of its slot, with 0 when absent,
    // and not as its value. The expected text therefore has to be built from the addresses of this
    // run.
    const std::string expectedCall = "ReadOptional(TypeFetcher<Int32>(" + std::to_string(reinterpret_cast<uintptr_t>(&seven)) +
                                     "),TypeFetcher<StrZeroTrmt>(0),TypeFetcher<ArrayBuff<StrZeroTrmt>>(" +
                                     std::to_string(reinterpret_cast<uintptr_t>(&negative)) + "))";
    EXPECT_NE(harness.warnings()[0].find(expectedCall), std::string::npos) << harness.warnings()[0];
    EXPECT_NE(harness.warnings()[0].find("Array Buff count less than 0!"), std::string::npos);
}

TEST_F(EntryPoints, HostBuffersLiveThroughTheNextProductiveUpdate) {
    // Through the fake module's lifetime check: buffers received in an update are re-read at the
    // start and end of the next ones while they must stay valid.
    game().onUpdate = [](FakeGame& g, bool, float, int32_t& count) {
        // The held buffer is what the fake module re-reads later; a buffer released too early
        // would show up in bufferFaults.
        g.hold(g.call<NhStrBuff(NhStrZeroTrmt)>("NativeInterface.ProbeInvoke.EchoText", NhStrZeroTrmt{"kept"}));
        count = 1;
        return true;
    };
    const NhModuleExports exports = game().exports();
    for (int update = 0; update < 4; ++update) {
        int32_t count = 0;
        exports.UnityInterfaceInvokeOnce(NH_TRUE, 0.016f, &count);
        harness.endProductiveUpdate();
    }
    EXPECT_TRUE(game().bufferFaults().empty());
    // Each of the four updates makes one buffer and the next productive update frees it, so three
    // are gone and the last one remains.
    EXPECT_EQ(harness.buffers().size(), 1u);
}

// Uses no fixture, because SetUp would register the family.
TEST(EntryPointFrame, CallBeforeRegistrationIsAReportedFailure) {
    BoundaryHarness harness;
    // The implementation is static and may still be set by an earlier test in the same process.
    ExpProbe::s_implement.reset();
    // The entry function is taken directly, as no name is registered to look it up by. The cast
    // must give its real signature, since calling through another function type is undefined.
    auto add = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(
        entryFunction<ExpProbe, "Add", &ExpProbe::Implement::Add>());
    EXPECT_EQ(add(1, 2), 0);
    // The critical-message callback is not exported here: its failure, then the report itself.
    ASSERT_EQ(harness.warnings().size(), 2u);
    EXPECT_NE(harness.warnings()[1].find("Add(1,2)](std::logic_error)Entry point Add called before its family was registered"),
              std::string::npos);
}

TEST_F(EntryPoints, CriticalMessageSendsEmptyTextsAsNull) {
    // These calls go the other way, from host to module. The empty text arrives as a null pointer,
    // which the recorder stores as "(null)".
    NativeInterface::SystemsInvoke::OnCriticalMessage("", "detail");
    NativeInterface::SystemsInvoke::OnCriticalMessage("Fatal", "");
    ASSERT_EQ(g_criticalMessages.size(), 2u);
    EXPECT_EQ(g_criticalMessages[0].title, "(null)");
    EXPECT_EQ(g_criticalMessages[0].content, "detail");
    EXPECT_EQ(g_criticalMessages[1].title, "Fatal");
    EXPECT_EQ(g_criticalMessages[1].content, "(null)");
}
