// The connection list refresh and the rate update at 2,000 and 20,000 rows, beside the time
// pugixml takes to parse the same answers, each per row, and their ratio measured side by side.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "benchmark_figures.h"
#include "shown_monitor.h"

namespace {

void PerRow(benchmark::State& state) {
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// As the list timer runs it: the rewrite of every row, then the rate update with a full answer.
void BM_RefreshConnectionList(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    for (auto _ : state) benchmark::DoNotOptimize(shown.Page().RefreshConnectionList(FALSE));
    PerRow(state);
}

// A full rate answer whose every entry has its row.
void BM_UpdateTrafficRates(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    for (auto _ : state) benchmark::DoNotOptimize(shown.Page().UpdateTrafficRates());
    PerRow(state);
}

// A full rate answer with new TCP endpoints for three eighths of the rows, which go in front of
// every UDP row; the listed rows are put back between runs.
void BM_UpdateTrafficRatesAddingRows(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.ratesWithNewRows);
    const std::vector<afx::ListRow> listed = shown.Rows();
    for (auto _ : state) {
        state.PauseTiming();
        shown.Rows() = listed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown.Page().UpdateTrafficRates());
    }
    PerRow(state);
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    PerRow(state);
}

void BM_PugixmlParseListAnswer(benchmark::State& state) { Parse(state, Answers(static_cast<int>(state.range(0))).list); }
void BM_PugixmlParseRateAnswer(benchmark::State& state) { Parse(state, Answers(static_cast<int>(state.range(0))).rates); }

using benchmark_figures::SideBySide;

// The work of one list timer tick (the refresh with its rate update) against pugixml parsing the
// same two answers, each timed on its own in every iteration by processor time: "page_per_parse"
// is the ratio of the two, "core_share_percent" the share of one core the page takes with a
// refresh every 9 s.
void BM_RefreshAgainstParse(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    SideBySide times;
    for (auto _ : state) {
        times.Time(
            state, [&] { benchmark::DoNotOptimize(shown.Page().RefreshConnectionList(FALSE)); },
            [&] {
                for (const std::string* text : {&answers.list, &answers.rates}) {
                    pugi::xml_document document;
                    benchmark::DoNotOptimize(document.load_buffer(text->data(), text->size()));
                }
            });
    }
    times.Report(state, "page_ms", "parse_ms", "page_per_parse");
    state.counters["core_share_percent"] = 100 * times.FirstSeconds(state) / 9.0;
}

BENCHMARK(BM_RefreshAgainstParse)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshConnectionList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseListAnswer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTrafficRates)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTrafficRatesAddingRows)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseRateAnswer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
