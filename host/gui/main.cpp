// netpages-host: the module's pages in a property sheet window.
//
//   netpages-host [--simulate | --host [user@]machine] [--screenshots DIR] [--module PATH] [--debug-output]
//                 [--help] [--version]
//
// Installed, it is the command netpages. Loads the module beside the executable (or PATH), hands
// it a page list and shows the pages as the tabs of a property sheet, named after the first page
// and with its icon; closing the sheet destroys the pages and unloads the module. The command
// service backend: the simulated machine with --simulate, else NETPAGES_SERVICE, else the host's
// "Service" setting (docs/service.md). --screenshots shows each page in turn, writes
// DIR/page-N.png (making DIR), prints the absolute paths and exits. --debug-output also writes
// the debugger output to standard error (as NETPAGES_DEBUG_OUTPUT=stderr does). --host shows
// that machine through ssh (docs/bridge.md) and names it in the window title. A bar above the
// tabs tells the service's reason for the last failed query or change (docs/gui.md).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "base/debug_output.h"
#include "afx/window_system.h"
#include "command_line.h"
#include "host_session.h"
#include "product_identity.h"
#include "screenshot_tour.h"
#include "service/backend.h"
#include "service/backend_from_environment.h"
#include "service_choice.h"
#include "wxui/compact_style.h"
#include "wxui/sheet_window.h"
#include "wxui/wx_window_system.h"

namespace {

struct Options {
    std::string screenshots;
    std::string module = ModuleLoader::DefaultModulePath();
    bool debugOutput = false;
    bool simulate = false;
    std::string host;
};

host_cli::CommandLine MakeCommandLine(Options& options) {
    return host_cli::CommandLine(
        "Shows the network configuration, connection monitor and firewall pages in one window.",
        {
            {"--simulate", "", "show the simulated machine instead of this one", [&](const std::string&) { options.simulate = true; }},
            {"--host", "[USER@]MACHINE", "show that machine, through ssh", [&](const std::string& v) { options.host = v; },
             host_cli::EmptyValue::Refused},
            {"--screenshots", "DIR", "write a picture of each page into DIR, print the paths and exit",
             [&](const std::string& v) { options.screenshots = v; }},
            {"--module", "PATH", "load the module from PATH", [&](const std::string& v) { options.module = v; }},
            {"--debug-output", "", "also write the debugger output to standard error",
             [&](const std::string&) { options.debugOutput = true; }},
        });
}

// The folder the pictures go to, absolute so that the printed paths hold wherever the caller
// stands; made when missing. Empty with a message when it cannot be made.
std::string ScreenshotFolder(const std::string& folder, std::string& error) {
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, failure).lexically_normal();
    if (!failure) std::filesystem::create_directories(absolute, failure);
    if (failure) {
        error = folder + ": " + failure.message();
        return {};
    }
    std::string path = absolute.string();
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The other machine's bridge is made before a window opens, so that a machine that cannot be
// named is refused here, as the headless host refuses it, instead of in every page's answers.
bool InstallRemoteBackend(const std::string& program) {
    try {
        service::InstallBackend(service::CreateBackendFromEnvironment());
    } catch (const std::exception& refused) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), refused.what());
        return false;
    }
    return true;
}

// GTK's own texts (the file chooser's) come from the desktop's catalogs in the languages LANGUAGE
// lists; before GTK starts, that list becomes the pages' language, which the module chose as it
// was loaded.
void SpeakThePagesLanguage() {
    const CString language = afx::CurrentTextLanguage();
    if (!language.IsEmpty()) setenv("LANGUAGE", ToUtf8(language).c_str(), 1);
}

int RunHost(const std::string& program, HostSession& session, const Options& options) {
    wxui::InstallCompactStyle();
    wxui::WxWindowSystem windows;
    session.SetMachine(options.host);
    std::string error;
    wxui::SheetWindow* sheet = session.OpenSheet(windows, wxTheApp->GetAppDisplayName(), error);
    if (!sheet) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    ShowProductIdentity(*sheet);
    if (!options.host.empty()) sheet->SetTitle(sheet->GetTitle() + " - " + wxString::FromUTF8(options.host));
    windows.SetProductName(sheet->GetTitle());  // message boxes without a caption of their own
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
    host_cli::CommandLine commandLine = MakeCommandLine(options);
    if (const std::optional<int> status = commandLine.Parse(argc, argv, std::cout, std::cerr)) return *status;
    const std::string& program = commandLine.Program();
    if (!options.screenshots.empty()) {
        std::string error;
        options.screenshots = ScreenshotFolder(options.screenshots, error);
        if (options.screenshots.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return 2;
        }
    }
    if (options.simulate && !options.host.empty()) {
        std::fprintf(stderr, "%s: --simulate and --host name two machines\n", program.c_str());
        return 2;
    }
    host_cli::ChooseService(options.simulate);
    // The service makes its backend from the environment at the first command.
    if (!options.host.empty()) {
        setenv("NETPAGES_REMOTE", options.host.c_str(), 1);
        if (!InstallRemoteBackend(program)) return 2;
    }
    if (options.debugOutput) base::DebugOutput::Instance().SetEcho(true);
    HostSession session;
    std::string error;
    if (!session.Load(options.module, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }
    SpeakThePagesLanguage();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "%s: cannot open the display\n", program.c_str());
        return 2;
    }
    wxTheApp->SetAppName("netpages");
    const int status = RunHost(program, session, options);
    session.Close();
    wxEntryCleanup();
    return status;
}
