// A host as many are: it loads the module, takes its pages and ends without ever unloading the
// module, so the module's unload hook runs during process exit. The backend writes
// "CLOSENETMONITOR" when the monitor page closes its monitor and "closed" when the service is
// closed, straight to the standard output, so the caller sees both however late they come; it
// answers every command with an error text.
//
//   netpages-exit-host MODULE return           pages shown and destroyed, then main returns
//   netpages-exit-host MODULE pages-at-exit    pages still in the host's sheet when main returns
//   netpages-exit-host MODULE exit-in-handler  the first command a page sends calls exit(0)
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "afx/property_sheet.h"
#include "headless/headless_window_system.h"
#include "service/backend.h"

namespace {

void Say(std::string_view line) {
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) std::abort();
}

class ExitBackend : public service::Backend {
public:
    explicit ExitBackend(bool exitOnFirstCommand) : m_exitPending(exitOnFirstCommand) {}
    void Close() override { Say("closed\n"); }
    int Execute(const CommandRecord& record, CString& answer) override {
        if (record.CommandName == _T("CLOSENETMONITOR")) Say("CLOSENETMONITOR\n");
        // An error text, which the pages write to the debugger output: while shown and at exit.
        answer = _T("unavailable");
        if (std::exchange(m_exitPending, false)) std::exit(0);
        return 0;
    }

private:
    bool m_exitPending;
};

// The host's own statics: the sheet, destroyed at exit after the module's statics were built
// (so before them, were they destroyed the usual way), and the window system it needs.
headless::HeadlessWindowSystem g_windows;
std::optional<afx::PropertySheet> g_sheet;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[2];
    service::InstallBackend(std::make_unique<ExitBackend>(mode == "exit-in-handler"));
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::fprintf(stderr, "%s\n", dlerror()), 3;
    auto* getPages = reinterpret_cast<int (*)(CPtrList*)>(dlsym(module, "GetPropPageList"));
    CPtrList pages;
    if (!getPages || getPages(&pages) != 0) return 4;
    g_sheet.emplace(pages);
    for (int page = 0; page < g_sheet->PageCount(); ++page) g_sheet->ShowPage(page);
    if (mode == "return") g_sheet.reset();
    return 0;
}
