// The run command's screenshot mode, as the README's run command uses it under Xvfb: the host
// shows each page in turn, writes a PNG of each, prints the paths and exits.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module_loader.h"

extern char** environ;

namespace {

struct Finished {
    int status = -1;
    std::string output;
};

// Runs the program in folder with the tests' environment and the simulated machine, collecting its
// output.
Finished RunProgram(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    Finished run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    setenv("NETPAGES_SERVICE", "sim", 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned == 0) waitpid(child, &run.status, 0);
    return run;
}

bool IsPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, sizeof signature);
    return in && std::string(signature, 8) == "\x89PNG\r\n\x1a\n";
}

// The folder is named relative to where the caller stands and does not exist yet: it is made, and
// the paths printed are absolute.
TEST(RunCommandTest, WritesAPictureOfEachPageAndPrintsThePaths) {
    const std::filesystem::path host = std::filesystem::path(ModuleLoader::DefaultModulePath()).parent_path() / "netpages-host";
    const std::filesystem::path standing = std::filesystem::path(testing::TempDir()) / "netpages-host-run";
    const std::filesystem::path folder = standing / "shots" / "today";
    std::filesystem::remove_all(standing);
    std::filesystem::create_directories(standing);

    const Finished run = RunProgram({host.string(), "--screenshots", "shots/today/"}, standing);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    std::stringstream printed(run.output);
    std::vector<std::string> paths;
    for (std::string line; std::getline(printed, line);) paths.push_back(line);
    ASSERT_EQ(paths.size(), 3u) << run.output;
    for (int page = 1; page <= 3; ++page) {
        const std::filesystem::path expected = folder / ("page-" + std::to_string(page) + ".png");
        EXPECT_EQ(paths[static_cast<size_t>(page - 1)], expected.string());
        EXPECT_TRUE(IsPng(expected)) << expected;
    }
}

}  // namespace
