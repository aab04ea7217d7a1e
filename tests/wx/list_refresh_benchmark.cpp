// How long the GUI list takes to show a refreshed model, at 1,000 and at 100,000 rows: the page
// suspends the list's redrawing, then resumes it, and the list shows the whole model again and
// repaints (timed; the model is filled once, beforehand). A virtual list pays for the rows it
// paints, so the two figures should be close. Runs on an Xvfb display of its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "afx/property_sheet.h"
#include "gui_input.h"
#include "probe_page.h"
#include "wxui/compact_style.h"
#include "wxui/page_view.h"
#include "wxui/sheet_window.h"
#include "wxui/wx_window_system.h"
#include "xvfb_display.h"

namespace {

void Refill(CListCtrl& list, int rows) {
    list.SetRedraw(FALSE);
    list.DeleteAllItems();
    for (int row = 0; row < rows; ++row) {
        CString name, detail;
        name.Format(u"192.0.2.%d:%d", row % 250, 1024 + row);
        detail.Format(u"/usr/bin/program-%d", row);
        list.InsertItem(row, name, 0);
        list.SetItemText(row, 1, detail);
    }
}

void ListRefresh(benchmark::State& state) {
    ProbeResources resources;
    wxui::WxWindowSystem windows;
    auto* page = new ProbePage;
    CPtrList pages;
    pages.AddTail(page);
    afx::PropertySheet sheet(pages);
    auto* window = new wxui::SheetWindow(sheet, windows, "benchmark");
    window->Open();
    gui::PumpUntil([window] { return window->IsShownOnScreen(); });
    wxWindow& view = *window->View(0).ControlWindow(ProbePage::kList);
    const int rows = static_cast<int>(state.range(0));
    Refill(page->List(), rows);
    for (auto _ : state) {
        page->List().SetRedraw(FALSE);
        page->List().SetRedraw(TRUE);
        view.Refresh();
        view.Update();
        wxYield();
    }
    state.counters["rows"] = rows;
    window->Close();
    gui::Pump(100);
}

BENCHMARK(ListRefresh)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
