/*
 * Plays the receiving side of URL requests: it starts them from fuzzed plans, answers their
 * callbacks and checks the order and content of what arrives. An input goes through beginUrlInput,
 * then startUrlRequest for its requests, then finishUrlInput, which updates the manager until
 * nothing is progressing and judges the totals. The callbacks and these functions share s_scripts,
 * keyed by request handle, so a request's script must be stored before its first callback arrives.
 */
#include "tests/fuzz/readers/url_module_side.h"

#include "host/gui_log.h"
#include "services/native_io_manager.h"
#include "services/native_url_requester.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace nh::fuzz {

namespace {

using namespace std::chrono_literals;

// Possible replies to a content page: negative, zero, short, or larger than the page itself.
const std::array<int32_t, 7> kAnswers = {-1, 0, 1, 7, 16384, 16385, std::numeric_limits<int32_t>::max()};

// NH_FUZZ_TRACE set: how each request ended is printed.
const bool s_trace = std::getenv("NH_FUZZ_TRACE") != nullptr;

// The plan steers the replies, body is the text to compare with when there is one, and the
// remaining fields record what the callbacks delivered.
struct Script {
    UrlModulePlan plan;
    std::optional<std::string> body;
    int headers = 0;
    bool confirmed = false;
    int terminates = 0;
    int32_t resultType = 0;
    std::string resultText;
    std::string content;
};
std::map<std::string, Script> s_scripts;

// A null handle counts as unknown too. The reference stays valid while other requests are added,
// as map nodes do not move.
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
    ++script.headers;
}
void onConfirm(NhStrZeroTrmt handle, int32_t total, NhBool* fetch, void*) {
    Script& script = scriptOf(handle, "confirm");
    if (script.confirmed || script.terminates != 0 || total < 0)
        readerFinding(fmt::format("a second or late confirmation, or a total of {0}", total));
    script.confirmed = true;
    // Without a planned reply, fetch is left untouched and the requester's own value stands.
    if (script.plan.confirm && fetch != nullptr)
        *fetch = *script.plan.confirm ? 1 : 0;
}
int32_t onContent(NhStrZeroTrmt handle, NhStrBuff block, int32_t total, void*) {
    Script& script = scriptOf(handle, "content");
    // Content is legal only between the confirmation and the end, and a page is never empty.
    if (!script.confirmed || script.terminates != 0 || block.len <= 0 || block.ptr == nullptr || total < 0)
        readerFinding(
            fmt::format("a content page of {0} bytes before the confirmation or after the end", block.len));
    // By default the whole page is taken. Planned answers are used up first, one per page.
    int32_t answer = block.len;
    if (!script.plan.answers.empty()) {
        answer = script.plan.answers.front();
        script.plan.answers.pop_front();
    }
    // Only bytes both offered and accepted are recorded: for a 100-byte page, 7 records 7, 16385
    // records 100, and 0 or -1 records nothing. The requester still gets the unclamped answer.
    if (answer > 0)
        script.content.append(block.ptr, static_cast<size_t>(std::min(answer, block.len)));
    return answer;
}
void onTerminate(NhStrZeroTrmt handle, int32_t resultType, NhStrZeroTrmt, NhStrZeroTrmt resultText, int32_t, void*) {
    Script& script = scriptOf(handle, "terminate");
    // Only counted here; a second call is reported by finishUrlInput.
    ++script.terminates;
    script.resultType = resultType;
    if (s_trace && resultText.ptr != nullptr)
        script.resultText = resultText.ptr;
}

nh::test::ServicesHost& host() {
    static auto* s_host = [] {
        quietLog();
        auto* host = new nh::test::ServicesHost(nh::test::urlRequestRows()); // lives for the process
        nh::test::FakeGame& game = nh::test::ServicesHost::game();
        game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceHeader", &onHeader);
        game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceConfirm", &onConfirm);
        game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceContent", &onContent);
        game.exportCallback("NativeInterface.SystemsInvoke.OnNetworkUrlResponceTerminate", &onTerminate);
        return host;
    }();
    return *s_host;
}

} // namespace

UrlModulePlan readUrlPlan(FuzzReader& in) {
    UrlModulePlan plan;
    plan.start.fetchHeader = in.flag();
    plan.start.fetchContent = in.flag();
    plan.start.offset = kUrlOffsets[in.pick(kUrlOffsets.size())];
    // The length index is read only when the flag is false, so the input layout depends on this
    // flag.
    plan.start.limit = in.flag() ? std::numeric_limits<int64_t>::max() : kUrlLengths[in.pick(kUrlLengths.size())];
    // 0 leaves the reply unset, 1 accepts the content and 2 declines it.
    if (const uint32_t c = in.pick(3); c != 0)
        plan.confirm = c == 1;
    // The count is drawn once, before the answers themselves.
    for (uint32_t a = 0, n = in.pick(5); a < n; ++a)
        plan.answers.push_back(kAnswers[in.pick(kAnswers.size())]);
    return plan;
}

// Must mirror readUrlPlan in order and bounds, or the seed would decode to another plan. No length
// index follows the true limit flag, and no answers follow the zero count.
void writeUrlPlan(FuzzWriter& out, bool fetchHeader, bool fetchContent, uint32_t offsetIndex) {
    out.flag(fetchHeader);
    out.flag(fetchContent);
    out.pick(offsetIndex, kUrlOffsets.size());
    out.flag(true); // no limit
    out.pick(0, 3); // the default confirmation
    out.pick(0, 5); // no answers
}

void beginUrlInput() {
    // Builds the services and registers the callbacks on first use, before the game is touched.
    host();
    nh::test::ServicesHost::game().forgetCalls();
    s_scripts.clear();
}

bool startUrlRequest(UrlModulePlan plan, const std::string& url, std::optional<std::string> body) {
    plan.start.url = url;
    const std::string handle = nh::test::startRequest(plan.start);
    // A refused request gets no script, so no terminate callback is expected for it.
    if (handle == "<zero>")
        return false;
    Script script;
    script.plan = std::move(plan);
    script.body = std::move(body);
    s_scripts.emplace(handle, std::move(script));
    return true;
}

void finishUrlInput() {
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (NativeUrlRequester::progressingCount() != 0) {
        // Tested only while something is still progressing, so a request that finishes late but
        // before this check is no finding.
        if (std::chrono::steady_clock::now() > until)
            readerFinding(fmt::format("{0} requests still running after 8 seconds",
                                      NativeUrlRequester::progressingCount()));
        NativeIOManager::doUpdate();
        std::this_thread::sleep_for(50us);
    }
    // The overlay lines of the failure reports, which its expiry pass would drop as the frames go.
    GUILog::resetForTesting();
    for (auto& [handle, script] : s_scripts) {
        if (s_trace)
            std::fprintf(stderr, "%s: %d headers, %s, %zu content bytes, ended %d %s\n", handle.c_str(), script.headers,
                         script.confirmed ? "confirmed" : "not confirmed", script.content.size(), script.resultType,
                         script.resultText.c_str());
        // Catches both a request that never reported its end and one that reported it twice.
        if (script.terminates != 1)
            readerFinding(fmt::format("{0} ended with {1} terminate callbacks", handle, script.terminates));
        // A prefix is enough, since a request may stop early: for the body "abcdef", "abc" or
        // nothing passes and "abd" fails.
        if (script.body && !script.body->starts_with(script.content))
            readerFinding(fmt::format("{0} consumed {1} bytes that are not the body's start", handle,
                                      script.content.size()));
    }
}

} // namespace nh::fuzz
