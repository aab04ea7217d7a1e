// What the GUI list costs beyond the page's own work, at 1,000 and at 100,000 rows, for the two
// things the connection list's page does all day:
// - a refresh after a click: the click's handler suspends the list's redrawing, rewrites every
//   row in place and resumes it; the list shows the model again and repaints;
// - a rate update: the page rewrites one column of every row with drawing on, one notification
//   per cell; then the list repaints.
// Each is timed from the click (the model's input call) or the first write to the end of the
// repaint, less the page's own work: the handler's rewrite timed inside it, and the rate writes
// timed while drawing is suspended. The view is shown in the model's order, with three rows
// selected, and sorted by a column (a person's title click). main prints each case's GUI time
// at 100,000 rows against that at 1,000. Runs on an Xvfb display of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include "afx/input.h"
#include "benchmark_figures.h"
#include "afx/property_sheet.h"
#include "gui_input.h"
#include "probe_page.h"
#include "wxui/compact_style.h"
#include "wxui/page_view.h"
#include "wxui/sheet_window.h"
#include "wxui/wx_window_system.h"
#include "xvfb_display.h"

namespace {

using Clock = std::chrono::steady_clock;

enum ShownAs { kModelOrder, kSelected, kSorted };
const char* const kShownAsNames[] = {"model order", "3 rows selected", "sorted"};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

CString Cell(int row, int column, int generation) {
    CString text;
    if (column == 0) text.Format(u"192.0.2.%d:%d", row % 250, 1024 + row);
    else text.Format(u"%d.%d%d", (row * 7 + generation) % 500, row / 10 % 10, row % 10);  // a rate
    return text;
}

void Fill(CListCtrl& list, int rows) {
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    for (int row = 0; row < rows; ++row) {
        list.InsertItem(row, Cell(row, 0, 0), 0);
        list.SetItemText(row, 1, Cell(row, 1, 0));
    }
    list.SetRedraw(TRUE);
}

// The page's rewrite of every row in place, as its list refresh does.
void Rewrite(CListCtrl& list, int rows, int column, int generation) {
    for (int row = 0; row < rows; ++row) list.SetItemText(row, column, Cell(row, column, generation));
}

// The probe page in a sheet window, with its list filled and shown as asked.
class ShownList {
public:
    ShownList(int rows, ShownAs shownAs) : m_rows(rows) {
        auto* page = new ProbePage;
        m_page = page;
        m_pages.AddTail(page);
        m_sheet = std::make_unique<afx::PropertySheet>(m_pages);
        m_window = new wxui::SheetWindow(*m_sheet, m_windows, "benchmark");
        m_window->Open();
        gui::PumpUntil([this] { return m_window->IsShownOnScreen(); });
        m_view = static_cast<wxListCtrl*>(m_window->View(0).ControlWindow(ProbePage::kList));
        Fill(List(), rows);
        if (shownAs == kSelected)
            for (const int row : {0, rows / 2, rows - 1}) afx::input::ClickRowText(*m_page, ProbePage::kList, row, true);
        if (shownAs == kSorted) {
            wxListEvent click(wxEVT_LIST_COL_CLICK, m_view->GetId());
            click.m_col = 1;
            click.SetEventObject(m_view);
            m_view->GetEventHandler()->ProcessEvent(click);
        }
        Repaint();
    }
    ~ShownList() {
        m_window->Close();
        gui::Pump(100);
    }

    CListCtrl& List() { return m_page->List(); }
    ProbePage& Page() { return *m_page; }
    int Rows() const { return m_rows; }
    void Repaint() {
        m_view->Refresh();
        m_view->Update();
        wxYield();
    }

private:
    ProbeResources m_resources;
    wxui::WxWindowSystem m_windows;
    CPtrList m_pages;
    ProbePage* m_page = nullptr;
    std::unique_ptr<afx::PropertySheet> m_sheet;
    wxui::SheetWindow* m_window = nullptr;
    wxListCtrl* m_view = nullptr;
    int m_rows;
};

void SetCounters(benchmark::State& state, double pageSeconds, int rows) {
    state.counters["page_ms"] = benchmark::Counter(pageSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["rows"] = rows;
}

void ClickRefresh(benchmark::State& state) {
    ShownList shown(static_cast<int>(state.range(0)), static_cast<ShownAs>(state.range(1)));
    CListCtrl& list = shown.List();
    int generation = 0;
    Clock::duration page{};
    shown.Page().onPush = [&] {
        list.SetRedraw(FALSE);
        const Clock::time_point start = Clock::now();
        Rewrite(list, shown.Rows(), 1, ++generation);
        page = Clock::now() - start;
        list.SetRedraw(TRUE);
        shown.Page().Invalidate();
    };
    double pageTotal = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        afx::input::Click(shown.Page(), ProbePage::kPush);
        shown.Repaint();
        state.SetIterationTime(Seconds(Clock::now() - start - page));
        pageTotal += Seconds(page);
    }
    SetCounters(state, pageTotal, shown.Rows());
}

void RateUpdate(benchmark::State& state) {
    ShownList shown(static_cast<int>(state.range(0)), static_cast<ShownAs>(state.range(1)));
    CListCtrl& list = shown.List();
    int generation = 0;
    // The page's own writes, without a view to tell: the median of five while drawing is suspended.
    std::vector<Clock::duration> alone;
    list.SetRedraw(FALSE);
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        Rewrite(list, shown.Rows(), 1, ++generation);
        alone.push_back(Clock::now() - start);
    }
    list.SetRedraw(TRUE);
    shown.Repaint();
    std::nth_element(alone.begin(), alone.begin() + 2, alone.end());
    const Clock::duration page = alone[2];
    double pageTotal = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Rewrite(list, shown.Rows(), 1, ++generation);
        shown.Repaint();
        state.SetIterationTime(std::max(0.0, Seconds(Clock::now() - start - page)));
        pageTotal += Seconds(page);
    }
    SetCounters(state, pageTotal, shown.Rows());
}

void Cases(benchmark::internal::Benchmark* benchmark) {
    for (const int shownAs : {kModelOrder, kSelected, kSorted})
        for (const int rows : {1000, 100000}) benchmark->Args({rows, shownAs});
    benchmark->ArgNames({"rows", "shown"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ClickRefresh)->Apply(Cases);
BENCHMARK(RateUpdate)->Apply(Cases);

// Keeps each case's GUI time, from the median of repetitions where there are some, else the
// mean, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!m_figures.Stands(run.run_name.function_name + "/" + run.run_name.args, run)) continue;
            const auto rows = run.counters.find("rows");
            if (rows == run.counters.end()) continue;
            const std::string shown = run.run_name.args.substr(run.run_name.args.find("shown:"));
            times[run.run_name.function_name + " " + shown][static_cast<int>(rows->second.value)] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, std::map<int, double>> times;  // case -> rows -> GUI ms

private:
    benchmark_figures::CaseFigures m_figures;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!XvfbDisplay::Installed()) {
        std::puts("Xvfb is not installed: no figures");
        return 0;
    }
    XvfbDisplay display;
    std::string error;
    if (!display.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxui::InstallCompactStyle();
    RatioReporter reporter;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    for (const auto& [name, byRows] : reporter.times) {
        const auto small = byRows.find(1000), large = byRows.find(100000);
        if (small == byRows.end() || large == byRows.end()) continue;
        const int shown = std::stoi(name.substr(name.find(':') + 1));
        std::printf("%s, %s: GUI %.2f ms at 100,000 rows against %.2f ms at 1,000: %.2fx\n",
                    name.substr(0, name.find(' ')).c_str(), kShownAsNames[shown], large->second, small->second,
                    large->second / small->second);
    }
    return 0;
}
