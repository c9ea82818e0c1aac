/*
 * Ends the process on a broken property and supplies the process-wide helpers that harnesses
 * share. The finite checks and the scratch folder report through readerFinding, which does not
 * return, so callers need no error path. The scratch path sits in a file-level variable because
 * the exit handler takes no arguments and must still find it.
 */
#include "tests/fuzz/readers/reader_fuzz.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>

namespace nh::fuzz {

void readerFinding(const std::string& what) {
    std::fprintf(stderr, "reader_fuzz finding: %s\n", what.c_str());
    // abort need not flush stdio, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void checkFinite(float value, std::string_view what) {
    if (!std::isfinite(value))
        readerFinding(fmt::format("{0} is {1}", what, value));
}

void checkFinite(std::span<const float> values, std::string_view what) {
    for (size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(values[i]))
            readerFinding(fmt::format("{0} [{1}] is {2}", what, i, values[i]));
}

void checkFinite(std::span<const engine::Vector3> values, std::string_view what) {
    for (size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(values[i].x) || !std::isfinite(values[i].y) || !std::isfinite(values[i].z))
            readerFinding(
                fmt::format("{0} [{1}] is ({2}, {3}, {4})", what, i, values[i].x, values[i].y, values[i].z));
}

size_t liveEngineObjects() {
    return engine::detail::ObjectTable::instance().liveCount();
}

namespace {
std::filesystem::path s_scratch;
void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(s_scratch, ignored);
}
} // namespace

const std::filesystem::path& processScratch() {
    if (s_scratch.empty()) {
        // In memory where there is such a file system: the preferences harness saves (and flushes)
        // once per input.
        std::error_code error;
        const bool shm = std::filesystem::is_directory("/dev/shm", error);
        std::string pattern = shm ? "/dev/shm/nh-reader-fuzz-XXXXXX" : "/tmp/nh-reader-fuzz-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so the pattern must be writable and
        // names the real folder only after the call succeeds.
        if (::mkdtemp(pattern.data()) == nullptr)
            readerFinding("no temporary folder could be made");
        s_scratch = pattern;
        // Runs once, since s_scratch is no longer empty on later calls. abort skips exit handlers,
        // so a finding leaves the folder behind.
        std::atexit(removeScratch);
    }
    return s_scratch;
}

void quietLog() {
    engine::Log::setSink([](const engine::LogEntry&) {});
}

} // namespace nh::fuzz
