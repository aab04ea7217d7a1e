// Running the system's tools from the tests: argument vectors only (names of adapters are data,
// never shell text), every run bounded in time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace netpages_test {

using Arguments = std::vector<std::string>;

struct CommandResult {
    int status = -1;  // exit status; -1 when it could not run or was killed at the time limit
    std::string output;
    std::string errors;
};

CommandResult RunCommand(const Arguments& arguments,
                         std::chrono::milliseconds timeLimit = std::chrono::seconds(10));
// Runs it and fails the current test (returning the output) unless it exits with 0.
std::string RunChecked(const Arguments& arguments,
                       std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

// A program left running in the background (a DHCP server, a DHCP client), its output discarded;
// ended with SIGTERM, then SIGKILL, when the object goes.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const Arguments& arguments);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running();
    void Stop();

private:
    pid_t m_pid = -1;
};

// The processes whose command line holds this text (a file or folder of the test).
std::vector<pid_t> ProcessesNaming(const std::string& text);
// Ends them (SIGTERM) and waits up to 3 s for them to go.
void EndProcessesNaming(const std::string& text);

// Waits until check() holds, up to the limit; returns the last result.
template <class Check>
bool WaitFor(Check check, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace netpages_test
