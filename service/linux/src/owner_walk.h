// The walk over /proc/*/fd that finds which process holds each socket. Its cost is one readlink
// per open descriptor of the machine, so it runs on a few threads (at most eight), all joined
// before it returns. The answer is the one a walk on one thread in /proc's order would give: a
// socket several processes hold belongs to the first of them. Unprivileged, the walk sees only
// the caller's own processes. proc is the root the backend reads /proc under (SystemRoots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inode_table.h"

namespace service::linux_system {

struct ProcessInfo {
    std::string name;  // /proc/PID/comm
    std::string path;  // /proc/PID/exe; empty where it cannot be read
};

struct WalkedProcess {
    int pid = 0;
    uint64_t startTime = 0;  // clock ticks after boot, /proc/PID/stat
    ProcessInfo info;
};

struct SocketHolders {
    std::vector<WalkedProcess> processes;  // those that hold a wanted socket, in /proc's order
    InodeTable owners;                     // wanted inode -> index into processes
};

// The holders of the wanted inodes (their values are not used). Threads: 0 for as many as the
// machine has, at most eight; 1 walks on the calling thread.
SocketHolders FindSocketHolders(const std::filesystem::path& proc, const InodeTable& wanted, unsigned threads = 0);

struct ProcessStat {
    std::string name;        // the command name, /proc/PID/stat's second field
    uint64_t startTime = 0;  // its 22nd field
};
// Nullopt when the process is gone.
std::optional<ProcessStat> ReadProcessStat(const std::filesystem::path& proc, int pid);
// /proc/PID/exe; empty where it cannot be read.
std::string ProgramPath(const std::filesystem::path& proc, int pid);

}  // namespace service::linux_system
