// The paged reader over scripted streams: pages, the end page, limits, failures and stops.

#include "services/stream_asynchronous_reader.h"

#include "tests/support/http/scripted_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using nh::test::ScriptedStream;
using namespace std::chrono_literals;

// Waits (bounded) until the reader has finished.
bool waitFinished(const StreamAsynchronousReader& reader, std::chrono::milliseconds limit = 5s) {
    // A timeout returns false, so the caller's ASSERT fails instead of the test hanging. The
    // condition is looked at before the clock, so a reader that has already finished counts even
    // with a limit of zero.
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!reader.isFinish()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The condition runs on the test thread while the reader thread works, so it should only call what
// both threads may use at once, such as validPageCount().
bool waitFor(auto condition, std::chrono::milliseconds limit = 5s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Takes every page until the end page, recycling as it goes; the sizes of the data pages.
std::vector<int32_t> drain(StreamAsynchronousReader& reader, std::string* bytes = nullptr) {
    std::vector<int32_t> sizes;
    // On a timeout the sizes gathered so far are returned, and the caller's comparison fails on
    // them.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        std::vector<StreamAsynchronousReader::PageContent> front = reader.front(1);
        if (front.empty()) {
            // After a failure no end page comes, so the error is the other way out. It is looked
            // at only when the front is empty, so that pages read before the failure are still
            // taken.
            if (reader.error())
                break;
            std::this_thread::sleep_for(100us);
            continue;
        }
        // The end page is left in place, which lets a test look at it after draining.
        if (front[0].isEnd())
            break;
        sizes.push_back(front[0].validSize());
        // The bytes are copied before the page is recycled, because the reader thread may then
        // fill the same buffer again.
        if (bytes != nullptr)
            bytes->append(reinterpret_cast<const char*>(front[0].bytes()), static_cast<size_t>(front[0].validSize()));
        EXPECT_EQ(reader.recycleFront(1), 1);
    }
    return sizes;
}

// The period of 26 does not divide the page size of 100, so neighbouring pages differ: page 0
// starts with 'a', page 1 with 'w' (100 % 26 = 22). A repeated or swapped page shows in the
// comparison.
std::string pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

struct Case {
    const char* name;
    size_t streamBytes;
    // INT64_MAX stands for no limit; zero and below read nothing.
    int64_t limit;
    // The most bytes one read gives; SIZE_MAX leaves each read as large as was asked for.
    size_t chunk;
    std::vector<int32_t> pages; // data pages, then the end page
    // An empty read that finds the end of the stream counts too: 250 unlimited bytes take reads of
    // 100, 100, 50 and 0, so 4.
    size_t reads;               // reads made in all
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReaderPages : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderPages, FillsPagesThenTheEndPage) {
    const Case& c = GetParam();
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(c.streamBytes), .chunk = c.chunk});
    StreamAsynchronousReader reader(stream, c.limit, 16, 100);
    std::string bytes;
    EXPECT_EQ(drain(reader, &bytes), c.pages);
    ASSERT_TRUE(waitFinished(reader));
    EXPECT_EQ(reader.error(), nullptr);
    // With a limit the bytes are only a prefix of the stream, 250 of 1000 for example. A prefix
    // that is too short cannot pass, since the page sizes were compared above.
    EXPECT_EQ(bytes, pattern(c.streamBytes).substr(0, bytes.size()));
    // The end page stays, however often the front is recycled.
    EXPECT_EQ(reader.recycleFront(1), 0);
    ASSERT_EQ(reader.front(1).size(), 1u);
    EXPECT_TRUE(reader.front(1)[0].isEnd());
    EXPECT_EQ(reader.front(1)[0].validSize(), 0);
    // The count is final only because the reader has finished by now.
    EXPECT_EQ(stream->reads(), c.reads);
    EXPECT_LE(stream->largestAsk(), 100u);
}

// A page holds what one read gave and is not topped up: 100 bytes in chunks of 30 make pages of
// 30, 30, 30 and 10, and the fifth read, being empty, brings the end page. The case names become
// test names, so they must be alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Streams, ReaderPages,
    ::testing::Values(Case{"Empty", 0, INT64_MAX, SIZE_MAX, {}, 1},
                      Case{"LimitZeroReadsNothing", 500, 0, SIZE_MAX, {}, 0},
                      Case{"NegativeLimitCountsAsZero", 500, -5, SIZE_MAX, {}, 0},
                      // The page that reaches the limit is followed by the end page: no further read.
                      Case{"ExactlyTheLimit", 250, 250, SIZE_MAX, {100, 100, 50}, 3},
                      Case{"LongerThanTheLimit", 1000, 250, SIZE_MAX, {100, 100, 50}, 3},
                      Case{"UnlimitedEndsWithAnEmptyRead", 250, INT64_MAX, SIZE_MAX, {100, 100, 50}, 4},
                      Case{"ShortReads", 100, INT64_MAX, 30, {30, 30, 30, 10}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StreamAsynchronousReaderTest, SixteenPagesThenTheEndPageAsTheSeventeenthEntry) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(16 * 100)});
    StreamAsynchronousReader reader(stream, 16 * 100, 16, 100);
    ASSERT_TRUE(waitFinished(reader));
    // The end page takes no buffer and does not count against the page limit, so a reader with all
    // 16 pages full can still finish without a recycle.
    EXPECT_EQ(reader.validPageCount(), 17);
    EXPECT_EQ(reader.bufferCount(), 16);
    EXPECT_TRUE(reader.front(17).back().isEnd());
    EXPECT_EQ(reader.front(40).size(), 17u);
}

TEST(StreamAsynchronousReaderTest, AFullReaderWaitsForARecycledPageAndReusesIt) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(40 * 100)});
    StreamAsynchronousReader reader(stream, INT64_MAX, 4, 100);
    ASSERT_TRUE(waitFor([&] { return reader.validPageCount() == 4; }));
    // Gives the thread time to read a fifth page if it were going to; without the pause the next
    // checks would prove little.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(reader.validPageCount(), 4);
    EXPECT_EQ(stream->reads(), 4u);
    EXPECT_FALSE(reader.isFinish());
    EXPECT_EQ(reader.recycleFront(2), 2);
    ASSERT_TRUE(waitFor([&] { return reader.validPageCount() == 4; }));
    // Two recycled pages allow exactly two more reads, 4 + 2.
    EXPECT_EQ(stream->reads(), 6u);
    // 40 pages in all, less the two recycled above.
    EXPECT_EQ(drain(reader).size(), 38u);
    EXPECT_EQ(reader.bufferCount(), 4);
}

TEST(StreamAsynchronousReaderTest, AFailureAtReadKEndsTheThreadWithTheErrorAndNoEndPage) {
    // failAtRead counts from zero: reads 0 and 1 give pages, and read 2 throws but is counted,
    // hence 3 reads below.
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(1000), .failAtRead = 2});
    StreamAsynchronousReader reader(stream, INT64_MAX, 16, 100);
    ASSERT_TRUE(waitFinished(reader));
    ASSERT_NE(reader.error(), nullptr);
    // The exception was caught on the reader's thread and kept; rethrowing it here is how its type
    // can be checked.
    EXPECT_THROW(std::rethrow_exception(reader.error()), Http::WebException);
    EXPECT_EQ(reader.validPageCount(), 2);
    EXPECT_FALSE(reader.front(2).back().isEnd());
    EXPECT_EQ(stream->reads(), 3u);
}

TEST(StreamAsynchronousReaderTest, AReadThatBlocksGoesOnWhenReleased) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(150), .holdReads = true});
    StreamAsynchronousReader reader(stream, INT64_MAX, 16, 100);
    // Once the thread is known to be inside the read, having no page means that it is blocked and
    // not merely slow to start.
    ASSERT_TRUE(waitFor([&] { return stream->waiting(); }));
    EXPECT_EQ(reader.validPageCount(), 0);
    EXPECT_FALSE(reader.isFinish());
    stream->release();
    EXPECT_EQ(drain(reader), (std::vector<int32_t>{100, 50}));
}

// Stops: the destructor ends a thread that waits for a page, and one inside a blocked read, in
// bounded time.
TEST(StreamAsynchronousReaderTest, DestroyingStopsAThreadWaitingForAPage) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(100 * 100)});
    // Held by pointer so that the destructor runs at a chosen, timed point.
    auto reader = std::make_unique<StreamAsynchronousReader>(stream, INT64_MAX, 2, 100);
    ASSERT_TRUE(waitFor([&] { return reader->validPageCount() == 2; }));
    const auto start = std::chrono::steady_clock::now();
    reader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // Waking the waiting thread to stop it must not lead to one more read.
    EXPECT_EQ(stream->reads(), 2u);
}

TEST(StreamAsynchronousReaderTest, DestroyingClosesTheStreamSoABlockedReadEnds) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(100), .holdReads = true});
    auto reader = std::make_unique<StreamAsynchronousReader>(stream, INT64_MAX, 16, 100);
    ASSERT_TRUE(waitFor([&] { return stream->waiting(); }));
    const auto start = std::chrono::steady_clock::now();
    // release() is not called here, so the read can end only through the close.
    reader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(stream->closed());
}

TEST(StreamAsynchronousReaderTest, StopEndsTheWaitForAPageWithoutAnEndPage) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(100 * 100)});
    StreamAsynchronousReader reader(stream, INT64_MAX, 2, 100);
    ASSERT_TRUE(waitFor([&] { return reader.validPageCount() == 2; }));
    reader.stop();
    // Frees both pages, which would let a running reader go on. After stop() neither a data page
    // nor an end page may follow.
    EXPECT_EQ(reader.recycleFront(2), 2);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(reader.validPageCount(), 0);
    EXPECT_EQ(stream->reads(), 2u);
}

TEST(StreamAsynchronousReaderTest, WaitingUsesNoProcessorTime) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(100 * 100)});
    StreamAsynchronousReader full(stream, INT64_MAX, 2, 100);
    // The second reader covers the other kind of wait, inside a read, so both are measured in the
    // same interval.
    auto blocked = std::make_shared<ScriptedStream>(ScriptedStream::Script{.bytes = pattern(100), .holdReads = true});
    StreamAsynchronousReader reading(blocked, INT64_MAX, 2, 100);
    ASSERT_TRUE(waitFor([&] { return full.validPageCount() == 2 && blocked->waiting(); }));
    // clock() counts the processor time of all threads of the process, so one spinning thread
    // would add about 0.2 s during the sleep, ten times the bound.
    const std::clock_t before = std::clock();
    std::this_thread::sleep_for(200ms);
    const double seconds = double(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 0.02);
}

TEST(StreamAsynchronousReaderTest, RefusesPageLimitsAndSizesThatAreNotPositive) {
    auto stream = std::make_shared<ScriptedStream>(ScriptedStream::Script{});
    // The read limit of 10 is valid, so the refusal comes from the page limit of 0 here and the
    // page size of -1 below.
    EXPECT_THROW(StreamAsynchronousReader(stream, 10, 0, 100), std::invalid_argument);
    EXPECT_THROW(StreamAsynchronousReader(stream, 10, 16, -1), std::invalid_argument);
}

} // namespace
