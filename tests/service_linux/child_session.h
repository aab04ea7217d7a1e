// Another session of the backend in a process of its own: the work runs in a forked child (same
// namespaces, nothing shared in memory), which reports back the text of whatever it threw.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace netpages_test {

class ChildSession {
public:
    // Starts work in the child at once.
    explicit ChildSession(const std::function<void()>& work);
    ~ChildSession();  // kills a child that still runs
    ChildSession(const ChildSession&) = delete;
    ChildSession& operator=(const ChildSession&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits for the child to end: "" when its work returned, else what it threw (or why it did
    // not end within the limit, when it is killed).
    std::string Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    pid_t m_pid = -1;
    int m_report = -1;
};

// Runs work in a child process and waits for it; "" when it returned, else what it threw.
std::string RunInChildSession(const std::function<void()>& work);

}  // namespace netpages_test
