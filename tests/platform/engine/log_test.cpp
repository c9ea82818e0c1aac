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
    Log::setSink(std::move(previous));
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].message, "after");
    EXPECT_EQ(outer[0].contextId, 0);
}

} // namespace
