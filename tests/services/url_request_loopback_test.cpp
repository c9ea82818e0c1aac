// URL requests end to end over libcurl against a loopback server (127.0.0.1 only), started by the
// fake native module by registered name and ticked by the input/output manager.

#include "services/native_url_requester.h"

#include "launch/launcher.h"
#include "services/native_io_manager.h"
#include "tests/services/loopback_server.h"
#include "tests/services/url_request_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nh::test::LoopbackServer;
using nh::test::ServicesHost;
using nh::test::UrlCallbacks;

// The step of 13 modulo 53 repeats only every 53 bytes, so data from a wrong offset is noticed:
// byte 0 is 'A' while byte 1000 is 'P' (13000 % 53 = 15).
std::string bytes(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>('A' + i * 13 % 53);
    return s;
}

// Linux lists one directory per thread of the process here, the server's threads included.
size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The count once the server's pool has stopped growing (bounded).
size_t settledThreadCount() {
    // Two equal counts 20 ms apart are taken as settled; after 100 rounds, about two seconds, the
    // last count is used as it is.
    size_t last = threadCount();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(20ms);
        const size_t now = threadCount();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

// Each test gets its own server, started host and callback record. The handlers run on the
// server's threads and write into the fixture, while the test thread starts requests and ticks the
// manager until the callbacks have reported the end.
class UrlLoopbackTest : public ::testing::Test {
protected:
    UrlLoopbackTest() {
        // All routes are registered before start(), because the server's threads read the table
        // once it listens.
        httplib::Server& r = server.routes();
        r.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello loopback", "text/plain"); });
        r.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        r.Get("/repeated", [](const httplib::Request&, httplib::Response& res) {
            // The headers are a multimap, so the second value stands beside the first instead of
            // replacing it.
            res.headers.emplace("X-Tag", "first");
            res.headers.emplace("X-Tag", "second");
            res.set_content("r", "text/plain");
        });
        r.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            m_seenHeader = req.get_header_value("X-Note");
            m_seenExpect = req.get_header_value("Expect");
            res.set_content(req.method + ":" + req.body, "text/plain");
        });
        r.Get("/range", [this](const httplib::Request& req, httplib::Response& res) {
            m_seenRange = req.get_header_value("Range");
            // The whole body is set here; the library itself cuts it down to the range that was
            // asked for.
            res.set_content(m_body, "application/octet-stream");
        });
        r.Get("/range-ignored", [this](const httplib::Request& req, httplib::Response& res) {
            m_seenRange = req.get_header_value("Range");
            // A server that does not do ranges: the library would otherwise answer the range.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.set_content(m_body, "application/octet-stream");
        });
        r.Get("/slow-headers", [this](const httplib::Request&, httplib::Response& res) {
            // Longer than both the 200 ms timeout and the 2 s bound of the test that uses this
            // route.
            server.pause(3s);
            res.set_content("late", "text/plain");
        });
        r.Get("/slow-body", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(5 * 100, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                // The first 100 bytes go at once and the other four pieces after 100 ms each, so
                // the body takes about 400 ms although no single gap is long.
                if (offset > 0 && !server.pause(100ms))
                    return false;
                sink.write(m_body.data() + offset, 100);
                return true;
            });
        });
        r.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            // At 1000 bytes every 5 ms, the announced 1 GiB would take over an hour, so the
            // transfer is surely still running when the test ends it.
            res.set_content_provider(1 << 30, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (!server.pause(5ms))
                    return false;
                sink.write(m_body.data(), 1000);
                return true;
            });
        });
        r.Get("/dropped", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0)
                    return false; // the connection drops after 100 of 1000 bytes
                sink.write(m_body.data(), 100);
                return true;
            });
        });
        r.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer carries no Content-Length, which is the point of this route; the
            // second call ends the body.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write("chunk", 5);
                else
                    sink.done();
                return true;
            });
        });
        r.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        r.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            // The target is this server's own port, so the test stays on the loopback address
            // whatever the requester does.
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/target");
        });
        r.Get("/pages", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_pages, "application/octet-stream");
        });
        // "/moved/<status>" answers that status with a Location to "/target", for either method.
        const auto moved = [this](const httplib::Request& req, httplib::Response& res) {
            ++m_movedAsked;
            res.status = std::stoi(req.matches[1]);
            res.set_header("Location", "/target");
            res.set_content("moved body", "text/plain");
        };
        r.Get(R"(/moved/(\d+))", moved);
        r.Post(R"(/moved/(\d+))", moved);
        const auto target = [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on several server threads and the test thread reads the list through
            // targetSeen(), so each access takes the mutex.
            std::lock_guard lock(m_mutex);
            m_targetSeen.push_back(req.method + ":" + req.body);
            res.set_content(req.method + ":" + req.body, "text/plain");
        };
        r.Get("/target", target);
        r.Post("/target", target);
        r.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++m_loops;
            res.set_redirect("/loop");
        });
        // Counts answered requests on every route, so zero means that nothing was sent at all.
        r.set_logger([this](const httplib::Request&, const httplib::Response&) { ++m_requests; });
        server.start();
        // These tests need the real transfer to the loopback server, so no replacement transport
        // may be set.
        NativeUrlRequester::setTransport(nullptr);
        // The host member is already constructed when this body runs, so the game module it resets
        // has been reset before the callbacks are exported.
        callbacks.exportAll(ServicesHost::game());
    }

    // Ticks (the manager's pass, as each frame does twice) until n requests have ended; bounded.
    void runUntilEnded(size_t n = 1) {
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (callbacks.terminates.size() < n && std::chrono::steady_clock::now() < until) {
            NativeIOManager::doUpdate();
            std::this_thread::sleep_for(200us);
        }
        // Equality also catches a surplus terminate. A fatal failure leaves only this helper, so
        // the calling test goes on; ended() then throws from at(0) if nothing has ended.
        ASSERT_EQ(callbacks.terminates.size(), n);
    }
    // Any url already in the arguments is overwritten. The result is the new request's handle, or
    // "<zero>" if the start was refused.
    std::string start(const std::string& path, nh::test::UrlStart args = {}) {
        args.url = server.url(path);
        return nh::test::startRequest(args);
    }
    std::vector<std::string> headerEvents() const {
        std::vector<std::string> out;
        // Only the tests' own "X-" headers are kept, since the server adds others that would upset
        // an exact comparison.
        for (const std::string& e : callbacks.events)
            if (e.starts_with("header ") && (e.find(" X-") != std::string::npos))
                out.push_back(e);
        return out;
    }
    const UrlCallbacks::Terminate& ended() const { return callbacks.terminates.at(0); }

    std::vector<std::string> targetSeen() {
        std::lock_guard lock(m_mutex);
        return m_targetSeen;
    }

    std::string m_body = bytes(3000);
    std::string m_pages = bytes(40000); // three pages of content
    std::mutex m_mutex;
    std::vector<std::string> m_targetSeen; // "METHOD:body" of every request that reached "/target"
    // The marker tells a handler that never ran from one that found no such header.
    std::string m_seenRange = "<none>";
    std::string m_seenHeader = "<none>";
    std::string m_seenExpect = "<none>";
    std::atomic<int> m_loops{0};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_movedAsked{0}; // requests that reached "/moved/<status>"
    // Declared after the data that the handlers use, so it is destroyed before that data.
    LoopbackServer server;
    ServicesHost host{nh::test::urlRequestRows()};
    UrlCallbacks callbacks;
};

TEST_F(UrlLoopbackTest, OkBody) {
    // A fresh host numbers its requests from 1, which is why the tests with a single request can
    // expect "Url1" in their events.
    EXPECT_EQ(start("/ok"), "Url1");
    runUntilEnded();
    EXPECT_EQ(callbacks.content, "hello loopback");
    EXPECT_EQ(ended().resultType, 0);
    EXPECT_EQ(ended().contentTotal, 14);
    // The content headers are not among the reported headers.
    for (const std::string& e : callbacks.events)
        EXPECT_EQ(e.find("Content-Length"), std::string::npos) << e;
}

TEST_F(UrlLoopbackTest, NotFound404) {
    start("/status/404", {.fetchHeader = false});
    runUntilEnded();
    // With fetchHeader off no header events come, so this is the whole record: a bad status gives
    // neither a confirm nor content.
    EXPECT_EQ(callbacks.events, std::vector<std::string>{"terminate Url1 7"});
    EXPECT_EQ(ended().resultText, "NotFound:404");
}

TEST_F(UrlLoopbackTest, ServerError500) {
    start("/status/500");
    runUntilEnded();
    EXPECT_EQ(ended().resultType, 7);
    EXPECT_EQ(ended().resultText, "InternalServerError:500");
}

TEST_F(UrlLoopbackTest, RepeatedHeaders) {
    start("/repeated");
    runUntilEnded();
    EXPECT_EQ(headerEvents(), (std::vector<std::string>{"header Url1 X-Tag=first", "header Url1 X-Tag=second"}));
}

TEST_F(UrlLoopbackTest, PostEcho) {
    // The explicit length of 8 keeps the zero byte inside the first body. The empty body must
    // still arrive as a POST, and the last one is long enough to span many server reads' worth of
    // distinct bytes.
    for (const std::string& body : {std::string("pay\0load", 8), std::string(), bytes(4096)}) {
        SCOPED_TRACE(body.size());
        // The record must be empty in each round, because runUntilEnded() waits for exactly one
        // terminate.
        callbacks = {};
        callbacks.exportAll(ServicesHost::game());
        // A list entry ends with a zero byte, counted in the 11. The name ends at the first '=',
        // so the value keeps its own: "a=b".
        start("/echo", {.headerList = std::string("X-Note=a=b\0", 11), .body = body});
        runUntilEnded();
        EXPECT_EQ(callbacks.content, "POST:" + body);
        EXPECT_EQ(m_seenHeader, "a=b");
        EXPECT_EQ(m_seenExpect, ""); // the body went without waiting for a 100 Continue
    }
}

TEST_F(UrlLoopbackTest, RangeHonoured) {
    start("/range", {.offset = 1000});
    runUntilEnded();
    EXPECT_EQ(m_seenRange, "bytes=1000-");
    EXPECT_EQ(ended().resultType, 0);
    EXPECT_EQ(callbacks.content, m_body.substr(1000));
    // The confirm gives the size of the whole resource, 3000, while the terminate counts the bytes
    // of this request, 3000 - 1000 = 2000.
    EXPECT_NE(std::find(callbacks.events.begin(), callbacks.events.end(), "confirm Url1 3000"), callbacks.events.end());
    EXPECT_EQ(ended().contentTotal, 2000);
}

TEST_F(UrlLoopbackTest, RangeIgnored) {
    start("/range-ignored", {.fetchHeader = false, .offset = 1000});
    runUntilEnded();
    EXPECT_EQ(m_seenRange, "bytes=1000-");
    // The whole body would land at the offset: the request fails before any content.
    EXPECT_EQ(callbacks.events, std::vector<std::string>{"terminate Url1 7"});
    // The status itself is a success; it fails here because a request with an offset needs a
    // partial answer and not a plain 200.
    EXPECT_EQ(ended().resultText, "OK:200");
}

TEST_F(UrlLoopbackTest, SlowHeaders) {
    start("/slow-headers", {.timeoutMs = 200});
    const auto began = std::chrono::steady_clock::now();
    runUntilEnded();
    // The bound lies between the 200 ms timeout and the 3 s answer, so passing it shows that the
    // timeout ended the request.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 2s);
    EXPECT_EQ(ended().resultType, 14);
    EXPECT_EQ(ended().resultName, "WebException");
}

TEST_F(UrlLoopbackTest, SlowBody) {
    // The body takes about 400 ms in all, well over this timeout, yet the request succeeds: the
    // timeout does not limit the whole transfer, and each gap of 100 ms stays below it.
    start("/slow-body", {.timeoutMs = 150});
    runUntilEnded();
    EXPECT_EQ(ended().resultType, 0);
    EXPECT_EQ(callbacks.content.size(), 500u);
}

TEST_F(UrlLoopbackTest, DroppedConnection) {
    start("/dropped");
    runUntilEnded();
    EXPECT_EQ(ended().resultType, 8);
    EXPECT_EQ(ended().resultName, "WebException");
    // The failure may overtake bytes that have arrived but are not yet delivered, so anything from
    // 0 to 100 is accepted.
    EXPECT_LE(callbacks.content.size(), 100u);
}

TEST_F(UrlLoopbackTest, ChunkedNoLength) {
    start("/chunked", {.fetchHeader = false});
    runUntilEnded();
    // Without a length there is nothing to confirm, so the request ends before any content is
    // delivered.
    EXPECT_EQ(callbacks.events, std::vector<std::string>{"terminate Url1 -3"});
    EXPECT_EQ(ended().resultText, "The response to Url1 has no content length");
}

TEST_F(UrlLoopbackTest, RedirectFollowed) {
    start("/redirect");
    runUntilEnded();
    EXPECT_EQ(ended().resultType, 0);
    EXPECT_EQ(callbacks.content, "hello loopback");
}

TEST_F(UrlLoopbackTest, ARedirectToAnotherSchemeIsRefused) {
    for (const char* path : {"/to-file", "/to-ftp"}) {
        SCOPED_TRACE(path);
        callbacks = {};
        callbacks.exportAll(ServicesHost::game());
        start(path);
        runUntilEnded();
        // The same result as for too many redirects, and the body of the redirecting answer is not
        // delivered either.
        EXPECT_EQ(ended().resultType, 11);
        EXPECT_TRUE(callbacks.content.empty());
    }
    EXPECT_TRUE(targetSeen().empty());
}

TEST_F(UrlLoopbackTest, OnlyTheFiveRedirectStatusesAreFollowedAndABodyIsPostedOnce) {
    struct Case {
        int status;
        bool post;
        std::vector<std::string> target; // what reached "/target"
    };
    // A POST becomes a GET without a body on 301, 302 and 303, while 307 and 308 repeat the method
    // and the body. 300 is not followed for either method, although it carries a Location.
    const std::vector<Case> cases{
        {300, false, {}},
        {300, true, {}},
        {301, true, {"GET:"}},
        {302, true, {"GET:"}},
        {303, true, {"GET:"}},
        {307, true, {"POST:pay load"}},
        {308, true, {"POST:pay load"}},
        {307, false, {"GET:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << (c.post ? " POST" : " GET"));
        callbacks = {};
        callbacks.exportAll(ServicesHost::game());
        {
            // The inner block gives up the lock before the request starts; the "/target" handler
            // needs the same mutex.
            std::lock_guard lock(m_mutex);
            m_targetSeen.clear();
        }
        m_movedAsked = 0;
        nh::test::UrlStart args{.fetchHeader = false};
        if (c.post)
            args.body = "pay load";
        start("/moved/" + std::to_string(c.status), args);
        runUntilEnded();
        EXPECT_EQ(targetSeen(), c.target);
        EXPECT_EQ(m_movedAsked.load(), 1) << "asked once";
        if (c.target.empty()) {
            // Not followed: the module hears the failure the status reports, and nothing else.
            EXPECT_EQ(callbacks.events, std::vector<std::string>{"terminate " + ended().handle + " 7"});
            // The text can be fixed because the only rows with an empty target are those with
            // status 300.
            EXPECT_EQ(ended().resultText, "MultipleChoices:300");
        } else {
            EXPECT_EQ(ended().resultType, 0);
            EXPECT_EQ(callbacks.content, c.target.front());
        }
    }
}

TEST_F(UrlLoopbackTest, RedirectLoop) {
    start("/loop");
    runUntilEnded();
    EXPECT_EQ(ended().resultType, 11);
    EXPECT_EQ(m_loops.load(), 11); // the first request and ten redirects
}

// Every callback of a request calls back into the host (a forced tick, a new request, the cancel and
// the status look-up): no callback comes twice or after the terminate, which comes exactly once
// with the request's context, and the started requests end as well.
TEST_F(UrlLoopbackTest, CallsIntoTheHostFromInsideEachCallbackDeliverNothingTwice) {
    for (const std::string reentering : {"header", "confirm", "content", "terminate", "all"}) {
        SCOPED_TRACE(reentering);
        callbacks = {};
        callbacks.exportAll(ServicesHost::game());
        std::string first;
        callbacks.inside = [&](const std::string& kind, const std::string& handle) {
            // Only the first request reenters; otherwise each request started below would start
            // further ones from its own callbacks without end. Until start() has returned, first
            // is empty and matches no handle.
            if (handle != first || (reentering != "all" && kind != reentering))
                return;
            // Ticks in the middle of a callback: the event being delivered must already count as
            // delivered, or this pass would send it again.
            ServicesHost::call<void()>("SystemsInvoke", "ForceRoutineAsyncSystem");
            // The null context sets these requests apart from the first one, which keeps the
            // default context.
            EXPECT_NE(start("/ok", {.context = nullptr}), "<zero>");
            const NhStrZeroTrmt named{handle.c_str()};
            // From inside its own callback the request can be neither cancelled nor looked up:
            // both calls answer 0, and the request still ends with result 0.
            EXPECT_EQ((ServicesHost::call<NhBool(NhStrZeroTrmt)>("SystemsInvoke", "NetworkUrlCancel", named)), 0);
            NhStrBuff status{0, nullptr};
            EXPECT_EQ((ServicesHost::call<NhBool(NhStrZeroTrmt, NhStrBuff*)>("SystemsInvoke", "NetworkUrlFetchStatus",
                                                                              named, &status)),
                      0);
            ServicesHost::call<void()>("SystemsInvoke", "ForceRoutineAsyncSystem");
        };
        first = start("/pages");
        const auto until = std::chrono::steady_clock::now() + 20s;
        // The first terminate is not enough: requests started from inside the callbacks, even from
        // that terminate, may still be in progress.
        while ((callbacks.terminates.empty() || NativeUrlRequester::progressingCount() > 0) &&
               std::chrono::steady_clock::now() < until) {
            NativeIOManager::doUpdate();
            std::this_thread::sleep_for(200us);
        }
        ASSERT_EQ(NativeUrlRequester::progressingCount(), 0u);
        ASSERT_FALSE(callbacks.terminates.empty());

        std::map<std::string, std::vector<std::string>> byHandle; // each request's events, in order
        for (const std::string& e : callbacks.events) {
            // Cuts the handle out of "kind handle rest": in "confirm Url1 3000" the first space is
            // at 7, so from is 8, and the next space at 12 gives the four characters "Url1".
            const size_t from = e.find(' ') + 1;
            byHandle[e.substr(from, e.find(' ', from) - from)].push_back(e);
        }
        EXPECT_EQ(byHandle.size(), callbacks.terminates.size()) << "every request ended";
        for (const auto& [handle, events] : byHandle) {
            SCOPED_TRACE(handle);
            ASSERT_TRUE(events.back().starts_with("terminate ")) << "nothing after the terminate";
            EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("terminate "); }), 1);
            EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("confirm "); }), 1);
            std::set<std::string> headers;
            for (const std::string& e : events)
                if (e.starts_with("header "))
                    EXPECT_TRUE(headers.insert(e).second) << e;
        }
        EXPECT_EQ(byHandle[first].back(), "terminate " + first + " 0");
        for (const UrlCallbacks::Terminate& t : callbacks.terminates) {
            EXPECT_EQ(t.resultType, 0) << t.handle;
            EXPECT_EQ(t.context, t.handle == first ? reinterpret_cast<void*>(0x1234) : nullptr) << t.handle;
        }
        // Every request but the first fetched "/ok", and the content of all of them is gathered in
        // one string. In the "confirm" round one request is started inside, so 40000 + 14 bytes
        // are expected.
        const size_t okBodies = callbacks.terminates.size() - 1;
        EXPECT_EQ(callbacks.content.size(), m_pages.size() + okBodies * std::string("hello loopback").size())
            << "every byte delivered once";
    }
}

TEST_F(UrlLoopbackTest, FileScheme) {
    // The scheme is refused at the start: no handle is given out and no request is left in
    // progress, so no terminate needs to be awaited.
    EXPECT_EQ(nh::test::startRequest({.url = "file:///etc/hostname"}), "<zero>");
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
}

TEST_F(UrlLoopbackTest, FtpScheme) {
    EXPECT_EQ(nh::test::startRequest({.url = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/file"}), "<zero>");
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
}

TEST_F(UrlLoopbackTest, HeaderInjection) {
    // The length of 23 takes in the line break and the second header line, so the value passed is
    // "a" followed by both.
    start("/ok", {.headerList = std::string("X-Evil=a\r\nX-Injected: 1", 23)});
    runUntilEnded();
    // Unlike a refused scheme, a bad header is reported through the terminate, and the request
    // count of 0 shows that it fails before anything is sent.
    EXPECT_EQ(ended().resultType, -2);
    EXPECT_EQ(ended().resultName, "invalid_argument");
    EXPECT_EQ(m_requests.load(), 0);
}

TEST_F(UrlLoopbackTest, TerminateWhileRunning) {
    // The server's threads belong to this process too, so the count must have settled before it
    // can serve as the baseline.
    const size_t threadsBefore = settledThreadCount();
    start("/endless");
    const auto until = std::chrono::steady_clock::now() + 10s;
    // This request does not end by itself, so runUntilEnded() cannot be used; 5000 bytes mean that
    // at least five of the server's writes have come through.
    while (callbacks.content.size() < 5000 && std::chrono::steady_clock::now() < until) {
        NativeIOManager::doUpdate();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(callbacks.content.size(), 5000u);
    EXPECT_GT(threadCount(), threadsBefore);
    // Ends the system with the transfer in full flow; by the time it returns, the request must be
    // gone and its threads joined.
    Launcher::TerminateGameSystemForce(false);
    EXPECT_EQ(NativeUrlRequester::progressingCount(), 0u);
    EXPECT_EQ(threadCount(), threadsBefore); // the reader and the transfer are joined
    const size_t events = callbacks.events.size();
    // Further passes must find nothing left to deliver: a request cut off in this way gets no
    // terminate callback, not even a late one.
    for (int i = 0; i < 20; ++i) {
        NativeIOManager::doUpdate();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(callbacks.events.size(), events);
    EXPECT_TRUE(callbacks.terminates.empty());
}

} // namespace
