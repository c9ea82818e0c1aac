/*
 * Checks how log entries are captured and formatted, and which frames a stack trace contains. Log
 * output goes to one sink at a time: a capture takes that place while it is in scope and hands it
 * back afterwards, which the test observes through a sink of its own.
 */
#include "platform/engine/log.h"

#include "tests/platform/engine/recorder.h"

namespace {

using namespace engine;
using enginetest::EngineTest;

using LogTest = EngineTest;

TEST_F(LogTest, EntriesCarryLevelContextAndExceptionType) {
    Node& n = Node::create("lamp");
    std::vector<LogEntry> outer;
    Log::Sink previous = Log::setSink([&](const LogEntry& e) { outer.push_back(e); });
    {
        LogCapture capture;
        Log::warning("dim", &n);
        Log::exception(MissingObjectError("gone"));
        ASSERT_EQ(capture.entries().size(), 2u);
        EXPECT_EQ(Log::format(capture.entries()[0]), "[Warning] dim (context: lamp #" +
                                                         std::to_string(n.instanceId()) + ")");
        EXPECT_EQ(Log::format(capture.entries()[1]), "[Exception] engine::MissingObjectError: gone");
    }
    Log::info("after"); // the capture put the previous sink back
    // The lambda refers to a local vector, so it has to be taken out before the test returns.
    Log::setSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].message, "after");
    EXPECT_EQ(outer[0].contextId, 0);
}

} // namespace

namespace {

// Keeps empty pieces: "a\n" gives "a" and "", and an empty text gives one empty line. The check
// for empty lines below therefore also catches a trailing newline.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(StackTraceTest, StartsAtTheCallerAndSkipsWhatItIsAskedTo) {
    const std::vector<std::string> all = lines(engine::stackTrace());
    const std::vector<std::string> skipped = lines(engine::stackTrace(1));
    // The comparison below starts at the third frame, so a shorter trace has to stop the test
    // here.
    ASSERT_GE(all.size(), 3u);
    for (const std::string& line : all)
        EXPECT_FALSE(line.empty());
    // The caller's own frame is left out; the frames above it are the same (the caller's frame
    // itself differs in its return address between the two calls).
    ASSERT_EQ(skipped.size() + 1, all.size());
    EXPECT_EQ(std::vector<std::string>(skipped.begin() + 1, skipped.end()),
              std::vector<std::string>(all.begin() + 2, all.end()));
    EXPECT_EQ(lines(engine::stackTrace(-3)).size(), all.size()) << "a negative skip leaves nothing out";
}

} // namespace
