// What the benchmarks that print figures of their own share: the processor time of the measuring
// thread, and which of the runs reported for a case stands for it.
#pragma once

#include <time.h>

#include <map>
#include <string>

#include <benchmark/benchmark.h>

namespace benchmark_figures {

// On a shared machine the time spent waiting for a processor is not the work's.
inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Picks per case the median of its repetitions where there are some, else their mean, else the
// single run; never a spread such as the coefficient of variation, whose "time" is a fraction.
class CaseFigures {
public:
    using Run = benchmark::BenchmarkReporter::Run;

    // Whether run stands for the case so far: then its figure is the one to keep.
    bool Stands(const std::string& name, const Run& run) {
        const int rank = Rank(run);
        if (rank == 0 || rank < m_ranks[name]) return false;
        m_ranks[name] = rank;
        return true;
    }

private:
    static int Rank(const Run& run) {
        if (run.error_occurred) return 0;
        if (run.run_type == Run::RT_Iteration) return 1;
        if (run.aggregate_name == "mean") return 2;
        if (run.aggregate_name == "median") return 3;
        return 0;
    }

    std::map<std::string, int> m_ranks;
};

}  // namespace benchmark_figures
