// What the connection list's view adds at 20,000 rows, without a display:
// - the history and totals against the page's own work of a refresh with its rate update, each
//   timed on its own in every iteration ("history_percent"), and the bytes they keep per row;
// - the same after a rate update that added rows, so that the rows moved;
// - grouping 20,000 rows by 500 programs;
// - an export of 20,000 rows as CSV and as JSON, the text and the file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "afx/window_system.h"
#include "benchmark_figures.h"
#include "shown_monitor.h"
#include "wxui/connection_columns.h"
#include "wxui/list_export_table.h"
#include "wxui/program_groups.h"
#include "wxui/rate_history.h"

namespace {

using Clock = wxui::RateHistory::Clock;

const afx::Control& ConnectionList(ShownMonitor& shown) { return *shown.Page().Dialog()->Find(IDC_MONITOR_CONNECTION_LIST); }

// The history as the view keeps it, sampled every 4 s of a clock of its own.
struct Sampled {
    wxui::RateHistory history;
    wxui::ConnectionColumns columns;
    Clock::time_point now = Clock::now();
    void Sample(const afx::Control& list) {
        if (!columns.HasRates()) columns = wxui::LearnConnectionColumns(list);
        now += wxui::RateHistory::kSlot;
        history.Sample(list, columns, now);
    }
};

void BM_RefreshWithHistory(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    Sampled view;
    shown.Page().RefreshConnectionList(FALSE);
    view.Sample(ConnectionList(shown));
    benchmark_figures::SideBySide times;
    for (auto _ : state)
        times.Time(
            state, [&] { benchmark::DoNotOptimize(shown.Page().RefreshConnectionList(FALSE)); },
            [&] { view.Sample(ConnectionList(shown)); });
    times.Report(state, "page_ms", "history_ms", "page_per_history");
    const double page = state.counters["page_ms"], history = state.counters["history_ms"];
    state.counters["history_percent"] = page > 0 ? 100 * history / page : 0;
    state.counters["bytes_per_row"] = static_cast<double>(view.history.BytesKept()) / static_cast<double>(state.range(0));
}

// A rate update with new rows in front of the UDP block: the rows below move, and the history
// finds their entries by identity.
void BM_HistoryAfterRowsMoved(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.ratesWithNewRows);
    const std::vector<afx::ListRow> listed = shown.Rows();
    Sampled view;
    view.Sample(ConnectionList(shown));
    for (auto _ : state) {
        state.PauseTiming();
        shown.Rows() = listed;
        view.Sample(ConnectionList(shown));
        shown.Page().UpdateTrafficRates();
        state.ResumeTiming();
        view.Sample(ConnectionList(shown));
    }
    state.counters["rows_after"] = static_cast<double>(shown.Rows().size());
}

// 20,000 connections of 500 programs, with rates.
afx::Control ProgramsList(int rows, int programs) {
    afx::Control list;
    for (const char16_t* title : {u"Protocol", u"Process", u"Local", u"Remote", u"State", u"Down", u"Up", u"Path"})
        list.columns.push_back({CString(title)});
    for (int n = 0; n < rows; ++n) {
        const std::u16string program = u"prog" + FromUtf8(std::to_string(n % programs)).str();
        afx::ListRow row;
        for (const std::u16string& cell :
             {std::u16string(u"TCP"), program, FromUtf8("192.0.2." + std::to_string(n % 250) + ":" + std::to_string(1024 + n)).str(),
              std::u16string(u"203.0.113.9:443"), std::u16string(u"ESTABLISHED"), FromUtf8(std::to_string(n % 97) + ".25").str(),
              std::u16string(u"1.50"), u"/opt/" + program + u"/bin/" + program})
            row.cells.emplace_back(cell);
        list.rows.push_back(row);
    }
    return list;
}

void BM_GroupByProgram(benchmark::State& state) {
    const afx::Control list = ProgramsList(static_cast<int>(state.range(0)), 500);
    Sampled view;
    view.Sample(list);
    view.Sample(list);
    std::vector<int> rows(list.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    wxui::ProgramGroups groups;
    for (auto _ : state) {
        groups.Build(list, rows, view.columns, view.history, 5, false);
        benchmark::DoNotOptimize(groups.Rows().data());
    }
    state.counters["programs"] = static_cast<double>(groups.Groups().size());
}

void BM_Export(benchmark::State& state) {
    const auto format = static_cast<table_export::Format>(state.range(1));
    const afx::Control list = ProgramsList(static_cast<int>(state.range(0)), 500);
    Sampled view;
    view.Sample(list);
    view.Sample(list);
    std::vector<int> rows(list.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    const std::string file = (std::filesystem::temp_directory_path() / ("list_history_benchmark." + std::to_string(getpid()))).string();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = table_export::AsText(wxui::ShownTable(list, view.history, rows, nullptr), format);
        std::string error;
        if (!table_export::SaveText(file, text, error)) state.SkipWithError(error.c_str());
        bytes = text.size();
    }
    std::filesystem::remove(file);
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_RefreshWithHistory)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryAfterRowsMoved)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByProgram)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Args({20000, 0})->Args({20000, 1})->ArgNames({"rows", "json"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
