// netpages-host: the module's pages in a property sheet window.
//
//   netpages-host [--screenshots DIR] [--module PATH] [--debug-output]
//
// Loads the module beside the executable (or PATH), hands it a page list and shows the pages as
// the tabs of a property sheet; closing the sheet destroys the pages and unloads the module. The
// command service backend comes from the environment (docs/service.md). --screenshots shows
// each page in turn, writes DIR/page-N.png, prints the paths and exits. --debug-output also
// writes the debugger output to standard error (as NETPAGES_DEBUG_OUTPUT=stderr does).
#include <cstdio>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "afx/debug_output.h"
#include "host_session.h"
#include "screenshot_tour.h"
#include "wxui/compact_style.h"
#include "wxui/sheet_window.h"
#include "wxui/wx_window_system.h"

namespace {

struct Options {
    std::string screenshots;
    std::string module = ModuleLoader::DefaultModulePath();
    bool debugOutput = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--debug-output") options.debugOutput = true;
        else if (arg == "--screenshots" && i + 1 < argc) options.screenshots = argv[++i];
        else if (arg == "--module" && i + 1 < argc) options.module = argv[++i];
        else return false;
    }
    return true;
}

int RunHost(const Options& options) {
    wxTheApp->SetAppName("netpages-host");
    if (options.debugOutput) afx::DebugOutput::Instance().SetEcho(true);
    wxui::InstallCompactStyle();
    wxui::WxWindowSystem windows;
    HostSession session;
    std::string error;
    if (!session.Load(options.module, error)) {
        std::fprintf(stderr, "netpages-host: %s\n", error.c_str());
        return 2;
    }
    wxui::SheetWindow* sheet = session.OpenSheet(windows, wxTheApp->GetAppDisplayName(), error);
    if (!sheet) {
        std::fprintf(stderr, "netpages-host: %s\n", error.c_str());
        return 1;
    }
    sheet->Open();
    std::unique_ptr<ScreenshotTour> tour;
    if (!options.screenshots.empty()) {
        tour = std::make_unique<ScreenshotTour>(*sheet, windows, options.screenshots);
        tour->Start();
    }
    wxTheApp->OnRun();
    session.Close();
    return tour && !tour->Succeeded() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs("usage: netpages-host [--screenshots DIR] [--module PATH] [--debug-output]\n", stderr);
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("netpages-host: cannot open the display\n", stderr);
        return 2;
    }
    const int status = RunHost(options);
    wxEntryCleanup();
    return status;
}
