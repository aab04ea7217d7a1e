// The bridge's process, run from an argument vector (never through a shell): a socket for its
// standard input and output, a pipe for its standard error, in a session of its own so that no
// program it runs can prompt on our terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace service::bridge {

using EnvironmentOverrides = std::vector<std::pair<std::string, std::string>>;

class ChildProcess {
public:
    // Starts arguments[0], looked up in PATH when it has no '/'. The child sees this process's
    // environment with overrides set. Throws std::system_error when it cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const EnvironmentOverrides& overrides);
    // Ends the child's input, gives it a moment to leave, then kills it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    int Channel() const { return m_channel; }  // our end of its standard input and output
    int Errors() const { return m_errors; }    // the read end of its standard error, non-blocking

    // Reads what the child wrote to standard error so far; keeps the last few lines.
    void DrainErrors();
    // What the child last wrote to standard error, on one line.
    std::string ErrorTail() const;
    // Forgets what was written so far (the greeting went well: what came before is no fault).
    void ForgetErrors() { m_errorTail.clear(); }
    // The exit status once the child has ended, waiting up to limit for it: its exit code, or
    // 128 + signal.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    // Ends the conversation now: input closed, the process killed where we may and reaped.
    void Stop();

private:
    pid_t m_pid = -1;
    int m_channel = -1;
    int m_errors = -1;
    std::optional<int> m_status;
    std::string m_errorTail;
};

}  // namespace service::bridge
