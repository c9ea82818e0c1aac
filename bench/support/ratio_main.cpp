#include "bench/support/ratio_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace nh::bench {
namespace {

// The time per iteration of every repetition of every benchmark of one round, and the value of each of
// their user counters (as "NAME/COUNTER").
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration)
                continue;
            m_seconds[run.benchmark_name()].push_back(run.real_accumulated_time /
                                                      static_cast<double>(run.iterations));
            for (const auto& [name, counter] : run.counters)
                m_seconds[run.benchmark_name() + "/" + name].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void startRound() { m_seconds.clear(); }

    // The median or the fastest repetition of a figure of this round.
    std::optional<double> pick(const std::string& name, Repetition repetition) const {
        auto found = m_seconds.find(name);
        if (found == m_seconds.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        return repetition == Repetition::Fastest ? times.front() : times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
};

} // namespace

int runWithRatios(int argc, char** argv, const std::vector<RatioCheck>& checks, Repetition repetition) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    // Each round measures every benchmark once (with its repetitions); a check takes the ratio of
    // the two median (or fastest) repetitions of a round, and its best round counts. A busy machine
    // can slow one benchmark and not the other, so while a limit is exceeded the benchmarks run again, five
    // rounds at most.
    std::vector<std::optional<double>> best(checks.size());
    constexpr int kRounds = 5;
    for (int round = 1; round <= kRounds; ++round) {
        reporter.startRound();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        bool allBelow = true;
        for (size_t i = 0; i < checks.size(); ++i) {
            const std::optional<double> subject = reporter.pick(checks[i].subject, repetition);
            const std::optional<double> baseline = reporter.pick(checks[i].baseline, repetition);
            if (subject && baseline && *baseline > 0) {
                const double ratio = *subject / *baseline;
                if (!best[i] || ratio < *best[i])
                    best[i] = ratio;
            }
            allBelow = allBelow && best[i] && *best[i] < checks[i].maxRatio;
        }
        if (allBelow || round == kRounds)
            break;
        std::printf("a ratio is over its limit after round %d of %d; measuring again\n", round, kRounds);
    }
    benchmark::Shutdown();

    int failures = 0;
    for (size_t i = 0; i < checks.size(); ++i) {
        const RatioCheck& check = checks[i];
        if (!best[i]) {
            std::printf("ratio %s / %s: not measured\n", check.subject.c_str(), check.baseline.c_str());
            ++failures;
            continue;
        }
        const bool ok = *best[i] < check.maxRatio;
        std::printf("ratio %s / %s = %.3f (limit %.2f) %s\n", check.subject.c_str(), check.baseline.c_str(),
                    *best[i], check.maxRatio, ok ? "ok" : "EXCEEDED");
        if (!ok)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace nh::bench
