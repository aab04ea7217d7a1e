// Both hosts refuse a machine that cannot be named before they open anything: an empty one (an
// unset variable in a script) as well as one ssh would read as an option or that holds blanks.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    int status = -1;
    std::string err;
};

// Runs the program without a display or a settings file, standard error caught, 60 s at most.
HostRun RunHost(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u NETPAGES_REMOTE NETPAGES_REGISTRY=/nonexistent timeout 60 '" +
                          program + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " 2>&1 >/dev/null";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.err.append(buffer.data(), got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> Hosts() {
    std::vector<std::string> hosts = {NETPAGES_HEADLESS};
#ifdef NETPAGES_GUI_HOST
    hosts.push_back(NETPAGES_GUI_HOST);
#endif
    return hosts;
}

TEST(MachineOption, AMachineThatCannotBeNamedIsRefusedWithStatusTwo) {
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--host", ""}, "option '--host' needs [USER@]MACHINE, not an empty text"},
        {{"--host", "-oProxyCommand=x"}, "machine \"-oProxyCommand=x\" begins with '-'"},
        {{"--host", "admin@db1 x"}, "machine \"admin@db1 x\" holds blanks or control characters"},
    };
    for (const std::string& host : Hosts()) {
        for (const auto& c : cases) {
            const HostRun run = RunHost(host, c.arguments);
            EXPECT_EQ(run.status, 2) << host << " " << c.arguments.back() << ": " << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << host << ": " << run.err;
        }
    }
}

TEST(MachineOption, AnEmptyHostListIsRefusedWithStatusTwo) {
    const HostRun run = RunHost(NETPAGES_HEADLESS, {"--hosts", ""});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("option '--hosts' needs LIST, not an empty text"), std::string::npos) << run.err;
}

}  // namespace
