#pragma once

#include <string>
#include <vector>

namespace nh::bench {

// A subject benchmark measured against a baseline benchmark of the same run.
struct RatioCheck {
    std::string subject;  // Full benchmark name, e.g. "BM_Step/100000", or "NAME/COUNTER" for a user counter.
    std::string baseline; // Full benchmark name, e.g. "BM_Step/0".
    double maxRatio;      // subject time / baseline time must stay below this.
};

// Which repetition of a round a check takes.
enum class Repetition {
    Median,  // one disturbed repetition, slow or fast, does not move it
    Fastest, // for figures that only a busy machine moves, as it slows them
};

// Runs every registered benchmark (honouring the usual --benchmark_* flags), then prints one line per
// check, "ratio SUBJECT / BASELINE = R (limit L)". A name is a benchmark's, whose figure is its time
// per iteration, or a benchmark's followed by "/" and one of its user counters, whose figure is that
// counter's value (a time, e.g. the fastest pass of one side of an interleaved benchmark). A check's
// ratio is that of the two figures' median (or fastest) repetitions in one round; while a limit is
// exceeded the benchmarks run again, up to five rounds in all, and each check's best round counts.
// Returns 0 when every ratio is below its limit, 1 otherwise, or when a named figure was not measured.
int runWithRatios(int argc, char** argv, const std::vector<RatioCheck>& checks,
                  Repetition repetition = Repetition::Median);

} // namespace nh::bench
