// The URL response fuzzer: the input scripts the responses of the transport (status, headers and
// content headers, repeated, oversized or contradicting the content length and the range, bodies
// cut, read in chunks or failing part-way, failed exchanges) and the module's side of up to three
// requests (offset, limit, what it asks, its answers to the confirmation and the content pages),
// all started at once through the URL request entry point and ticked to their end.
//
// Properties: those of the module's side (url_module_side.h), the content a prefix of the scripted
// body.

#include "services/native_url_requester.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/readers/reader_fuzz.h"
#include "tests/fuzz/readers/url_module_side.h"
#include "tests/support/http/scripted_http.h"

#include <fmt/format.h>

#include <array>
#include <limits>

namespace {

using nh::fuzz::FuzzReader;
using nh::fuzz::FuzzWriter;
using nh::fuzz::kMaxUrlRequests;
using nh::fuzz::kUrlLengths;
using nh::test::ScriptedTransport;
using Reply = ScriptedTransport::Reply;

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
        reply.contentLength = kUrlLengths[in.pick(kUrlLengths.size())];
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nh::fuzz::beginUrlInput();
    FuzzReader in(data, size);
    // A transport of this input's replies (installed until the next input; kept past the
    // process's static destruction, as the host is).
    static auto* s_install = new std::unique_ptr<ScriptedTransport::Install>();
    s_install->reset();
    auto transport = std::make_shared<ScriptedTransport>();
    *s_install = std::make_unique<ScriptedTransport::Install>(transport);

    for (uint32_t i = 0, requests = 1 + in.pick(kMaxUrlRequests); i < requests; ++i) {
        nh::fuzz::UrlModulePlan plan = nh::fuzz::readUrlPlan(in);
        Reply reply = replyOf(in);
        std::string body = reply.body;
        transport->script(std::move(reply));
        nh::fuzz::startUrlRequest(std::move(plan), "http://example.test/file", std::move(body));
    }
    nh::fuzz::finishUrlInput();
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    // Seeds written in the order the harness reads: one request each.
    auto seed = [](std::string name, bool header, bool content, uint32_t offset, uint32_t status,
                   std::string body, uint32_t lengthCase,
                   std::vector<std::pair<std::string, std::string>> headers, uint32_t chunk) {
        FuzzWriter w;
        w.pick(0, kMaxUrlRequests);
        nh::fuzz::writeUrlPlan(w, header, content, offset);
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
