/*
 * Starts a child process with posix_spawnp, talks to it over a socket pair and a stderr pipe, and
 * ends and reaps it. The constructor either yields a running child with both of our descriptors
 * open, or throws after closing what it opened. From then on -1 in a descriptor field means
 * closed, and m_status stays empty until waitpid has reported the end. WaitExit drains the error
 * pipe on its way out, so ErrorTail is most complete after it. The destructor asks politely first
 * and leaves the forced end to Stop.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace service::bridge {
namespace {

constexpr size_t kErrorTailBytes = 2048;

// Takes its code from errno, so it fits calls that fail that way; posix_spawnp returns its code
// instead.
std::system_error SystemError(const std::string& what) { return std::system_error(errno, std::generic_category(), what); }

// Drops each inherited entry whose name is overridden before appending the overrides, so the child
// does not see both values: with PATH overridden, the inherited "PATH=..." is left out and the new
// one comes last.
std::vector<std::string> ChildEnvironment(const EnvironmentOverrides& overrides) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [overridden, value] : overrides) replaced = replaced || overridden == name;
        if (!replaced) entries.push_back(text);
    }
    for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the given strings, so these must stay alive and unchanged while the
// result is in use. The closing null marks the end of the array for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Ties the two spawn objects to a scope, so they are destroyed on the throwing path of the
// constructor as well.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const EnvironmentOverrides& overrides) {
    if (arguments.empty()) throw std::system_error(EINVAL, std::generic_category(), "no bridge command");
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) throw SystemError("socketpair");
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(channel[0]);
        close(channel[1]);
        throw SystemError("pipe");
    }
    SpawnSetup setup;
    // The originals are close-on-exec, but copies made by dup2 are not: of these descriptors the
    // child keeps just 0, 1 and 2.
    posix_spawn_file_actions_adddup2(&setup.actions, channel[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errors[1], STDERR_FILENO);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec. Resetting SIGPIPE gives the child the default
    // action even when this process ignores it.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
    // argv and envp need writable char pointers, hence copies that live until the spawn call has
    // returned.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = ChildEnvironment(overrides);
    const std::vector<char*> argv = Pointers(argumentTexts);
    const std::vector<char*> envp = Pointers(environmentTexts);
    const int failed = posix_spawnp(&m_pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
    // Our copies of the child's ends must go: while we held the write end of the error pipe,
    // DrainErrors could not see its end.
    close(channel[1]);
    close(errors[1]);
    if (failed != 0) {
        close(channel[0]);
        close(errors[0]);
        throw std::system_error(failed, std::generic_category(), arguments[0]);
    }
    m_channel = channel[0];
    m_errors = errors[0];
    // DrainErrors reads until nothing is left; on a blocking pipe it would hang there for as long
    // as a quiet child lives.
    fcntl(m_errors, F_SETFL, fcntl(m_errors, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    // Closes only our sending direction: the child sees the end of its input but can still write
    // its last output.
    if (m_channel >= 0) shutdown(m_channel, SHUT_WR);
    WaitExit(std::chrono::milliseconds(500));
    Stop();
}

void ChildProcess::DrainErrors() {
    if (m_errors < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(m_errors, buffer, sizeof buffer);
        if (got > 0) {
            m_errorTail.append(buffer, static_cast<size_t>(got));
            // Cuts from the front, so the newest bytes stay: 2000 held plus 100 read make 2100,
            // and the first 52 go.
            if (m_errorTail.size() > kErrorTailBytes) m_errorTail.erase(0, m_errorTail.size() - kErrorTailBytes);
            continue;
        }
        // Other errors, such as EAGAIN when the pipe is empty for now, end the call with the pipe
        // still open for the next one.
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) {  // the child and everything it started have let go of it
            close(m_errors);
            m_errors = -1;
        }
        return;
    }
}

// Trailing line ends are trimmed first, so they leave no separator behind: "a\r\nb\n" becomes "a /
// b", the carriage return being dropped as a control character.
std::string ChildProcess::ErrorTail() const {
    std::string tail = m_errorTail;
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
    std::string line;
    for (const char c : tail) {
        if (c == '\n') line += " / ";
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') line += c;
    }
    return line;
}

// Polls every 5 ms without blocking in waitpid. The deadline is tested after the poll, so a limit
// of zero still looks once. A child can be reaped only once, so the status is kept and later calls
// return it at once.
std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!m_status && m_pid > 0) {
        int status = 0;
        const pid_t reaped = waitpid(m_pid, &status, WNOHANG);
        if (reaped == m_pid) {
            // Exit code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (reaped < 0 && errno != EINTR) break;  // not ours to wait for any more
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DrainErrors();
    return m_status;
}

void ChildProcess::Stop() {
    if (m_channel >= 0) {
        close(m_channel);  // a bridge we may not signal (it runs as root) ends at its input's end
        m_channel = -1;
    }
    // Once a status is stored the pid has been reaped and may belong to another process, so it
    // must not be signalled.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        // Reaps the child and also drains its last error output, which has to happen before the
        // pipe is closed below.
        WaitExit(std::chrono::milliseconds(2000));
    }
    if (m_errors >= 0) {
        close(m_errors);
        m_errors = -1;
    }
}

}  // namespace service::bridge
