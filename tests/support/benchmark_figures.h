// What the benchmarks that print figures of their own share: the processor time of the measuring
// thread, two pieces of work timed side by side, and which of the runs reported for a case stands
// for it.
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

// Times two pieces of work in every iteration, one after the other, each by processor time of the
// thread; the iteration's time (with UseManualTime) is the first's. Per iteration, in
// milliseconds, and their ratio, once the iterations are done.
class SideBySide {
public:
    template <class First, class Second>
    void Time(benchmark::State& state, First&& first, Second&& second) {
        const double start = ThreadSeconds();
        first();
        const double between = ThreadSeconds();
        second();
        const double end = ThreadSeconds();
        m_first += between - start;
        m_second += end - between;
        state.SetIterationTime(between - start);
    }

    // The counters firstName and secondName in ms, ratioName the first's time over the second's.
    void Report(benchmark::State& state, const char* firstName, const char* secondName, const char* ratioName) const {
        state.counters[firstName] = 1000 * FirstSeconds(state);
        state.counters[secondName] = 1000 * m_second / static_cast<double>(state.iterations());
        state.counters[ratioName] = m_second > 0 ? m_first / m_second : 0;
    }
    double FirstSeconds(const benchmark::State& state) const { return m_first / static_cast<double>(state.iterations()); }

private:
    double m_first = 0, m_second = 0;
};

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
