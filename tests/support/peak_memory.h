// How much memory a piece of work adds at its peak to what the process held before it. The work
// runs in a child process of its own, so that memory an earlier piece of work freed, and the
// allocator kept, cannot hide what this one takes.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace peak_memory {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), 0 when it cannot be read.
inline size_t StatusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtoul(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

// The bytes work added at its peak; nothing when the child could not measure it or did not end
// normally. work must not throw.
template <class Work>
std::optional<size_t> PeakGrowthBytes(Work&& work) {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        malloc_trim(0);  // memory the process freed before would otherwise serve the work unseen
        std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again here
        const size_t before = StatusKib("VmRSS");
        work();
        const size_t peak = StatusKib("VmHWM");
        const size_t grown = peak > before ? (peak - before) * 1024 : 0;
        const bool sent = before > 0 && write(ends[1], &grown, sizeof grown) == static_cast<ssize_t>(sizeof grown);
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    size_t grown = 0;
    const bool got = child > 0 && read(ends[0], &grown, sizeof grown) == static_cast<ssize_t>(sizeof grown);
    close(ends[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return grown;
}

}  // namespace peak_memory
