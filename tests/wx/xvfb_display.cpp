/*
 * Runs a private X server as a child process for the life of one object. Start forks, the child
 * execs Xvfb with the write end of a pipe, and the parent blocks until the display number arrives
 * there, then exports it through DISPLAY. The destructor stops the child, so the object must
 * outlive all use of the display.
 */
#include "xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace {

constexpr int kStartTimeoutMs = 20000;

// WIDTHxHEIGHT from NETPAGES_TEST_SCREEN, else a screen with room for every window.
std::string ScreenSize() {
    const char* size = std::getenv("NETPAGES_TEST_SCREEN");
    return size && *size ? size : "1280x1024";
}

std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        // Empty PATH entries are skipped, so the current directory is not searched through them.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// The server writes the number of the display it took, then a line feed.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    pollfd wait{fd, POLLIN, 0};
    char ch = 0;
    while (poll(&wait, 1, kStartTimeoutMs) > 0 && read(fd, &ch, 1) == 1 && ch != '\n') number += ch;
    // A timeout or end of file before the line feed discards the digits read so far.
    return ch == '\n' ? number : std::string();
}

}  // namespace

bool XvfbDisplay::Installed() { return !FindInPath("Xvfb").empty(); }

bool XvfbDisplay::Start(std::string& error) {
    const std::string server = FindInPath("Xvfb");
    const std::string screen = ScreenSize() + "x24";
    int pipeFds[2];
    if (server.empty() || pipe(pipeFds) != 0) {
        error = "Xvfb cannot be started";
        return false;
    }
    m_server = fork();
    if (m_server == 0) {
        close(pipeFds[0]);
        // The server's own messages (the displays it found taken) are no test output.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(pipeFds[1]);
        execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the parent.
        _exit(127);
    }
    // While the parent held this end open, a server that died early would cause a full timeout
    // instead of end of file.
    close(pipeFds[1]);
    const std::string number = m_server > 0 ? ReadDisplayNumber(pipeFds[0]) : std::string();
    close(pipeFds[0]);
    if (number.empty()) {
        // m_server keeps the child's pid here, so the destructor still stops and reaps it.
        error = "Xvfb did not report its display";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

XvfbDisplay::~XvfbDisplay() {
    if (m_server <= 0) return;
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
}
