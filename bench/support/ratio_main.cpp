#include "bench/support/ratio_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace nh::bench {
namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            // The fastest repetition: the least disturbed by whatever else the machine runs.
            double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, added] = m_seconds.emplace(run.benchmark_name(), seconds);
            if (!added && seconds < it->second)
                it->second = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const std::map<std::string, double>& seconds() const { return m_seconds; }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

namespace {

// Prints each check's ratio when `print` is set; returns how many are not below their limit.
int countExceeded(const RecordingReporter& reporter, const std::vector<RatioCheck>& checks, bool print) {
    int failures = 0;
    for (const RatioCheck& check : checks) {
        auto subject = reporter.seconds().find(check.subject);
        auto baseline = reporter.seconds().find(check.baseline);
        if (subject == reporter.seconds().end() || baseline == reporter.seconds().end() || baseline->second <= 0) {
            if (print)
                std::printf("ratio %s / %s: not measured\n", check.subject.c_str(), check.baseline.c_str());
            ++failures;
            continue;
        }
        double ratio = subject->second / baseline->second;
        bool ok = ratio < check.maxRatio;
        if (print)
            std::printf("ratio %s / %s = %.3f (limit %.2f) %s\n", check.subject.c_str(), check.baseline.c_str(),
                        ratio, check.maxRatio, ok ? "ok" : "EXCEEDED");
        if (!ok)
            ++failures;
    }
    return failures;
}

} // namespace

int runWithRatios(int argc, char** argv, const std::vector<RatioCheck>& checks) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    // A busy machine can slow one benchmark and not the other; a limit counts as exceeded only when
    // it is exceeded by the fastest times of every round.
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (round == kRounds || countExceeded(reporter, checks, false) == 0)
            break;
        std::printf("a ratio is over its limit after round %d of %d; measuring again\n", round, kRounds);
    }
    benchmark::Shutdown();
    return countExceeded(reporter, checks, true) == 0 ? 0 : 1;
}

} // namespace nh::bench
