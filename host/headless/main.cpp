// netpages-headless: runs the module's pages without a display.
//
//   netpages-headless [--simulate] [--actions FILE] [--module PATH] [--pretty] [--help] [--version]
//
// Loads the module, hands it a page list, runs the actions of FILE against the property sheet
// (without FILE: shows each page once) and prints the list of state dumps as JSON. The command
// service backend: the simulated machine with --simulate, else NETPAGES_SERVICE, else the host's
// "Service" setting (docs/service.md). Exit status 1 when the session did not go as scripted (a
// dialog nobody expected, an answer left over, an input refused).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

#include "afx/property_sheet.h"
#include "command_line.h"
#include "files/bounds.h"
#include "files/regular_file.h"
#include "headless/action_script.h"
#include "headless/headless_window_system.h"
#include "module_loader.h"
#include "service/backend.h"
#include "service_choice.h"
#include "session_backend.h"

namespace {

struct Options {
    std::string actions;
    std::string module = ModuleLoader::DefaultModulePath();
    bool pretty = false;
    bool simulate = false;
};

host_cli::CommandLine MakeCommandLine(Options& options) {
    return host_cli::CommandLine(
        "Runs the network pages without a display: the user actions of FILE (without it, shows each page\n"
        "once), then prints the pages' state as JSON.",
        {
            {"--actions", "FILE", "the user actions to run", [&](const std::string& v) { options.actions = v; }},
            {"--simulate", "", "talk to the simulated machine", [&](const std::string&) { options.simulate = true; }},
            {"--pretty", "", "indent the JSON", [&](const std::string&) { options.pretty = true; }},
            {"--module", "PATH", "load the module from PATH", [&](const std::string& v) { options.module = v; }},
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

bool SessionWentAsScripted(const nlohmann::json& dumps) {
    const nlohmann::json& last = dumps.back();
    return last["failures"].empty() && last["refused"].empty();
}

int Run(int argc, char** argv) {
    Options options;
    host_cli::CommandLine commandLine = MakeCommandLine(options);
    if (const std::optional<int> status = commandLine.Parse(argc, argv, std::cout, std::cerr)) return *status;
    host_cli::ChooseService(options.simulate);
    headless::ActionScript script;
    std::string error;
    if (!LoadScript(options, script, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return 2;
    }
    headless::HeadlessWindowSystem windows;
    if (!InstallSessionBackend(windows, error)) {
        std::fprintf(stderr, "netpages-headless: %s\n", error.c_str());
        return 2;
    }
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
        dumps = script.Run(sheet, windows);
    }
    module.Unload();
    service::InstallBackend(nullptr);  // its clock is this session's, which ends here
    // Every text is UTF-8 by now; one that is not (a file name from the disk) is mended, not fatal.
    std::cout << dumps.dump(options.pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return SessionWentAsScripted(dumps) ? 0 : 1;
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
