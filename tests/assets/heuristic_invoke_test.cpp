// Questions to the native module: file data and dependences answered through the answer entry
// points by context number, text answers, nesting, and callbacks that cannot be called.

#include "assets/heuristic_invoke.h"

#include "host/interface_status.h"
#include "tests/assets/assets_host.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nh::test::AssetsHost;
using nh::test::FakeResolver;
using Question = FakeResolver::Question;
namespace HI = NativeImplement::HeuristicInvoke;
using Bytes = std::vector<uint8_t>;

// Copies exactly the length of the view, without a terminator, so block sizes and expected bytes
// agree.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// One scripted answer and its outcome. In these rows either bytes or error is set, not both; empty
// bytes are a success and differ from no bytes.
struct FileRow {
    const char* name;
    FakeResolver::FileScript script;
    std::optional<Bytes> bytes;
    std::optional<std::string> error;
};

// The test framework builds a new fixture object for each test, so the host is set up and torn
// down around each one.
class HeuristicTest : public ::testing::Test {
protected:
    static FakeResolver& resolver() { return AssetsHost::resolver(); }
    std::optional<Bytes> load(const std::string& location, std::optional<std::string>& error) {
        return HI::loadFromSynchronous(location, error);
    }
    AssetsHost host;
};

TEST_F(HeuristicTest, FileDataAnswersAsTheTableSays) {
    // An error result wins over pushed blocks and over a non-negative answer. A plain result is
    // used as the error text only when the question fails otherwise, by a negative answer or a
    // throw. A failure without any text gets the fixed message.
    const FileRow rows[] = {
        {"answer 0, nothing pushed: empty bytes", {.answer = 0}, Bytes{}, std::nullopt},
        {"blocks of 3 and 5 in order",
         {.bytes = bytesOf("abcdefgh"), .blockSize = 3},
         bytesOf("abcdefgh"),
         std::nullopt},
        {"a plain result with blocks is ignored",
         {.bytes = bytesOf("xy"), .plainResult = "note"},
         bytesOf("xy"),
         std::nullopt},
        {"error result after blocks",
         {.bytes = bytesOf("abc"), .errorResult = "broken", .answer = 3},
         std::nullopt,
         "broken"},
        {"plain result, answer -1", {.plainResult = "no file", .answer = -1}, std::nullopt, "no file"},
        {"empty result text counts", {.plainResult = "", .answer = -1}, std::nullopt, ""},
        {"answer -1, nothing pushed", {.answer = -1}, std::nullopt, "Failed From Heuristic"},
        {"blocks, then a throw",
         {.bytes = bytesOf("abc"), .throws = true},
         std::nullopt,
         "Failed From Heuristic"},
        {"result, then a throw", {.plainResult = "partial", .throws = true}, std::nullopt, "partial"},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        resolver().files["file"] = row.script;
        // Starts with old text to show that a successful question clears the error instead of
        // leaving it as it was.
        std::optional<std::string> error = "stale";
        EXPECT_EQ(load("file", error), row.bytes);
        EXPECT_EQ(error, row.error);
        // The collecting entry must be gone after each row, including those where the callback
        // threw.
        EXPECT_TRUE(HI::s_collectingHeuristic.empty());
    }
    // Only the throwing rows were reported, once each, without arguments.
    const std::vector<std::string> expected(
        2, "Interface Invoke [OnExpectUnresolvableFileData()](std::runtime_error)scripted failure");
    EXPECT_EQ(host.reports(), expected);
}

TEST_F(HeuristicTest, BlockAnswersAndRefusals) {
    // Pushed from inside the question: each row a block and what the entry point answers.
    std::vector<int32_t> answers;
    // The hook runs inside the question, while its context number is still open; the scripted
    // answer follows after it.
    resolver().onQuestion = [&](Question question, const std::string&, intptr_t context) {
        if (question != Question::FileData)
            return;
        answers.push_back(FakeResolver::pushBlock("abc", 3, context));
        answers.push_back(FakeResolver::pushBlock(nullptr, 0, context));      // an empty block
        answers.push_back(FakeResolver::pushBlock("abc", -1, context));       // negative: fails, 0
        answers.push_back(FakeResolver::pushBlock(nullptr, 4, context));      // null with a length: fails, 0
        answers.push_back(FakeResolver::pushBlock("abc", 3, context + 1000)); // never issued
        answers.push_back(
            FakeResolver::pushBlock("abc", 3, context + (int64_t(1) << 32))); // low 32 bits count
        // An error result closes the question for data: the next block is refused with -1 although
        // the call is still running.
        FakeResolver::pushResult(1, "error", context);
        answers.push_back(FakeResolver::pushBlock("abc", 3, context)); // after an error result
        FakeResolver::pushDependence("dep", context);                  // other kind: ignored
    };
    // The answer 0 alone would be a success, so the failure below comes from the pushed error
    // result.
    resolver().files["file"] = {.answer = 0};
    std::optional<std::string> error;
    EXPECT_EQ(load("file", error), std::nullopt);
    EXPECT_EQ(error, "error");
    // In push order: 3 bytes taken, empty block 0, negative length 0, null with a length 0,
    // unknown number -1, number matched by its low 32 bits 3, and -1 after the error.
    EXPECT_EQ(answers, (std::vector<int32_t>{3, 0, 0, 0, -1, 3, -1}));
    // The two malformed blocks are reported. The unknown number and the block after the error are
    // refused without a report.
    ASSERT_EQ(host.reports().size(), 2u);
    EXPECT_TRUE(host.reports()[0].starts_with("Interface Callback [PushExpectedContextBuffer("));

    // After the question: closed.
    const intptr_t closed = resolver().contexts().back();
    EXPECT_EQ(FakeResolver::pushBlock("abc", 3, closed), -1);
    // A late result must not create an entry for a number that is already closed, which the next
    // check confirms.
    FakeResolver::pushResult(1, "late", closed);
    EXPECT_TRUE(HI::s_collectingHeuristic.empty());
}

TEST_F(HeuristicTest, OneCounterForBothKindsFromOne) {
    // The counter is static and runs on from test to test, so it is set here before exact numbers
    // are expected.
    HI::s_globalHeuristicSerial = 0; // as at start-up
    resolver().files["f"] = {};
    resolver().dependences["b"] = std::vector<std::string>{};
    std::optional<std::string> error;
    load("f", error);
    HI::loadForHeuristicBundleDependence("b");
    HI::loadForHeuristicBundleBuffer("f");
    EXPECT_EQ(resolver().contexts(), (std::vector<intptr_t>{1, 2, 3}));

    // The counter wraps without overflow; a negative number crosses sign-extended.
    HI::s_globalHeuristicSerial = std::numeric_limits<int32_t>::max();
    load("f", error);
    EXPECT_EQ(resolver().contexts().back(), intptr_t(std::numeric_limits<int32_t>::min()));
    // A negative number has to survive the trip to pointer width and back, since the answers are
    // matched by it.
    EXPECT_EQ(HI::fromContextPtr(HI::toContextPtr(-5)), -5);
}

TEST_F(HeuristicTest, DependencesInPushOrderOnlyWhenComplete) {
    resolver().dependences["complete"] = std::vector<std::string>{"a", "b"};
    resolver().dependences["none"] = std::vector<std::string>{};
    resolver().dependences["refused"] = std::nullopt;
    EXPECT_EQ(HI::loadForHeuristicBundleDependence("complete"), (std::vector<std::string>{"a", "b"}));
    // A complete answer without dependences is an empty list, while a refused or unknown bundle
    // gives no list at all. Callers need to keep the two apart.
    EXPECT_EQ(HI::loadForHeuristicBundleDependence("none"), std::vector<std::string>{});
    EXPECT_EQ(HI::loadForHeuristicBundleDependence("unknown"), std::nullopt);

    // Pushed, then false: none. A null location is skipped; a block to a dependence number is -1.
    std::vector<int32_t> blockAnswers;
    // Runs for both questions below. Each gets "x", a null location, a block and a result, and
    // only "x" may have an effect on the list.
    resolver().onQuestion = [&](Question, const std::string& text, intptr_t context) {
        FakeResolver::pushDependence("x", context);
        FakeResolver::pushDependence(nullptr, context);
        blockAnswers.push_back(FakeResolver::pushBlock("a", 1, context));
        FakeResolver::pushResult(1, "ignored", context);
        if (text == "refused")
            FakeResolver::pushDependence("y", context);
    };
    // "x" and "y" were both pushed before the refusal, and the partial list is thrown away.
    EXPECT_EQ(HI::loadForHeuristicBundleDependence("refused"), std::nullopt);
    EXPECT_EQ(HI::loadForHeuristicBundleDependence("none"), std::vector<std::string>{"x"});
    // One refusal for each of the two questions: a dependence number does not accept file data.
    EXPECT_EQ(blockAnswers, (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(HI::s_collectingDependence.empty());
}

TEST_F(HeuristicTest, NestedQuestionsEachGetTheirOwnAnswers) {
    resolver().files["outer"] = {.bytes = bytesOf("OUT")};
    resolver().files["inner"] = {.bytes = bytesOf("in")};
    resolver().dependences["deps"] = std::vector<std::string>{"d"};
    std::optional<Bytes> inner;
    std::optional<std::vector<std::string>> deps;
    resolver().onQuestion = [&](Question question, const std::string& text, intptr_t context) {
        // The nested questions come through this hook too. Without the guard, the question for
        // "inner" would ask for "inner" again without end.
        if (question != Question::FileData || text != "outer")
            return;
        FakeResolver::pushBlock("<", 1, context);
        std::optional<std::string> error;
        inner = HI::loadFromSynchronous("inner", error);
        deps = HI::loadForHeuristicBundleDependence("deps");
        FakeResolver::pushBlock(">", 1, context);
    };
    std::optional<std::string> error;
    // The counter is read before the first question so that the expected numbers are relative to
    // it.
    const intptr_t base = HI::s_globalHeuristicSerial;
    // The hook pushes "<" and ">" around the nested questions, then the script adds "OUT". None of
    // the nested bytes end up in the outer answer.
    EXPECT_EQ(HI::loadFromSynchronous("outer", error), bytesOf("<>OUT"));
    EXPECT_EQ(inner, bytesOf("in"));
    EXPECT_EQ(deps, std::vector<std::string>{"d"});
    // The outer question takes its number before the callback runs, so it has the lowest of the
    // three.
    EXPECT_EQ(resolver().contexts(), (std::vector<intptr_t>{base + 1, base + 2, base + 3}));
}

TEST_F(HeuristicTest, ACallbackThatCannotBeCalledFailsTheQuestion) {
    resolver().files["f"] = {.answer = 0};
    // Used for both ways in which a call can be impossible; the outcome for the caller has to be
    // the same in each.
    auto expectFailed = [&](const char* why) {
        SCOPED_TRACE(why);
        std::optional<std::string> error;
        EXPECT_EQ(HI::loadFromSynchronous("f", error), std::nullopt);
        EXPECT_EQ(error, "Failed From Heuristic");
        EXPECT_EQ(HI::loadForHeuristicBundleDependence("f"), std::nullopt);
        EXPECT_EQ(NativeInterface::HeuristicInvoke::OnExpectUnresolvableAssetHandle("h"), std::nullopt);
        EXPECT_TRUE(HI::s_collectingHeuristic.empty());
    };
    // Exporting a null pointer under the name makes the callback unavailable.
    AssetsHost::game().exportCallback("NativeInterface.HeuristicInvoke.OnExpectUnresolvableFileData",
                                      nullptr);
    AssetsHost::game().exportCallback("NativeInterface.HeuristicInvoke.OnExpectUnresolvableBundleDependences",
                                      nullptr);
    AssetsHost::game().exportCallback("NativeInterface.HeuristicInvoke.OnExpectUnresolvableAssetHandle",
                                      nullptr);
    expectFailed("not exported");
    const std::vector<std::string> reports = host.reports();
    // One report for each of the three questions asked, in the order in which they were asked.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].starts_with("Interface Invoke [OnExpectUnresolvableFileData()]"));
    EXPECT_TRUE(reports[1].starts_with("Interface Invoke [OnExpectUnresolvableBundleDependences()]"));

    // The callbacks are put back first, so that the second failure can only come from the closed
    // state.
    resolver().exportCallbacks();
    {
        // The guard needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the questions are asked.
        InterfaceRegister::InterfaceStatus::ScopedMethodActive closed(false);
        expectFailed("calls closed");
    }
    // Neither round reached the resolver, so the failures were decided before any call was made.
    EXPECT_EQ(resolver().count(Question::FileData), 0u);
}

TEST_F(HeuristicTest, TextAnswersAreCopiedAndEmptyMeansNone) {
    resolver().handles = {{"old", "new"}, {"blank", ""}};
    resolver().bundleLocations = {{"ui/icon.png", "ui.bundle"}};
    // The key matches the third argument passed below, not the path in the second.
    resolver().redirections = {{"ui/atlas.png::star", "[u]Spt-3"}};
    namespace NH = NativeInterface::HeuristicInvoke;
    EXPECT_EQ(NH::OnExpectUnresolvableAssetHandle("old"), "new");
    // An empty text and an unknown handle give the same result, so a resolver cannot use an empty
    // text as a real answer.
    EXPECT_EQ(NH::OnExpectUnresolvableAssetHandle("blank"), std::nullopt);
    EXPECT_EQ(NH::OnExpectUnresolvableAssetHandle("unknown"), std::nullopt);
    EXPECT_EQ(NH::OnExpectUnresolvableAssetBundleLocation("ui/icon.png"), "ui.bundle");
    EXPECT_EQ(NH::OnExpectUnresolvableAssetRedirection("[u]Tex-1", "ui/atlas.png", "ui/atlas.png::star"),
              "[u]Spt-3");
    // The blank and unknown handles were really asked about; their missing results do not come
    // from a skipped call.
    EXPECT_EQ(resolver().asked(Question::AssetHandle), (std::vector<std::string>{"old", "blank", "unknown"}));
    // Having no answer is a normal outcome here and is not reported as a failure.
    EXPECT_TRUE(host.reports().empty());
}

} // namespace
