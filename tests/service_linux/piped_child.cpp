/*
 * Forks a child joined to the test by two pipes, one for commands and one for answers. The
 * constructor leaves each side its own ends, and End kills and reaps the child, then forgets its
 * id so that a second call does nothing.
 */
#include "piped_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "system_command.h"

namespace netpages_test {

PipedChild::PipedChild(const std::function<void(int commands, int answers)>& run) {
    int commands[2];
    int answers[2];
    if (pipe(commands) != 0 || pipe(answers) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        close(commands[1]);
        close(answers[0]);
        run(commands[0], answers[1]);
        _exit(1);
    }
    close(commands[0]);
    close(answers[1]);
    m_commands = commands[1];
    m_answers = answers[0];
}

PipedChild::~PipedChild() {
    close(m_commands);
    close(m_answers);
    End();
}

void PipedChild::End() {
    // No child is left after a failed pipe or fork, or an earlier End; kill(-1) would signal
    // nearly every process.
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

bool PipedChild::AwaitProgram(std::string_view suffix) const {
    const std::string link = "/proc/" + std::to_string(m_pid) + "/exe";
    return WaitFor(
        [&] {
            char path[4096];
            // readlink adds no terminating null, so the length bounds the text.
            const ssize_t length = readlink(link.c_str(), path, sizeof path);
            return length > 0 && std::string_view(path, static_cast<size_t>(length)).ends_with(suffix);
        },
        std::chrono::seconds(10));
}

}  // namespace netpages_test
