// Which process holds each socket, from the descriptors under /proc/*/fd. Walking them costs far
// more than the socket dump (it grows with every open file of the machine), so the answer is kept
// and the walk repeated only when a socket turns up that is neither known nor known to be unowned.
// Unprivileged, the walk sees only the caller's own processes; the others' sockets stay unowned.
// A cached owner is a process id with its start time, so that a reused id is another process,
// and its name and path are read again at every update, so that a program it execs shows.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "socket_table.h"

namespace service::linux_system {

struct ProcessInfo {
    std::string name;  // /proc/PID/comm
    std::string path;  // /proc/PID/exe; empty where it cannot be read
};

class SocketOwners {
public:
    // Brings the owners up to date for these sockets (the current dump).
    void Update(const std::vector<SocketEntry>& sockets);
    // The owner of a socket of the last update, or null.
    const ProcessInfo* OwnerOf(uint32_t inode) const;

private:
    struct CachedProcess {
        uint64_t startTime = 0;  // clock ticks after boot, /proc/PID/stat
        ProcessInfo info;
    };

    void Scan(const std::unordered_set<uint32_t>& wanted);
    void RefreshProcesses();

    std::unordered_map<uint32_t, int> m_ownerPid;       // inode -> pid
    std::unordered_set<uint32_t> m_unowned;             // inodes no readable descriptor held at the last walk
    std::unordered_map<int, CachedProcess> m_processes;  // pid -> process
};

}  // namespace service::linux_system
