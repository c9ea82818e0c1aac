#pragma once

#include <string>
#include <vector>

namespace nh::bench {

// A subject benchmark measured against a baseline benchmark of the same run.
struct RatioCheck {
    std::string subject;  // Full benchmark name, e.g. "BM_Step/100000".
    std::string baseline; // Full benchmark name, e.g. "BM_Step/0".
    double maxRatio;      // subject time / baseline time must stay below this.
};

// Runs every registered benchmark (honouring the usual --benchmark_* flags), then prints one line per
// check, "ratio SUBJECT / BASELINE = R (limit L)". A check's ratio is that of the two benchmarks'
// median repetitions in one round; while a limit is exceeded the benchmarks run again, up to three
// rounds in all, and each check's best round counts. Returns 0 when every ratio is below its
// limit, 1 otherwise, or when a named benchmark did not run.
int runWithRatios(int argc, char** argv, const std::vector<RatioCheck>& checks);

} // namespace nh::bench
