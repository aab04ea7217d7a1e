/*
 * Starts a program, captures its standard error through a pipe and waits for it up to a time
 * limit. RunProgram prepares the pipe and the child's descriptors, spawns, closes its own writing
 * end and passes control to AwaitExit, which polls the process and the pipe together. Failures
 * come back in the result's status and text.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process_descriptor.h"

namespace service::netconfig {

namespace {

constexpr size_t kErrorTextLimit = 16 * 1024;

// The pointers lead into the strings' own buffers, so texts must outlive them unchanged; the final
// null ends the vector as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads what the pipe holds now; false once the writing ends are all closed.
bool ReadAvailable(int descriptor, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count == 0) return false;
        if (count < 0) return errno == EAGAIN || errno == EINTR;
        // Past the limit, bytes are still read but dropped, so a talkative program does not block
        // on a full pipe.
        if (into.size() < kErrorTextLimit) into.append(buffer, static_cast<size_t>(count));
    }
}

// Waits for the child's exit while collecting its error output; kills it at the deadline.
int AwaitExit(pid_t pid, int errors, std::chrono::milliseconds limit, std::string& text) {
    const int process = pidfd_open(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool exited = false;
    bool errorsOpen = true;
    while (process >= 0 && !exited) {
        // The time left is worked out anew each round, so steady output cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // poll skips negative descriptors; without the -1, a closed pipe would wake every round at
        // once until the program exits.
        pollfd waits[2] = {{process, POLLIN, 0}, {errorsOpen ? errors : -1, POLLIN, 0}};
        if (poll(waits, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (waits[1].revents) errorsOpen = ReadAvailable(errors, text);
        exited = waits[0].revents != 0;
    }
    if (process >= 0) close(process);
    if (!exited) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Output written just before the exit may still sit in the pipe. The reading end does not
    // block, so this returns even if a daemon left behind holds the writing end open.
    ReadAvailable(errors, text);
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    ProgramResult result;
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        result.errors = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    fcntl(errors[0], F_SETFL, O_NONBLOCK);  // this end only: the program's standard error blocks as usual
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    // The actions run in the order added: the pipe must be copied to 2 before everything from 3 up
    // is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    const std::vector<char*> argumentPointers = Pointers(argumentTexts);
    const std::vector<char*> environmentPointers = Pointers(environmentTexts);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argumentTexts.front().c_str(), &actions, nullptr, argumentPointers.data(),
                                    environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a writing end, the pipe would never report its end.
    close(errors[1]);
    if (spawned != 0) {
        result.errors = "cannot run " + arguments.front() + ": " + std::strerror(spawned);
    } else {
        result.status = AwaitExit(pid, errors[0], limit, result.errors);
        if (result.status < 0) result.errors += "\n" + arguments.front() + " did not finish in time";
    }
    close(errors[0]);
    return result;
}

}  // namespace service::netconfig
