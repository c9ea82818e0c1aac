// A 64 MiB body from a loopback server (127.0.0.1) streamed through
// "NativeInterface.SystemsInvoke.NetworkUrlProgress" and the content callback, with the
// input/output manager's update run in a loop, against libcurl's easy interface fetching the same
// body into a callback that drops it.

#include "bench/support/ratio_main.h"
#include "services/native_io_manager.h"
#include "services/native_url_requester.h"
#include "tests/services/loopback_server.h"
#include "tests/services/url_request_support.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstring>
#include <thread>

namespace {

// Both benchmarks fetch "/body" from one shared server and compare the byte count with kBodyBytes,
// so a short transfer ends as an error instead of a fast time. The native side is driven by
// polling: a request is started, then updates run until the terminate callback raises a flag,
// while the content callback adds up block lengths. The curl side blocks in a single call. main
// turns the two times into one ratio.
constexpr size_t kBodyBytes = size_t(64) << 20;

const std::string& body() {
    static const std::string s_body = [] {
        std::string s(kBodyBytes, '\0');
        // 251 is prime, so the pattern repeats every 251 bytes with values 0 to 250: i = 9 gives
        // 279 % 251 = 28.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>(i * 31 % 251);
        return s;
    }();
    return s_body;
}

nh::test::LoopbackServer& server() {
    // Held by pointer, so no destructor runs at exit; every benchmark and every round uses the
    // same server.
    static nh::test::LoopbackServer* s_server = [] {
        auto* server = new nh::test::LoopbackServer();
        server->routes().Get("/body", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kBodyBytes, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // Each call hands over at most 256 KiB from offset, and
                                         // httplib calls again until the whole length is sent: 256
                                         // full blocks for 64 MiB.
                                         sink.write(body().data() + offset, std::min<size_t>(length, 256 * 1024));
                                         return true;
                                     });
        });
        server->start();
        return server;
    }();
    return *s_server;
}

size_t s_received = 0;
bool s_ended = false;
int32_t s_result = -100;

int32_t onContent(NhStrZeroTrmt, NhStrBuff block, int32_t, void*) {
    s_received += static_cast<size_t>(block.len);
    return block.len;
}
void onTerminate(NhStrZeroTrmt, int32_t resultType, NhStrZeroTrmt, NhStrZeroTrmt, int32_t, void*) {
    // The result is stored before the flag, since the waiting loop reads s_result once s_ended is
    // true.
    s_result = resultType;
    s_ended = true;
}

void BM_NativeUrlRequest(benchmark::State& state) {
    const std::string url = server().url("/body");
    nh::test::ServicesHost host{nh::test::urlRequestRows()};
    nh::test::ServicesHost::game().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent", &onContent);
    nh::test::ServicesHost::game().exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate", &onTerminate);
    for (auto _ : state) {
        s_received = 0;
        s_ended = false;
        nh::test::startRequest({.url = url, .fetchHeader = false});
        // Only onTerminate ends this loop; the yield lets other threads run between updates.
        while (!s_ended) {
            NativeIOManager::doUpdate();
            std::this_thread::yield();
        }
        if (s_result != 0 || s_received != kBodyBytes) {
            state.SkipWithError("the request failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
// Arg(0) and UseRealTime add "/0/real_time" to the name, which main must spell in full.
BENCHMARK(BM_NativeUrlRequest)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

size_t dropBody(char*, size_t size, size_t count, void* received) {
    *static_cast<size_t*>(received) += size * count;
    // Any other count would make curl abort with a write error.
    return size * count;
}

void BM_CurlEasy(benchmark::State& state) {
    const std::string url = server().url("/body");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        size_t received = 0;
        // A new handle per iteration means a new connection each time, as curl's connection cache
        // goes with the handle.
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &dropBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        const CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (code != CURLE_OK || received != kBodyBytes) {
            state.SkipWithError("the transfer failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodyBytes));
}
BENCHMARK(BM_CurlEasy)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // For example, 100 ms against 40 ms is 2.5 and passes; 120 ms is 3.0 and does not.
    return nh::bench::runWithRatios(argc, argv, {{"BM_NativeUrlRequest/0/real_time", "BM_CurlEasy/0/real_time", 3.0}});
}
