/*
 * Runs one child process per machine and collects what each writes. RunFleet starts children up to
 * the limit, and Serve waits on all their pipes together, so that a child with much to say does
 * not stall on a full pipe while another is read. A child whose pipes have both ended is reaped
 * and leaves the running list, which makes room for the next. The entries are built at the end
 * from the runs in list order, not in the order they finished.
 */
#include "fleet.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>

#include "files/bounds.h"
#include "files/regular_file.h"

extern char** environ;

namespace {

// One machine's run: its process and what it wrote.
struct Run {
    std::string machine;
    pid_t pid = -1;
    // -1 means not open; Serve reaps a run once both pipes are at -1.
    int output = -1;
    int errors = -1;
    std::string outputText;
    std::string errorText;
    // Stays -1 when the child could not be started, which counts as failed.
    int status = -1;
};

// A carriage return counts as blank, so a list with CRLF line ends gives the same names.
std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool Start(Run& run, const FleetOptions& options) {
    int output[2];
    int errors[2];
    // Close-on-exec keeps these ends out of the other children; one that inherited a write end
    // would hold this pipe open after its own child had gone. The copies dup2 makes in the child
    // do not carry the flag.
    if (pipe2(output, O_CLOEXEC) != 0) return false;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    // argv points into these strings, so the vector must stay unchanged until the spawn is done.
    std::vector<std::string> texts = {options.program, "--host", run.machine};
    texts.insert(texts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&run.pid, options.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the output.
    close(output[1]);
    close(errors[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (failed != 0) {
        close(output[0]);
        close(errors[0]);
        run.errorText = options.program + ": " + std::strerror(failed);
        return false;
    }
    run.output = output[0];
    run.errors = errors[0];
    return true;
}

// Reads what is ready from one of a run's pipes; closes it at its end.
void ReadFrom(int& fd, std::string& text) {
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        text.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        // Reached at the end of the output or on an error other than an interruption.
        close(fd);
        fd = -1;
    }
}

// Waits for output of the running runs and reaps those whose pipes both ended.
void Serve(std::vector<Run*>& running) {
    std::vector<pollfd> fds;
    for (Run* run : running) {
        for (int fd : {run->output, run->errors}) {
            if (fd >= 0) fds.push_back({fd, POLLIN, 0});
        }
    }
    // Without pipes, as when no child of a round could be started, waiting with no time limit
    // would never return, so poll is skipped.
    if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    for (const pollfd& ready : fds) {
        // POLLHUP is reported unasked, so a pipe that closes without output is still read, gives 0
        // and gets closed.
        if (!ready.revents) continue;
        for (Run* run : running) {
            if (run->output == ready.fd) ReadFrom(run->output, run->outputText);
            else if (run->errors == ready.fd) ReadFrom(run->errors, run->errorText);
        }
    }
    std::erase_if(running, [](Run* run) {
        if (run->output >= 0 || run->errors >= 0) return false;
        int status = 0;
        while (waitpid(run->pid, &status, 0) < 0 && errno == EINTR) {}
        // A child ended by a signal gets 128 plus its number, as in a shell: signal 9 gives 137.
        run->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    });
}

nlohmann::json Entry(const Run& run) {
    nlohmann::json entry = {{"machine", run.machine}, {"status", run.status}};
    // With false the parser does not throw; empty or broken output gives a value that is no array,
    // and the dumps become null.
    const nlohmann::json dumps = nlohmann::json::parse(run.outputText, nullptr, false);
    entry["dumps"] = dumps.is_array() ? dumps : nlohmann::json();
    if (MachineFailed(entry)) entry["error"] = run.errorText;
    return entry;
}

}  // namespace

bool ReadHostList(const std::string& path, std::vector<std::string>& machines, std::string& error) {
    std::istringstream file;
    try {
        file.str(files::ReadRegularFile(path, files::kMaxActionFileBytes));
    } catch (const files::FileError& failure) {
        error = failure.what();
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        const std::string machine = Trimmed(line);
        if (!machine.empty() && machine.front() != '#') machines.push_back(machine);
    }
    // A list of nothing but blank lines and comments is refused too.
    if (machines.empty()) {
        error = path + ": names no machine";
        return false;
    }
    return true;
}

nlohmann::json RunFleet(const std::vector<std::string>& machines, const FleetOptions& options) {
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<Run*> running;
    size_t next = 0;
    while (next < machines.size() || !running.empty()) {
        // A limit of 0 is raised to 1, or nothing would start and the outer loop would not end.
        while (next < machines.size() && running.size() < std::max<size_t>(options.parallel, 1)) {
            // The running list points at the runs, so each has its own allocation and stays put
            // when the vector grows.
            runs.push_back(std::make_unique<Run>());
            Run& run = *runs.back();
            run.machine = machines[next++];
            if (Start(run, options)) running.push_back(&run);
        }
        Serve(running);
    }
    nlohmann::json entries = nlohmann::json::array();
    for (const std::unique_ptr<Run>& run : runs) entries.push_back(Entry(*run));
    return entries;
}

// Status 0 without dumps fails, and so does status 1 with dumps. The entry must already hold
// "dumps", since a const lookup cannot add it.
bool MachineFailed(const nlohmann::json& entry) { return entry.value("status", -1) != 0 || entry["dumps"].is_null(); }
