// The module's whole life in one process, as a host lives it: loaded, its three pages shown and
// used on the simulated machine, left running for two hours, destroyed, unloaded. Nothing may be
// left allocated afterwards, and the debugger output keeps its bound however much was written.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "base/debug_output.h"
#include "afx/module_path.h"
#include "afx/property_sheet.h"
#include "change_question.h"
#include "headless/action_script.h"
#include "headless/headless_window_system.h"
#include "service/backend.h"
#include "service/sim_backend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

// The shipped example sessions of the three pages, one after the other, then two hours on the
// monitor page with its timers running: more than the debugger output keeps.
std::string WholeSession() {
    std::ostringstream script;
    for (const char* page : {"ipconfig", "monitor", "firewall"})
        script << std::ifstream(fs::path(NETPAGES_EXAMPLES_DIR) / (std::string(page) + ".actions")).rdbuf() << '\n';
    script << "show 1\nadvance 7200000\nshow 0\nadvance 60000\n";
    return script.str();
}

size_t KeptUnits() {
    const auto& entries = base::DebugOutput::Instance().Entries();
    return std::accumulate(entries.begin(), entries.end(), size_t{0},
                           [](size_t sum, const CString& entry) { return sum + static_cast<size_t>(entry.GetLength()); });
}

// Runs the session; everything it made is gone when this returns.
nlohmann::json RunSession(void* module) {
    headless::HeadlessWindowSystem windows;
    service::SimOptions options;
    options.clock = [&windows] { return std::chrono::milliseconds(windows.Now()); };
    options.sleep = [&windows](std::chrono::milliseconds wait) { windows.Sleep(static_cast<UINT>(wait.count())); };
    service::InstallBackend(service::CreateSimBackend(std::move(options)));
    InstallChangeQuestion(ConfirmPolicy{});  // as the hosts do: the examples keep their changes

    auto* getPages = reinterpret_cast<int (*)(CPtrList*)>(dlsym(module, "GetPropPageList"));
    EXPECT_NE(getPages, nullptr);
    CPtrList pages;
    if (!getPages || getPages(&pages) != 0) return {};
    std::istringstream text(WholeSession());
    headless::ActionScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, error)) << error;
    nlohmann::json dumps;
    {
        afx::PropertySheet sheet(pages);
        dumps = script.Run(sheet, windows);
    }
    UninstallChangeQuestion();
    service::InstallBackend(nullptr);
    return dumps;
}

TEST(Lifecycle, LoadShowUseDestroyUnloadLeavesNothingBehind) {
    const fs::path settings = fs::temp_directory_path() / ("netpages-lifecycle-" + std::to_string(getpid()) + ".ini");
    std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=English\n";
    setenv("NETPAGES_REGISTRY", settings.c_str(), 1);
    afx::SetHostExecutablePath(FromUtf8((fs::path(NETPAGES_MODULE_PATH).parent_path() / "netpages-host").string()));
    base::DebugOutput::Instance().Clear();

    void* module = dlopen(NETPAGES_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const nlohmann::json dumps = RunSession(module);
    ASSERT_FALSE(dumps.empty());
    EXPECT_EQ(dumps.back()["failures"], nlohmann::json::array()) << "every dialog came as the sessions expect";
    EXPECT_EQ(dumps.back()["refused"], nlohmann::json::array());
    EXPECT_EQ(dlclose(module), 0);

    const base::DebugOutput& output = base::DebugOutput::Instance();
    EXPECT_GT(output.TotalWrites(), output.Entries().size()) << "the oldest writes were let go";
    EXPECT_LE(KeptUnits(), base::DebugOutput::kMaxUnits);
    base::DebugOutput::Instance().Clear();
    afx::SetHostExecutablePath(CString());
    unsetenv("NETPAGES_REGISTRY");
    fs::remove(settings);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leaks are listed above";
#endif
}

}  // namespace
