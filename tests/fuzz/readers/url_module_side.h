#pragma once

// The module's side of the URL request fuzzers (url_response_fuzz, url_wire_fuzz): a started
// host with the four URL callbacks exported, the module's plan of each request read from the
// input (what it asks, its answers to the confirmation and the content pages), and the checks
// once every request has ended.
//
// Properties checked: every request ends, within a bound, with exactly one terminate callback and
// leaves the request table empty; headers come before the confirmation, content only between the
// confirmation and the end; when the body is known, a request has consumed a prefix of it.

#include "tests/fuzz/fuzz_input.h"
#include "tests/services/url_request_support.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>

namespace nh::fuzz {

constexpr uint32_t kMaxUrlRequests = 3;
// A transport gives no negative content length (a header that says one is not taken as a length).
inline constexpr std::array<int64_t, 10> kUrlLengths = {
    0, 1, 10, 100, 16384, 16385, 2, std::numeric_limits<int64_t>::max(), int64_t{2147483648}, 40000};
inline constexpr std::array<int64_t, 6> kUrlOffsets = {0, 1, 10, 16384, -5, std::numeric_limits<int64_t>::max()};

// One request as the module makes it and answers it.
struct UrlModulePlan {
    nh::test::UrlStart start;
    std::optional<bool> confirm;
    std::deque<int32_t> answers; // then every page taken whole
};

// Reads the plan of one request.
UrlModulePlan readUrlPlan(FuzzReader& in);
// Writes a plan as readUrlPlan reads it: the offset and the flags as given, no limit, the default
// confirmation and no answers.
void writeUrlPlan(FuzzWriter& out, bool fetchHeader, bool fetchContent, uint32_t offsetIndex);

// Starts the host once (the callbacks exported); the requests of the last input are forgotten.
void beginUrlInput();
// Starts one request of the plan at url; body, when known, is what its content must be a prefix
// of. False when the host gave no handle.
bool startUrlRequest(UrlModulePlan plan, const std::string& url, std::optional<std::string> body);
// Ticks until every started request has ended and checks each (findings otherwise).
void finishUrlInput();

} // namespace nh::fuzz
