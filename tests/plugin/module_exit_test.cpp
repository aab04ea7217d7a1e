// Hosts that never unload the module: process exit runs the module's unload hook after the C++
// runtime has destroyed the statics of every library, so the command service, the resource chain
// and the module's texts must still be there for it. Each host runs in a process of its own,
// with the sanitizers of the build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string output;
};

Finished RunExitHost(const std::string& mode) {
    const std::string command = std::string(NETPAGES_EXIT_HOST_PATH) + " " + NETPAGES_MODULE_PATH + " " + mode;
    Finished run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, count);
    run.status = pclose(pipe);
    return run;
}

TEST(ModuleExit, HostsThatEndWithoutUnloadingExitCleanlyAndCloseTheServiceOnce) {
    // English titles and texts are too long for a string's inline room: freed too early, they show.
    const fs::path settings = fs::temp_directory_path() / ("netpages-exit-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(settings) << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvana\\Telvix]\nLanguage=English\n";
    setenv("NETPAGES_REGISTRY", settings.c_str(), 1);
    for (const char* mode : {"return", "pages-at-exit", "exit-in-handler"}) {
        const Finished run = RunExitHost(mode);
        ASSERT_TRUE(WIFEXITED(run.status)) << mode << ": ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << mode;
        EXPECT_EQ(run.output, "CLOSENETMONITOR\nclosed\n") << mode;
    }
    unsetenv("NETPAGES_REGISTRY");
    fs::remove(settings);
}

}  // namespace
