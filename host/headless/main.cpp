// netpages-headless: runs the module's pages without a display.
//
//   netpages-headless [--simulate | --host [user@]machine] [--actions FILE] [--module PATH] [--pretty]
//   netpages-headless --hosts LIST [--parallel N] [--actions FILE] [--module PATH] [--pretty]
//   netpages-headless --help | --version
//
// Loads the module, hands it a page list, runs the actions of FILE against the property sheet
// (without FILE: shows each page once) and prints the list of state dumps as JSON. The command
// service backend: the simulated machine with --simulate, else NETPAGES_SERVICE, else the host's
// "Service" setting (docs/service.md); --host answers from that machine through ssh
// (docs/bridge.md) and names it in every dump. Every dump carries the service's reason for the
// last failed query or change that stands ("notice"). Exit status 1 when the session did not go
// as scripted (a dialog nobody expected, an answer left over, an input refused) or the machine
// could not be reached (said on standard error, even when no page showed a message).
//
// --hosts runs the same session against every machine of LIST, N at a time (default 4), and
// prints one entry per machine (docs/headless.md); the exit status is the number of machines
// that failed, 255 when the list or the actions could not be read.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

#include "afx/property_sheet.h"
#include "change_question.h"
#include "closing_failures.h"
#include "command_line.h"
#include "files/bounds.h"
#include "files/regular_file.h"
#include "headless/action_script.h"
#include "headless/headless_window_system.h"
#include "fleet.h"
#include "module_loader.h"
#include "service/backend.h"
#include "service_choice.h"
#include "sheet_texts.h"
#include "service_notice.h"
#include "session_backend.h"

namespace {

struct Options {
    std::string actions;
    std::string module = ModuleLoader::DefaultModulePath();
    bool pretty = false;
    bool simulate = false;
    std::string host;
    std::string hosts;
    std::string parallel = "4";
};

constexpr int kFleetNotRun = 255;
constexpr int kMostFailuresCounted = 250;

host_cli::CommandLine MakeCommandLine(Options& options) {
    return host_cli::CommandLine(
        "Runs the network pages without a display: the user actions of FILE (without it, shows each page\n"
        "once), then prints the pages' state as JSON.",
        {
            {"--actions", "FILE", "the user actions to run", [&](const std::string& v) { options.actions = v; }},
            {"--simulate", "", "talk to the simulated machine", [&](const std::string&) { options.simulate = true; }},
            {"--pretty", "", "indent the JSON", [&](const std::string&) { options.pretty = true; }},
            {"--module", "PATH", "load the module from PATH", [&](const std::string& v) { options.module = v; }},
            {"--host", "[USER@]MACHINE", "talk to that machine, through ssh", [&](const std::string& v) { options.host = v; },
             host_cli::EmptyValue::Refused},
            {"--hosts", "LIST", "run the session against every machine of LIST",
             [&](const std::string& v) { options.hosts = v; }, host_cli::EmptyValue::Refused},
            {"--parallel", "N", "with --hosts: at most N machines at a time (1 to 64, default 4)",
             [&](const std::string& v) { options.parallel = v; }},
        });
}

bool LoadScript(const Options& options, headless::ActionScript& script, std::string& error) {
    std::stringstream text;
    if (options.actions.empty()) {
        text << "show 0\nshow 1\nshow 2\n";
    } else {
        try {
            text << files::ReadRegularFile(options.actions, files::kMaxActionFileBytes);
        } catch (const files::FileError& failure) {
            error = failure.what();
            return false;
        }
    }
    if (!script.Parse(text, error)) {
        if (!options.actions.empty()) error = options.actions + ": " + error;
        return false;
    }
    return true;
}

// The number of machines at a time, 0 when the text is not a number from 1 to 64.
size_t ParallelRuns(const std::string& text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int runs = std::stoi(text);
    return runs >= 1 && runs <= 64 ? static_cast<size_t>(runs) : 0;
}

std::string ThisProgram() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : "netpages-headless";
}

int RunFleetSession(const Options& options) {
    std::vector<std::string> machines;
    std::string error;
    if (!ReadHostList(options.hosts, machines, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return kFleetNotRun;
    }
    FleetOptions fleet;
    fleet.program = ThisProgram();
    fleet.arguments = {"--module", options.module};
    if (!options.actions.empty()) fleet.arguments.insert(fleet.arguments.end(), {"--actions", options.actions});
    fleet.parallel = ParallelRuns(options.parallel);
    const nlohmann::json entries = RunFleet(machines, fleet);
    std::cout << entries.dump(options.pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    const auto failed = std::count_if(entries.begin(), entries.end(), MachineFailed);
    return static_cast<int>(std::min<long>(failed, kMostFailuresCounted));
}

// Options that name more than one machine, or a count of machines that is no count.
bool OptionsFit(const Options& options) {
    const int machinesNamed = options.simulate + !options.host.empty() + !options.hosts.empty();
    return machinesNamed <= 1 && ParallelRuns(options.parallel) > 0;
}

bool SessionWentAsScripted(const nlohmann::json& dumps) {
    const nlohmann::json& last = dumps.back();
    return last["failures"].empty() && last["refused"].empty();
}

int Run(int argc, char** argv) {
    Options options;
    host_cli::CommandLine commandLine = MakeCommandLine(options);
    if (const std::optional<int> status = commandLine.Parse(argc, argv, std::cout, std::cerr)) return *status;
    if (!OptionsFit(options)) {
        std::cerr << "netpages-headless: --simulate, --host and --hosts name one machine each; --parallel takes 1 to 64\n"
                  << commandLine.Usage();
        return 2;
    }
    host_cli::ChooseService(options.simulate);
    headless::ActionScript script;
    std::string error;
    if (!LoadScript(options, script, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return options.hosts.empty() ? 2 : kFleetNotRun;
    }
    if (!options.hosts.empty()) return RunFleetSession(options);
    if (!options.host.empty()) setenv("NETPAGES_REMOTE", options.host.c_str(), 1);
    headless::HeadlessWindowSystem windows;
    if (!InstallSessionBackend(windows, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return 2;
    }
    InstallChangeQuestion(ReadConfirmPolicy());
    ModuleLoader module;
    if (!module.Load(options.module, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return 2;
    }
    CPtrList pages;
    if (module.GetPropPageList(pages) != 0) {
        std::fputs("netpages-headless: the module handed over no pages\n", stderr);
        return 1;
    }
    nlohmann::json dumps;
    {
        afx::PropertySheet sheet(pages);
        WatchFailuresWhileClosing();
        dumps = script.Run(sheet, windows, LoadSheetTexts(), [](nlohmann::json& dump) { dump["notice"] = ServiceNotice(); });
    }
    module.Unload();
    UninstallChangeQuestion();
    const std::optional<std::string> unreachable = UnreachableReason();
    service::InstallBackend(nullptr);  // its clock is this session's, which ends here
    if (!options.host.empty()) {
        for (nlohmann::json& dump : dumps) dump["machine"] = options.host;
    }
    // Every text is UTF-8 by now; one that is not (a file name from the disk) is mended, not fatal.
    std::cout << dumps.dump(options.pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // What was shown was not read from the machine.
    if (unreachable) std::fprintf(stderr, "netpages-headless: the machine could not be reached: %s\n", unreachable->c_str());
    return SessionWentAsScripted(dumps) && !unreachable ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.what());
        return 2;
    }
}
