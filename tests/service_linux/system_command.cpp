/*
 * Starts programs from argument vectors without a shell, either collecting their output and exit
 * status or leaving them in the background, and finds processes by their command line. RunCommand
 * spawns the program, polls both of its pipes until they close or the time is up, then reaps it;
 * RunChecked adds a test expectation on the status. BackgroundProcess keeps a process id just as
 * long as the child is unreaped, so its signals cannot reach a stranger that got the same id.
 */
#include "system_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

// The programs started here inherit the test's environment through this.
extern char** environ;

namespace netpages_test {

namespace {

// The pointers borrow the strings' memory, so the arguments must outlive them unchanged; the null
// at the end is what exec needs to find the end of the list.
std::vector<char*> ArgumentPointers(const Arguments& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

std::string Describe(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Takes one read's worth, at most 64 KiB; the poll loop comes back for the rest. End of file or an
// error closes the stream for the loop, while an interrupted read leaves it open.
void ReadAvailable(int fd, std::string& into, bool& open) {
    char buffer[65536];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) into.append(buffer, static_cast<size_t>(count));
    else if (count == 0 || errno != EINTR) open = false;
}

int WaitExit(pid_t pid) {
    int status = 0;
    // A signal handler may interrupt the wait, which would leave the child unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CommandResult RunCommand(const Arguments& arguments, std::chrono::milliseconds timeLimit) {
    CommandResult result;
    int output[2];
    int errors[2];
    // Close-on-exec keeps the pipes' own descriptors out of the program; the copies made by dup2
    // as 1 and 2 do not carry the flag and stay open.
    if (pipe2(output, O_CLOEXEC) != 0) return result;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    auto pointers = ArgumentPointers(arguments);
    const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The test's copies of the write ends must go, or the reads would never see end of file.
    close(output[1]);
    close(errors[1]);
    // After a failed spawn the loop is skipped, so the unset pid is neither killed nor waited for.
    bool outputOpen = spawned == 0;
    bool errorsOpen = spawned == 0;
    const auto end = std::chrono::steady_clock::now() + timeLimit;
    bool killed = false;
    while (outputOpen || errorsOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        // Both pipes are watched together, since a program blocked on a full error pipe would
        // never finish its output. poll ignores an entry whose descriptor is -1, so a closed
        // stream no longer wakes it.
        pollfd waits[2] = {{outputOpen ? output[0] : -1, POLLIN, 0}, {errorsOpen ? errors[0] : -1, POLLIN, 0}};
        // A timeout or an interruption goes back to the check of the time left.
        if (poll(waits, 2, static_cast<int>(left.count())) <= 0) continue;
        if (waits[0].revents) ReadAvailable(output[0], result.output, outputOpen);
        if (waits[1].revents) ReadAvailable(errors[0], result.errors, errorsOpen);
    }
    close(output[0]);
    close(errors[0]);
    if (spawned != 0) {
        result.errors = "cannot run " + arguments.front();
        return result;
    }
    const int status = WaitExit(pid);
    result.status = killed ? -1 : status;
    return result;
}

std::string RunChecked(const Arguments& arguments, std::chrono::milliseconds timeLimit) {
    const CommandResult result = RunCommand(arguments, timeLimit);
    EXPECT_EQ(result.status, 0) << Describe(arguments) << ": " << result.errors;
    return result.output;
}

BackgroundProcess::BackgroundProcess(const Arguments& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto pointers = ArgumentPointers(arguments);
    if (posix_spawnp(&m_pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProcess::~BackgroundProcess() { Stop(); }

bool BackgroundProcess::Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    // 0 means still running. Any other result means the child is reaped or gone, so the id is
    // dropped before the kernel can give it to another process.
    if (waitpid(m_pid, &status, WNOHANG) == 0) return true;
    m_pid = -1;
    return false;
}

void BackgroundProcess::Stop() {
    if (!Running()) return;
    kill(m_pid, SIGTERM);
    // Running also reaps the child here, so SIGKILL and WaitExit are needed just for one that
    // outlasts the 3 s.
    if (!WaitFor([this] { return !Running(); }, std::chrono::seconds(3))) {
        kill(m_pid, SIGKILL);
        WaitExit(m_pid);
    }
    m_pid = -1;
}

std::vector<pid_t> ProcessesNaming(const std::string& text) {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        // Only all-digit names in /proc are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stream(entry.path() / "cmdline", std::ios::binary);
        std::string commandLine;
        try {
            commandLine.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        } catch (const std::ios_base::failure&) {
            continue;  // the process ended while it was read (ESRCH)
        }
        // Arguments in cmdline are separated by null bytes, so a text with a space matches within
        // one argument, not across two.
        if (commandLine.find(text) != std::string::npos) pids.push_back(std::stoi(pid));
    }
    return pids;
}

void EndProcessesNaming(const std::string& text) {
    for (const pid_t pid : ProcessesNaming(text)) kill(pid, SIGTERM);
    // A process that ended but is not yet reaped has an empty command line and counts as gone.
    WaitFor([&] { return ProcessesNaming(text).empty(); }, std::chrono::seconds(3));
}

}  // namespace netpages_test
