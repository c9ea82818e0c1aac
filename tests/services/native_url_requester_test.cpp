// URL requests on the scripted transport, through the fake native module by registered name: the
// course of a request, tick by tick, and what the four callbacks see.

#include "services/native_url_requester.h"

#include "host/main_entry.h"
#include "host/native_coroutine.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "services/native_io_manager.h"
#include "tests/services/url_request_support.h"
#include "tests/support/http/scripted_http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nh::test::FakeGame;
using nh::test::ScriptedTransport;
using nh::test::ServicesHost;
using nh::test::UrlCallbacks;
using nh::test::UrlStart;
using Reply = ScriptedTransport::Reply;

// Byte i is i * 7 % 251, so the pattern repeats every 251 bytes. That does not divide the
// 16384-byte page, so pages that are swapped, repeated or shifted by a few bytes fail a comparison
// with the expected content.
std::string bytes(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(i * 7 % 251);
    return s;
}

// Drives requests by hand: a test scripts the replies, starts requests, and each tick moves them
// on. Wall clock time stands still unless a test advances it, while the reader threads run in real
// time, so tests that count ticks hold the reads back until they want them.
class UrlRequestTest : public ::testing::Test {
protected:
    UrlRequestTest() {
        // Reads m_now at each call, so advance() takes effect at the very next tick.
        engine::Application::setWallClock([this] { return m_now; });
        callbacks.exportAll(ServicesHost::game());
    }

    // One tick is one update of the manager, without an engine frame around it; a frame makes two
    // of them, one in update and one in late update.
    static void tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            NativeIOManager::doUpdate();
    }
    // Ticks until the condition holds (the reader threads fill pages meanwhile); bounded.
    static bool tickUntil(const std::function<bool()>& done) {
        // Uses the steady clock because the wall clock is the test's own and would never reach a
        // limit.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            tick();
            std::this_thread::sleep_for(200us);
        }
        return true;
    }
    // Counts all terminations recorded so far, so a test with several requests passes the total. A
    // failed assertion here leaves only this helper, not the test, which is why many tests check
    // the size again before they index.
    void finish(size_t terminates = 1) {
        ASSERT_TRUE(tickUntil([&] { return callbacks.terminates.size() >= terminates; }));
    }
    // Lets send i's held stream go on and waits until it has made that many reads.
    void readThrough(size_t i, size_t reads) {
        // Needs a tick beforehand: nothing is sent before it, and at() throws for a request that
        // was not sent.
        const auto& stream = transport->sent().at(i)->stream;
        ASSERT_NE(stream, nullptr);
        stream->release();
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (stream->reads() < reads && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        ASSERT_GE(stream->reads(), reads);
        // A read is counted before its page is handed over, so the count alone does not prove that
        // the next tick will see the page.
        std::this_thread::sleep_for(20ms); // the last read's page is filed
    }
    void advance(std::chrono::milliseconds by) { m_now += by; }
    // A request started with timeoutMs whose response never comes ends as timed out (result 14)
    // when the wall clock has gone on by watch since it was sent, not a millisecond before.
    void expectHeldRequestTimesOutAt(int32_t timeoutMs, std::chrono::milliseconds watch) {
        // Traced for a watch of 1000 ms: sent at 0, still alive at 999, ended at 1000. It expects
        // no earlier termination in the test, since it checks that the list is empty and then
        // holds exactly one.
        transport->script({.holdResponse = true});
        nh::test::startRequest({.timeoutMs = timeoutMs});
        // This tick sends the request and so starts the watch; advancing the clock before it would
        // not count.
        tick();
        advance(watch - 1ms);
        tick();
        EXPECT_TRUE(callbacks.terminates.empty());
        advance(1ms);
        tick();
        ASSERT_EQ(callbacks.terminates.size(), 1u);
        EXPECT_EQ(callbacks.terminates[0].resultType, 14);
    }
    // Keeps the first line of each interface warning, and leaves out those that concern
    // OnCriticalMessage, so that tests can count and index the reports of the callbacks they look
    // at.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const std::string& w : host.logged(engine::LogLevel::Warning))
            if (w.starts_with("Interface ") && w.find("OnCriticalMessage") == std::string::npos)
                out.push_back(w.substr(0, w.find('\n')));
        return out;
    }
    const ScriptedTransport::Sent& sent(size_t i = 0) const { return *transport->sent().at(i); }

    // The order of these members matters: the transport is installed before the host is built, and
    // as members are destroyed in reverse, it is still installed while the host goes down.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    ScriptedTransport::Install install{transport};
    ServicesHost host{nh::test::urlRequestRows()};
    UrlCallbacks callbacks;
    std::chrono::system_clock::time_point m_now{std::chrono::seconds(1'700'000'000)};
};

// The module sees the entry points in registration order, so the position of the family is checked
// along with its names.
TEST_F(UrlRequestTest, TheFamilySitsBetweenTheSystemCallsAndThePreferences) {
    const std::vector<std::string> names = FakeGame::instance().registeredNames();
    auto at = std::find(names.begin(), names.end(), "NativeInterface.SystemsInvoke.TemporaryStringForInterface");
    ASSERT_NE(at, names.end());
    // Five counts the found name itself and the four after it, which keeps the range below inside
    // the vector.
    ASSERT_GE(names.end() - at, 5);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              (std::vector<std::string>{"NativeInterface.SystemsInvoke.NetworkUrlProgress",
                                        "NativeInterface.SystemsInvoke.NetworkUrlCancel",
                                        "NativeInterface.SystemsInvoke.NetworkUrlFetchStatus",
                                        "NativeInterface.SystemsInvoke.PreferenceDeleteAll"}));
}

// Starting only hands out a handle. The exchange begins with the next tick, so a caller has its
// handle before any callback can mention it.
TEST_F(UrlRequestTest, HandlesCountUpAndNothingIsSentBeforeTheFirstTick) {
    transport->script({.body = "abc"});
    EXPECT_EQ(nh::test::startRequest({}), "Url1");
    EXPECT_EQ(transport->sent().size(), 0u);
    tick();
    ASSERT_EQ(transport->sent().size(), 1u);
    finish();
    // An event names the callback and the handle, then its numbers: the total for a confirmation,
    // the block size and the total for content, the result type for a termination.
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 3", "content Url1 3 3", "terminate Url1 0"}));
    ASSERT_EQ(callbacks.terminates.size(), 1u);
    const UrlCallbacks::Terminate& end = callbacks.terminates[0];
    // On success neither a name nor a text is passed, which differs from passing empty ones.
    EXPECT_EQ(end.resultName, std::nullopt);
    EXPECT_EQ(end.resultText, std::nullopt);
    EXPECT_EQ(end.contentTotal, 3);
    EXPECT_EQ(end.context, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(callbacks.content, "abc");
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    // Serials are never reused.
    EXPECT_EQ(nh::test::startRequest({}), "Url2");
}

// Statuses: a failure status ends the request before any other callback; with an offset only a
// 206 from that offset is a success.
struct StatusCase {
    // The name labels the case in the test's own name and in failure output, so it must be unique
    // and made of letters and digits.
    const char* name;
    int32_t status;
    int64_t offset;
    std::vector<Http::Header> contentHeaders;
    int32_t resultType;
    std::optional<std::string> resultText;
};

// googletest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class UrlRequestStatus : public UrlRequestTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UrlRequestStatus, EndsAsTheTableSays) {
    const StatusCase& c = GetParam();
    // Carries a header and a body so that a header, confirmation or content callback would have
    // something to report if the status were not checked first.
    transport->script({.status = c.status, .headers = {{"X-Seen", "1"}}, .contentHeaders = c.contentHeaders, .body = "0123456789"});
    nh::test::startRequest({.offset = c.offset});
    finish();
    ASSERT_EQ(callbacks.terminates.size(), 1u);
    EXPECT_EQ(callbacks.terminates[0].resultType, c.resultType);
    EXPECT_EQ(callbacks.terminates[0].resultText, c.resultText);
    if (c.resultType != 0) {
        EXPECT_EQ(callbacks.events.size(), 1u) << "no header, confirmation or content callback";
        EXPECT_EQ(callbacks.terminates[0].resultName, "WebException");
        // A failed request passes -1 for the total, whatever length the response announced.
        EXPECT_EQ(callbacks.terminates[0].contentTotal, -1);
    }
}

// A failure text is the status name and its number, and a number without a name stands on both
// sides, as in 599:599. With an offset of 10, a 200 fails because the whole file would come, and
// so does a 206 that starts at 0 or does not say where it starts.
INSTANTIATE_TEST_SUITE_P(
    Statuses, UrlRequestStatus,
    ::testing::Values(StatusCase{"NotFound", 404, 0, {}, 7, "NotFound:404"},
                      StatusCase{"ServerError", 500, 0, {}, 7, "InternalServerError:500"},
                      StatusCase{"CodeWithoutAName", 599, 0, {}, 7, "599:599"},
                      StatusCase{"RedirectNotFollowed", 304, 0, {}, 7, "NotModified:304"},
                      StatusCase{"NoContentIsASuccess", 204, 0, {}, 0, std::nullopt},
                      StatusCase{"RangeIgnored", 200, 10, {}, 7, "OK:200"},
                      StatusCase{"RangeFromElsewhere", 206, 10, {{"Content-Range", "bytes 0-9/20"}}, 7, "PartialContent:206"},
                      StatusCase{"RangeWithoutContentRange", 206, 10, {}, 7, "PartialContent:206"},
                      StatusCase{"RangeHonoured", 206, 10, {{"Content-Range", "bytes 10-19/20"}}, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Two values of one name give two callbacks and are not joined, which matters for Set-Cookie,
// where a joined value could not be split again reliably.
TEST_F(UrlRequestTest, HeadersAreReportedInOrderOncePerValueWithoutTheContentHeaders) {
    transport->script({.headers = {{"Server", "test"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}},
                       .contentHeaders = {{"Content-Type", "text/plain"}},
                       .body = "x"});
    nh::test::startRequest({});
    finish();
    EXPECT_EQ(callbacks.events,
              (std::vector<std::string>{"header Url1 Server=test", "header Url1 Set-Cookie=a=1", "header Url1 Set-Cookie=b=2",
                                        "confirm Url1 1", "content Url1 1 1", "terminate Url1 0"}));
}

TEST_F(UrlRequestTest, NoHeaderCallbackWhenHeadersAreNotAsked) {
    transport->script({.headers = {{"Server", "test"}}, .body = "x"});
    nh::test::startRequest({.fetchHeader = false});
    finish();
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 1", "content Url1 1 1", "terminate Url1 0"}));
}

// An absent body makes a GET, while an empty one is still a body and makes a POST. A negative
// offset is sent as no range at all.
TEST_F(UrlRequestTest, TheRequestCarriesTheRangeTheHeadersAndTheBody) {
    struct Row {
        UrlStart start;
        std::string method;
        std::optional<std::string> body;
        int64_t rangeFrom;
        std::vector<Http::Header> headers;
    };
    // The length is given because a plain literal would end at the first NUL. The first 8 bytes
    // hold "a=b=c" and "x", each with its NUL; the ninth byte would add the empty entry.
    const std::string list("a=b=c\0x\0\0last=1", 15);
    const Row rows[] = {
        {{.offset = 0}, "GET", std::nullopt, 0, {}},
        {{.offset = 1}, "GET", std::nullopt, 1, {}},
        {{.offset = -5}, "GET", std::nullopt, 0, {}},
        {{.body = std::string()}, "POST", std::string(), 0, {}},
        {{.body = std::string("p\0q", 3)}, "POST", std::string("p\0q", 3), 0, {}},
        // Split at the first "=": a value keeps its own; no "=" is an empty value; an empty entry
        // is a header without a name, which the client refuses (below).
        {{.headerList = list.substr(0, 8)}, "GET", std::nullopt, 0, {{"a", "b=c"}, {"x", ""}}},
    };
    // All are started before the single tick below, and they are sent in the order they were
    // started, so sent(i) belongs to rows[i]. The 204 replies keep content out of the way.
    for (const Row& row : rows) {
        transport->script({.status = 204});
        nh::test::startRequest(row.start);
    }
    tick();
    ASSERT_EQ(transport->sent().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const Http::Request& request = sent(i).request;
        EXPECT_EQ(request.method, rows[i].method);
        EXPECT_EQ(request.address, "http://example.test/file");
        // Whether there is a body is compared first, as an empty and an absent one would otherwise
        // look the same.
        ASSERT_EQ(request.body.has_value(), rows[i].body.has_value());
        if (request.body)
            EXPECT_EQ(std::string(request.body->begin(), request.body->end()), *rows[i].body);
        EXPECT_EQ(request.rangeFrom, rows[i].rangeFrom);
        EXPECT_EQ(request.headers, rows[i].headers);
    }
}

// The list is split at NULs only, so CR and LF stay inside the value of the second header. One
// refused header stops the whole request before it is sent, although the first header is fine.
TEST_F(UrlRequestTest, ARefusedHeaderEndsTheRequestWithTheClientsRefusal) {
    const std::string list("X-Ok=1\0X-Evil=a\r\nInjected: yes", 30);
    nh::test::startRequest({.headerList = list});
    finish();
    EXPECT_TRUE(transport->sent().empty());
    ASSERT_EQ(callbacks.terminates.size(), 1u);
    EXPECT_EQ(callbacks.terminates[0].resultType, -2);
    EXPECT_EQ(callbacks.terminates[0].resultName, "invalid_argument");
    EXPECT_EQ(callbacks.terminates[0].resultText, "The value of the request header X-Evil holds CR, LF or NUL");
}

// Declining is not a failure: the result is 0, no block is offered, and the total still tells the
// module how large the content would have been.
TEST_F(UrlRequestTest, ADeclinedContentEndsWithZeroAndTheContentLength) {
    callbacks.confirmAnswer = false;
    transport->script({.body = bytes(500)});
    nh::test::startRequest({});
    finish();
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 500", "terminate Url1 0"}));
    EXPECT_EQ(callbacks.terminates.at(0).contentTotal, 500);
}

// The answer of the confirmation overrides the fetchContent given at the start; the default counts
// only when there is no answer.
TEST_F(UrlRequestTest, TheConfirmationMayAskForContentThatWasNotTheDefault) {
    callbacks.confirmAnswer = true;
    transport->script({.body = "abc"});
    nh::test::startRequest({.fetchContent = false});
    finish();
    EXPECT_EQ(callbacks.content, "abc");
}

// 20000 bytes come as a page of 16384 and a rest of 3616. The first answer takes 10 bytes, so the
// same page is offered again with 16374, ten bytes further on.
TEST_F(UrlRequestTest, APartlyConsumedBlockIsOfferedAgainFromWhereItStopped) {
    callbacks.contentAnswers = {10};
    transport->script({.body = bytes(20000)});
    nh::test::startRequest({});
    finish();
    ASSERT_GE(callbacks.events.size(), 4u);
    EXPECT_EQ(callbacks.events[1], "content Url1 16384 20000");
    EXPECT_EQ(callbacks.events[2], "content Url1 16374 20000");
    EXPECT_EQ(callbacks.blockPointers[1], callbacks.blockPointers[0] + 10);
    EXPECT_EQ(callbacks.events[3], "content Url1 3616 20000");
    // The next page arrives at the same address as the first: the buffer is reused, so a module
    // must not keep the pointer after its callback.
    EXPECT_EQ(callbacks.blockPointers[2], callbacks.blockPointers[0]);
    EXPECT_EQ(callbacks.content, bytes(20000));
    EXPECT_EQ(callbacks.events.back(), "terminate Url1 0");
}

// A nonzero partial answer leads to another offer in the same tick, a zero ends the tick. The
// answers 5, 0, 0 give 100 and 95 in the second tick, 95 in the third, and in the fourth 95 again,
// now taken whole, followed by the termination.
TEST_F(UrlRequestTest, AZeroAnswerEndsTheTickAndTheRestIsOfferedNextTick) {
    callbacks.contentAnswers = {5, 0, 0};
    // Holding the reads keeps the content out of the first tick, which would otherwise depend on
    // how fast the reader thread is.
    transport->script({.body = bytes(100), .stream = {.holdReads = true}});
    nh::test::startRequest({});
    tick();
    EXPECT_EQ(callbacks.events, std::vector<std::string>{"confirm Url1 100"});
    readThrough(0, 2);
    tick();
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 100", "content Url1 100 100", "content Url1 95 100"}));
    tick();
    EXPECT_EQ(callbacks.events.back(), "content Url1 95 100");
    tick();
    EXPECT_EQ(callbacks.events.back(), "terminate Url1 0");
    EXPECT_EQ(callbacks.events.size(), 6u);
    EXPECT_EQ(callbacks.content, bytes(100));
}

// Zero means "not now": the request neither loops within a tick nor gives up. Fifty ticks give
// fifty offers, and with the confirmation 51 events.
TEST_F(UrlRequestTest, ACallbackThatAlwaysAnswersZeroIsCalledOncePerTick) {
    callbacks.contentAnswers = std::deque<int32_t>(1000, 0);
    transport->script({.body = bytes(100), .stream = {.holdReads = true}});
    nh::test::startRequest({});
    tick();
    readThrough(0, 2);
    tick(50);
    EXPECT_EQ(callbacks.events.size(), 51u);
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 1u);
}

// An answer has to lie between 0 and the size of the block offered. With 100 bytes on offer, -1
// cancels and 101 claims more than was there; both end the request and close its stream.
TEST_F(UrlRequestTest, WriterFailuresEndTheRequest) {
    struct Row {
        int32_t answer;
        std::string text;
    };
    for (const Row& row : {Row{-1, "Cancel by writer"}, Row{101, "Writer overflow"}}) {
        SCOPED_TRACE(row.text);
        // finish() counts every termination so far, so the one from the previous row would satisfy
        // it at once.
        callbacks.terminates.clear();
        callbacks.contentAnswers = {row.answer};
        transport->script({.body = bytes(100)});
        nh::test::startRequest({});
        finish();
        ASSERT_EQ(callbacks.terminates.size(), 1u);
        EXPECT_EQ(callbacks.terminates[0].resultType, -1);
        EXPECT_EQ(callbacks.terminates[0].resultName, "runtime_error");
        EXPECT_EQ(callbacks.terminates[0].resultText, row.text);
        EXPECT_EQ(callbacks.terminates[0].contentTotal, -1);
        EXPECT_TRUE(transport->sent().back()->stream->closed());
    }
}

// The limit bounds what is delivered, not what is announced: 1000 bytes reach the module, but each
// total stays 5000. Stopping short of the content length is no error here.
TEST_F(UrlRequestTest, ALimitEndsTheContentEarlyAndTheTotalIsTheContentLength) {
    transport->script({.body = bytes(5000)});
    nh::test::startRequest({.limit = 1000});
    finish();
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 5000", "content Url1 1000 5000", "terminate Url1 0"}));
    EXPECT_EQ(callbacks.terminates.at(0).contentTotal, 5000);
    EXPECT_EQ(callbacks.content, bytes(1000));
}

// The confirmation and the content callbacks count from the start of the file, 100 + 50 = 150,
// while the termination passes the length of this response alone, 50.
TEST_F(UrlRequestTest, TotalsCountTheOffsetExceptTheTerminatesOwn) {
    transport->script({.status = 206, .contentHeaders = {{"Content-Range", "bytes 100-149/150"}}, .body = bytes(50)});
    nh::test::startRequest({.offset = 100});
    finish();
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 150", "content Url1 50 150", "terminate Url1 0"}));
    EXPECT_EQ(callbacks.terminates.at(0).contentTotal, 50);
}

// The length is 3 * 2^30 = 3221225472, above 2147483647, the largest a 32-bit total can hold; it
// is capped instead of wrapping to a negative number.
TEST_F(UrlRequestTest, TotalsAboveTheLargest32BitNumberArePassedAsTheLargest) {
    transport->script({.contentLength = int64_t(3) << 30, .body = bytes(10)});
    // The limit equals the 10 bytes the body really has; without it the request would go on to
    // miss the announced length and fail.
    nh::test::startRequest({.limit = 10});
    finish();
    EXPECT_EQ(callbacks.events,
              (std::vector<std::string>{"confirm Url1 2147483647", "content Url1 10 2147483647", "terminate Url1 0"}));
    EXPECT_EQ(callbacks.terminates.at(0).contentTotal, 2147483647);
}

// Each row is a request of its own, and all run side by side, so a failure in one must not disturb
// the others.
TEST_F(UrlRequestTest, FailuresOfTheExchangeAndTheStream) {
    struct Row {
        const char* name;
        Reply reply;
        int32_t resultType;
        std::string resultName;
        std::string resultText;
    };
    // Zero is the result of a success, so an exception whose status is zero ends with 16 instead.
    // A body must match its announced length both ways: 50 of 100 and 50 of 10 both fail. The last
    // text names Url8, so that row must stay the eighth.
    Row rows[] = {
        {"MissingResponse", {.noResponse = true}, 16, "WebException", "Missing Response"},
        {"TransportFailure",
         {.failure = std::make_exception_ptr(Http::WebException("refused", Http::WebStatus::ConnectFailure))},
         2,
         "WebException",
         "refused"},
        {"WebStatusZeroCountsAsUnknown",
         {.failure = std::make_exception_ptr(Http::WebException("odd", Http::WebStatus::Success))},
         16,
         "WebException",
         "odd"},
        {"NoStream", {.body = "abc", .noStream = true}, 16, "WebException", "Response Steam Get Error"},
        {"ShortBody", {.contentLength = 100, .body = bytes(50)}, 16, "WebException", "Check Content Length(50/100)"},
        {"LongBody", {.contentLength = 10, .body = bytes(50)}, 16, "WebException", "Check Content Length(50/10)"},
        {"ReaderFailure",
         {.body = bytes(100), .stream = {.chunk = 10, .failAtRead = 3}},
         3,
         "WebException",
         "The scripted connection dropped"},
        {"NoContentLength", {.noContentLength = true, .body = "abc"}, -3, "logic_error", "The response to Url8 has no content length"},
    };
    // Only the reply is moved out of a row; the expected values are still read further down.
    for (Row& row : rows)
        transport->script(std::move(row.reply));
    for (size_t i = 0; i < std::size(rows); ++i)
        nh::test::startRequest({});
    finish(std::size(rows));
    ASSERT_EQ(callbacks.terminates.size(), std::size(rows));
    // Requests may end in any order, as their readers run on separate threads, so results are
    // matched by handle.
    std::map<std::string, UrlCallbacks::Terminate> byHandle;
    for (const UrlCallbacks::Terminate& end : callbacks.terminates)
        byHandle[end.handle] = end;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const UrlCallbacks::Terminate& end = byHandle["Url" + std::to_string(i + 1)];
        EXPECT_EQ(end.resultType, rows[i].resultType);
        EXPECT_EQ(end.resultName, rows[i].resultName);
        EXPECT_EQ(end.resultText, rows[i].resultText);
        EXPECT_EQ(end.contentTotal, -1);
    }
    // No confirmation for a response without a length.
    EXPECT_EQ(std::count(callbacks.events.begin(), callbacks.events.end(), "confirm Url8 0"), 0);
}

// The client gets the 100 ms as asked, and the requester watches for ten times that, 1000 ms, by
// the wall clock. This covers a client that never reports its own time-out.
TEST_F(UrlRequestTest, TheTenFoldTimeOutIsWatchedOnTheWallClock) {
    // Stops the test if the helper gave up, since terminates[0] is read just below.
    ASSERT_NO_FATAL_FAILURE(expectHeldRequestTimesOutAt(100, 1000ms));
    EXPECT_EQ(sent().timeout, 100ms);
    EXPECT_EQ(callbacks.terminates[0].resultText, "Request Time Out");
    EXPECT_GE(sent().cancels, 1);
}

// 2147483647 * 10 is 21474836470 ms, about 248 days, which does not fit 32 bits. A wrapped product
// would end the request too early or not at the expected moment.
TEST_F(UrlRequestTest, TenTimesTheLargestTimeOutIsComputedIn64Bits) {
    expectHeldRequestTimesOutAt(INT32_MAX, std::chrono::milliseconds(int64_t(INT32_MAX) * 10));
}

// Neither value means "at once" or "for ever": both leave the client's default of 100 seconds in
// place.
TEST_F(UrlRequestTest, ATimeOutOfZeroOrLessKeepsTheDefault) {
    transport->script({.status = 204});
    transport->script({.status = 204});
    nh::test::startRequest({.timeoutMs = 0});
    nh::test::startRequest({.timeoutMs = -7});
    tick();
    EXPECT_EQ(sent(0).timeout, Http::Client::kDefaultTimeout);
    EXPECT_EQ(sent(1).timeout, 100'000ms);
}

// Here the response arrives and only its stream stays away. The same tenfold rule applies, 10 ms
// giving 100 ms, with the same result type but a text that names the stream.
TEST_F(UrlRequestTest, TheStreamTimeOutIsWatchedToo) {
    transport->script({.body = "abc", .holdStream = true});
    nh::test::startRequest({.timeoutMs = 10});
    tick();
    advance(100ms);
    tick();
    ASSERT_EQ(callbacks.terminates.size(), 1u);
    EXPECT_EQ(callbacks.terminates[0].resultType, 14);
    EXPECT_EQ(callbacks.terminates[0].resultText, "Response Steam Time Out");
}

// The address is checked when the request is started: the entry point gives no handle, the failure
// is reported, and no client is created and no callback follows.
TEST_F(UrlRequestTest, AnAddressThatIsNotAbsoluteHttpFailsTheEntryPointAndLeavesNoRequest) {
    for (const char* url : {"ftp://example.test/file", "file:///etc/passwd", "/relative/path", "example.test/file", "http://"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(nh::test::startRequest({.url = url}), "<zero>");
        EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    }
    EXPECT_EQ(reports().size(), 5u);
    EXPECT_TRUE(reports()[0].starts_with("Interface Callback [NetworkUrlProgress('ftp://example.test/file',"));
    tick();
    EXPECT_TRUE(callbacks.events.empty());
    EXPECT_EQ(transport->clients(), 0);
    // The next request's serial follows the failed ones.
    EXPECT_EQ(nh::test::startRequest({}), "Url6");
}

// Both entry points answer 0 for a running, an unknown and an empty handle alike. The length of 77
// is there to show that the status call leaves the caller's buffer untouched, and the request runs
// on to its normal end.
TEST_F(UrlRequestTest, CancelAndFetchStatusDoNothing) {
    transport->script({.body = "abc"});
    nh::test::startRequest({});
    NhStrBuff info{77, nullptr};
    for (const char* handle : {"Url1", "Url9", ""}) {
        EXPECT_EQ((ServicesHost::call<NhBool(NhStrZeroTrmt)>("SystemsInvoke", "NetworkUrlCancel", NhStrZeroTrmt{handle})), 0);
        EXPECT_EQ((ServicesHost::call<NhBool(NhStrZeroTrmt, NhTypeRef)>("SystemsInvoke", "NetworkUrlFetchStatus",
                                                                          NhStrZeroTrmt{handle}, NhTypeRef{&info})),
                  0);
    }
    EXPECT_EQ(info.len, 77);
    finish();
    EXPECT_EQ(callbacks.content, "abc");
}

// A callback the module does not export costs one report for each attempt to call it, and the
// request goes on as if it had given no answer.
TEST_F(UrlRequestTest, MissingCallbacksAreReportedAndTheRequestStillEnds) {
    FakeGame::instance().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader", nullptr);
    FakeGame::instance().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm", nullptr);
    FakeGame::instance().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate", nullptr);
    transport->script({.headers = {{"A", "1"}}, .body = "abc"});
    nh::test::startRequest({});
    // Waits on the number of running requests, as without the terminate callback no termination is
    // ever recorded and finish() would run into its limit.
    ASSERT_TRUE(tickUntil([] { return NativeUrlRequester::progressingCount() == 0; }));
    // The confirmation kept the default: the content came.
    EXPECT_EQ(callbacks.content, "abc");
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    const std::vector<std::string> lines = reports();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("Interface Invoke [OnNetworkUrlResponceHeader()]"));
    EXPECT_TRUE(lines[1].starts_with("Interface Invoke [OnNetworkUrlResponceConfirm()]"));
    EXPECT_TRUE(lines[2].starts_with("Interface Invoke [OnNetworkUrlResponceTerminate()]"));
}

// Without the callback nobody takes the content, so the block stays on offer: three ticks give
// three reports and the request is still running.
TEST_F(UrlRequestTest, AMissingContentCallbackCountsAsZeroOncePerTick) {
    FakeGame::instance().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent", nullptr);
    transport->script({.body = "abc", .stream = {.holdReads = true}});
    nh::test::startRequest({});
    tick();
    // The content has to be there before the ticks are counted; a tick without a page would add no
    // report.
    readThrough(0, 2);
    tick(3);
    EXPECT_EQ(reports().size(), 3u);
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 1u);
}

// A module may force a tick while it is handling content. The nested tick runs the queue, but
// passes over the request whose callback is still on the stack, as offering it the same page again
// would break its place in the content.
TEST_F(UrlRequestTest, AForcedTickInsideAContentCallbackSkipsThatRequest) {
    int queuedRan = 0;
    size_t callsDuringNested = 0;
    // Compares the number of events before and after the nested tick, so a callback made from
    // within it would be counted.
    callbacks.duringContent = [&] {
        const size_t before = callbacks.events.size();
        NativeCoroutine::asyncOrderInstantDelegate([&] { ++queuedRan; });
        ServicesHost::call<void()>("SystemsInvoke", "ForceRoutineAsyncSystem");
        callsDuringNested += callbacks.events.size() - before;
    };
    transport->script({.body = bytes(40000), .stream = {.holdReads = true}});
    nh::test::startRequest({});
    tick();
    readThrough(0, 4);
    tick();
    EXPECT_EQ(callbacks.events,
              (std::vector<std::string>{"confirm Url1 40000", "content Url1 16384 40000", "content Url1 16384 40000",
                                        "content Url1 7232 40000", "terminate Url1 0"}));
    EXPECT_EQ(callsDuringNested, 0u);
    // 40000 bytes come as 16384, 16384 and 7232, so the callback runs three times, and the
    // delegate it queues each time has run in the nested tick.
    EXPECT_EQ(queuedRan, 3);
}

// The list of requests grows while a tick is walking through it; the newcomer is left for the next
// tick.
TEST_F(UrlRequestTest, ARequestStartedInACallbackWaitsForTheNextTick) {
    callbacks.duringContent = [&] {
        // Holds only while Url1 is alone and nothing else was sent, so just one further request is
        // started.
        if (transport->sent().size() == 1 && NativeUrlRequester::progressingCount() == 1)
            nh::test::startRequest({});
    };
    transport->script({.body = "abc", .stream = {.holdReads = true}});
    transport->script({.status = 204});
    nh::test::startRequest({});
    tick();
    readThrough(0, 2);
    tick();
    EXPECT_EQ(callbacks.events.back(), "terminate Url1 0");
    // The tick that ended Url1 also knew of the new request, yet did not send it.
    EXPECT_EQ(transport->sent().size(), 1u);
    tick();
    EXPECT_EQ(transport->sent().size(), 2u);
}

// A frame ticks twice, in update and in late update, and a tick passes on at most the 16 pages the
// reader can hold, so 32 is the ceiling. How many of the second 16 are ready depends on the reader
// thread, hence a range and not a fixed number.
TEST_F(UrlRequestTest, AtMostThirtyTwoPagesReachTheModuleInOneFrame) {
    transport->script({.body = bytes(64 * 16384), .stream = {.holdReads = true}});
    nh::test::startRequest({});
    tick();
    readThrough(0, 16); // the reader holds 16 full pages
    const size_t before = callbacks.events.size();
    engine::Engine::step(0.1f);
    const size_t inFrame = callbacks.events.size() - before;
    EXPECT_GE(inFrame, 16u);
    EXPECT_LE(inFrame, 32u);
    // The cap only spreads the delivery over frames; all 64 pages still arrive, in order.
    ASSERT_TRUE(tickUntil([&] { return !callbacks.terminates.empty(); }));
    EXPECT_EQ(callbacks.content, bytes(64 * 16384));
}

// Covers two stages at once: the first request has a response and waits for its reads, the second
// still waits for its response.
TEST_F(UrlRequestTest, TerminatingTheNativeModuleEndsEveryRequestWithoutCallbacks) {
    transport->script({.body = bytes(64 * 16384), .stream = {.holdReads = true}});
    transport->script({.holdResponse = true});
    nh::test::startRequest({});
    nh::test::startRequest({});
    tick();
    EXPECT_EQ(transport->liveClients(), 2);
    const size_t before = callbacks.events.size();
    Launcher::TerminateGameSystemForce(false);
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    EXPECT_EQ(transport->liveClients(), 0);
    EXPECT_TRUE(transport->sent()[0]->stream->closed());
    tick(3);
    // The module is gone, so not even a terminate callback may be made, neither at once nor by a
    // later tick.
    EXPECT_EQ(callbacks.events.size(), before);
}

// The request cannot be torn down under its own callback, as control still returns into it. It
// ends when the callback is back: no second block is offered and no termination is reported.
TEST_F(UrlRequestTest, TerminatingInsideARequestsOwnCallbackEndsItAfterTheCallback) {
    callbacks.duringContent = [] { Launcher::TerminateGameSystemForce(false); };
    transport->script({.body = bytes(100000)});
    nh::test::startRequest({});
    // Two events are the confirmation and the first block; the termination cannot be waited for,
    // as none comes.
    ASSERT_TRUE(tickUntil([&] { return callbacks.events.size() >= 2; }));
    tick(3);
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"confirm Url1 100000", "content Url1 16384 100000"}));
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    EXPECT_EQ(transport->liveClients(), 0);
}

// Holding the shared pointer keeps the request alive after it has ended and left the list of
// running ones, so it can still be asked. The first call succeeds because no tick has run yet.
TEST_F(UrlRequestTest, TheFetchRangeIsTakenOnlyBeforeTheResponse) {
    transport->script({.body = "abcdef"});
    std::shared_ptr<NativeUrlRequester> request =
        NativeUrlRequester::createProgress("http://example.com/range", nullptr, false, true, std::nullopt, std::nullopt);
    EXPECT_TRUE(request->setContentFetchOffset(2, 3));
    ASSERT_TRUE(tickUntil([&] { return !callbacks.terminates.empty(); }));
    EXPECT_FALSE(request->setContentFetchOffset(0, 0)) << "a response exists";
}

} // namespace
