/*
 * Runs a function in a forked child and tells the parent why it failed, with an empty string for
 * success. The child sends the text of an exception through a pipe; Wait collects it until the
 * pipe closes or the limit passes, then reaps the child. The destructor kills and reaps a child
 * that was not waited for. Wait gives its result once, as it clears the process id.
 */
#include "child_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <exception>

namespace netpages_test {

ChildSession::ChildSession(const std::function<void()>& work) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        close(report[0]);
        std::string failure;
        try {
            work();
        } catch (const std::exception& error) {
            failure = error.what();
            if (failure.empty()) failure = "an error without text";
        }
        if (!failure.empty() && write(report[1], failure.data(), failure.size()) < 0) _exit(2);
        _exit(failure.empty() ? 0 : 1);  // no test framework, no leak check, no statics of the parent
    }
    // While the parent held this end open, the pipe would never report its end and Wait would run
    // into its limit.
    close(report[1]);
    m_report = report[0];
}

ChildSession::~ChildSession() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_report >= 0) close(m_report);
}

std::string ChildSession::Wait(std::chrono::milliseconds limit) {
    if (m_pid <= 0) return "the child process could not be started";
    std::string failure;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{m_report, POLLIN, 0};
        const int ready = left.count() <= 0 ? 0 : poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            kill(m_pid, SIGKILL);
            failure = "the child session did not end within " + std::to_string(limit.count()) + " ms";
            break;
        }
        char buffer[512];
        const ssize_t count = read(m_report, buffer, sizeof buffer);
        // Zero is the end of the pipe, reached when the child has exited.
        if (count <= 0) break;
        failure.append(buffer, static_cast<size_t>(count));
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A child killed by a signal sends no text, so only its status shows the failure.
    if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) failure = "the child session failed";
    return failure;
}

std::string RunInChildSession(const std::function<void()>& work) { return ChildSession(work).Wait(); }

}  // namespace netpages_test
