// The URL response fuzzer: the input scripts the responses of the transport (status, headers and
// content headers, repeated, oversized or contradicting the content length and the range, bodies
// cut, read in chunks or failing part-way, failed exchanges) and the module's side of up to three
// requests (offset, limit, what it asks, its answers to the confirmation and the content pages),
// all started at once through the URL request entry point and ticked to their end.
//
// Properties: every request ends, within a bound, with exactly one terminate callback and leaves
// the request table empty; content arrives only between the confirmation and the end, in the
// order of the body, and a request that ends well has consumed a prefix of the body.

#include "host/gui_log.h"
#include "services/native_io_manager.h"
#include "services/native_url_requester.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/services/url_request_support.h"
#include "tests/support/http/scripted_http.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nh::fuzz::FuzzReader;
using nh::fuzz::FuzzWriter;
using nh::fuzz::readerFinding;
using nh::test::ScriptedTransport;
using Reply = ScriptedTransport::Reply;

constexpr uint32_t kMaxRequests = 3;
constexpr uint32_t kMaxHeaders = 8;
constexpr size_t kMaxText = 300;
constexpr size_t kMaxBody = 40000;

const std::array<int32_t, 16> kStatuses = {200, 206, 204, 304, 301, 404, 416, 500,
                                           0,   99,  199, 999, -1,  100, 201, 299};
const std::array<const char*, 12> kHeaderNames = {"Content-Length",
                                                  "Content-Range",
                                                  "Content-Type",
                                                  "Transfer-Encoding",
                                                  "Location",
                                                  "Content-Encoding",
                                                  "Set-Cookie",
                                                  "content-length",
                                                  "X-Fuzz",
                                                  "",
                                                  " ",
                                                  "Expires"};
// A transport gives no negative content length (a header that says one is not taken as a length).
const std::array<int64_t, 10> kLengths = {
    0, 1, 10, 100, 16384, 16385, 2, std::numeric_limits<int64_t>::max(), int64_t{2147483648}, 40000};
const std::array<int64_t, 6> kOffsets = {0, 1, 10, 16384, -5, std::numeric_limits<int64_t>::max()};
const std::array<int32_t, 7> kAnswers = {-1, 0, 1, 7, 16384, 16385, std::numeric_limits<int32_t>::max()};

// The module's side of one request.
struct Script {
    std::string handle;
    std::string body;
    std::deque<int32_t> answers; // then every page taken whole
    std::optional<bool> confirm;
    bool confirmed = false;
    int terminates = 0;
    std::string content;
    int32_t resultType = 0;
};
std::map<std::string, Script> s_scripts;

Script& scriptOf(NhStrZeroTrmt handle, const char* what) {
    const auto it = handle.ptr ? s_scripts.find(handle.ptr) : s_scripts.end();
    if (it == s_scripts.end())
        readerFinding(fmt::format("the {0} callback named an unknown request", what));
    return it->second;
}

void onHeader(NhStrZeroTrmt handle, NhStrZeroTrmt key, NhStrZeroTrmt value, void*) {
    Script& script = scriptOf(handle, "header");
    if (key.ptr == nullptr || value.ptr == nullptr || script.confirmed || script.terminates != 0)
        readerFinding("a header callback came without a name or a value, or after the confirmation");
}
void onConfirm(NhStrZeroTrmt handle, int32_t total, NhBool* fetch, void*) {
    Script& script = scriptOf(handle, "confirm");
    if (script.confirmed || script.terminates != 0 || total < 0)
        readerFinding(fmt::format("a second or late confirmation, or a total of {0}", total));
    script.confirmed = true;
    if (script.confirm && fetch != nullptr)
        *fetch = *script.confirm ? 1 : 0;
}
int32_t onContent(NhStrZeroTrmt handle, NhStrBuff block, int32_t total, void*) {
    Script& script = scriptOf(handle, "content");
    if (!script.confirmed || script.terminates != 0 || block.len <= 0 || block.ptr == nullptr || total < 0)
        readerFinding(
            fmt::format("a content page of {0} bytes before the confirmation or after the end", block.len));
    int32_t answer = block.len;
    if (!script.answers.empty()) {
        answer = script.answers.front();
        script.answers.pop_front();
    }
    if (answer > 0)
        script.content.append(block.ptr, static_cast<size_t>(std::min(answer, block.len)));
    return answer;
}
void onTerminate(NhStrZeroTrmt handle, int32_t resultType, NhStrZeroTrmt, NhStrZeroTrmt, int32_t, void*) {
    Script& script = scriptOf(handle, "terminate");
    ++script.terminates;
    script.resultType = resultType;
}

std::vector<Http::Header> headersOf(FuzzReader& in, int64_t bodySize) {
    std::vector<Http::Header> headers;
    for (uint32_t i = 0, n = in.pick(kMaxHeaders + 1); i < n; ++i) {
        Http::Header header;
        header.name =
            in.flag() ? std::string(kHeaderNames[in.pick(kHeaderNames.size())]) : in.bytes(in.pick(64));
        switch (in.pick(4)) {
        case 0:
            header.value = std::to_string(bodySize);
            break;
        case 1:
            header.value = fmt::format("bytes {0}-{1}/{2}", in.pick(100), bodySize, bodySize + in.pick(3));
            break;
        case 2:
            header.value = std::string(in.pick(20000), 'v');
            break;
        default:
            header.value = in.bytes(in.pick(kMaxText));
        }
        headers.push_back(std::move(header));
    }
    return headers;
}

Reply replyOf(FuzzReader& in) {
    Reply reply;
    reply.status = in.flag() ? kStatuses[in.pick(kStatuses.size())] : static_cast<int32_t>(in.raw32());
    reply.body = in.bytes(in.pick(kMaxBody + 1));
    const int64_t size = static_cast<int64_t>(reply.body.size());
    reply.headers = headersOf(in, size);
    reply.contentHeaders = headersOf(in, size);
    switch (in.pick(4)) {
    case 0:
        break; // the body's size
    case 1:
        reply.noContentLength = true;
        break;
    case 2:
        reply.contentLength = kLengths[in.pick(kLengths.size())];
        break;
    default:
        reply.contentLength = std::max<int64_t>(0, size + static_cast<int64_t>(in.pick(5)) - 2);
    }
    reply.stream.chunk = in.flag() ? 1 + in.pick(20000) : std::numeric_limits<size_t>::max();
    if (in.flag())
        reply.stream.failAtRead = in.pick(8);
    switch (in.pick(8)) {
    case 0:
        reply.noResponse = true;
        break;
    case 1:
        reply.noStream = true;
        break;
    case 2:
        reply.failure = std::make_exception_ptr(
            Http::WebException("scripted failure", static_cast<Http::WebStatus>(in.pick(22))));
        break;
    default:
        break;
    }
    return reply;
}

void tick() {
    NativeIOManager::doUpdate();
}

struct Host {
    Host() {
        nh::fuzz::quietLog();
        nh::test::ServicesHost::game().exportCallback(
            "NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader", &onHeader);
        nh::test::ServicesHost::game().exportCallback(
            "NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm", &onConfirm);
        nh::test::ServicesHost::game().exportCallback(
            "NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent", &onContent);
        nh::test::ServicesHost::game().exportCallback(
            "NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate", &onTerminate);
    }
    std::shared_ptr<ScriptedTransport> transport;
    std::unique_ptr<ScriptedTransport::Install> install;
    nh::test::ServicesHost host{nh::test::urlRequestRows()};
};

Host& host() {
    static Host* s_host = new Host(); // lives for the process
    return *s_host;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host& h = host();
    FuzzReader in(data, size);
    // A transport of this input's replies.
    h.install.reset();
    h.transport = std::make_shared<ScriptedTransport>();
    h.install = std::make_unique<ScriptedTransport::Install>(h.transport);
    s_scripts.clear();

    const uint32_t requests = 1 + in.pick(kMaxRequests);
    std::vector<Reply> replies;
    for (uint32_t i = 0; i < requests; ++i) {
        nh::test::UrlStart start;
        start.fetchHeader = in.flag();
        start.fetchContent = in.flag();
        start.offset = kOffsets[in.pick(kOffsets.size())];
        start.limit = in.flag() ? std::numeric_limits<int64_t>::max() : kLengths[in.pick(kLengths.size())];
        Script script;
        if (const uint32_t c = in.pick(3); c != 0)
            script.confirm = c == 1;
        for (uint32_t a = 0, n = in.pick(5); a < n; ++a)
            script.answers.push_back(kAnswers[in.pick(kAnswers.size())]);
        Reply reply = replyOf(in);
        script.body = reply.body;
        h.transport->script(std::move(reply));
        const std::string handle = nh::test::startRequest(start);
        if (handle == "<zero>")
            continue;
        script.handle = handle;
        s_scripts.emplace(handle, std::move(script));
    }

    const auto until = std::chrono::steady_clock::now() + 8s;
    while (NativeUrlRequester::progressingCount() != 0) {
        if (std::chrono::steady_clock::now() > until)
            readerFinding(fmt::format("{0} requests still running after 8 seconds",
                                      NativeUrlRequester::progressingCount()));
        tick();
        std::this_thread::sleep_for(50us);
    }
    // The overlay lines of the failure reports, which its expiry pass would drop as the frames go.
    GUILog::resetForTesting();
    for (auto& [handle, script] : s_scripts) {
        if (script.terminates != 1)
            readerFinding(fmt::format("{0} ended with {1} terminate callbacks", handle, script.terminates));
        if (!script.body.starts_with(script.content))
            readerFinding(fmt::format("{0} consumed {1} bytes that are not the body's start", handle,
                                      script.content.size()));
    }
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    // Seeds written in the order the harness reads: one request each.
    auto seed = [](std::string name, bool header, bool content, uint32_t offset, uint32_t status,
                   std::string body, uint32_t lengthCase,
                   std::vector<std::pair<std::string, std::string>> headers, uint32_t chunk) {
        FuzzWriter w;
        w.pick(0, kMaxRequests);
        w.flag(header);
        w.flag(content);
        w.pick(offset, kOffsets.size());
        w.flag(true); // no limit
        w.pick(0, 3); // the default confirmation
        w.pick(0, 5); // no answers
        w.flag(true);
        w.pick(status, kStatuses.size());
        w.pick(static_cast<uint32_t>(body.size()), kMaxBody + 1);
        w.bytes(body);
        w.pick(static_cast<uint32_t>(headers.size()), kMaxHeaders + 1);
        for (const auto& [name, value] : headers) {
            w.flag(false);
            w.pick(static_cast<uint32_t>(name.size()), 64);
            w.bytes(name);
            w.pick(3, 4);
            w.pick(static_cast<uint32_t>(value.size()), kMaxText);
            w.bytes(value);
        }
        w.pick(0, kMaxHeaders + 1); // no content headers
        w.pick(lengthCase, 4);
        w.flag(chunk != 0);
        if (chunk != 0)
            w.pick(chunk - 1, 20000);
        w.flag(false);
        w.pick(7, 8);
        return Seed{std::move(name), w.finish()};
    };
    std::string large(40000, 'x');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 % 251);
    return {
        seed("ok", true, true, 0, 0, "hello, world", 0, {{"Content-Type", "text/plain"}, {"X-A", "1"}}, 0),
        seed("partial", true, true, 1, 1, "ello", 0, {{"Content-Range", "bytes 1-4/5"}}, 2),
        seed("not-found", true, true, 0, 5, "", 0, {}, 0),
        seed("pages", false, true, 0, 0, large, 0, {}, 5000),
        seed("no-length", true, true, 0, 0, "abc", 1, {}, 0),
        seed("short", true, true, 0, 0, "abcdef", 3, {{"Set-Cookie", "a=b"}, {"Set-Cookie", "c=d"}}, 1)};
}
