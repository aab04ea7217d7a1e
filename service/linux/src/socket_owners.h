// Which process holds each socket, from the descriptors under /proc/*/fd. Walking them costs far
// more than the socket dump (it grows with every open file of the machine), so the answer is kept
// and the walk repeated only when a socket turns up that is neither known nor known to be unowned.
// Unprivileged, the walk sees only the caller's own processes; the others' sockets stay unowned.
// A cached owner is a process id with its start time, so that a reused id is another process,
// and its name and path are read again at every update, so that a program it execs shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "inode_table.h"
#include "owner_walk.h"
#include "socket_table.h"

namespace service::linux_system {

class SocketOwners {
public:
    // proc: where /proc is read (SystemRoots). Threads for the walk: 0 for as many as the machine
    // has, at most eight.
    explicit SocketOwners(std::filesystem::path proc, unsigned walkThreads = 0)
        : m_proc(std::move(proc)), m_walkThreads(walkThreads) {}

    // Brings the owners up to date for these sockets (the current dump).
    void Update(const std::vector<SocketEntry>& sockets);
    // The owner of a socket of the last update, or null.
    const ProcessInfo* OwnerOf(uint32_t inode) const;

private:
    static constexpr uint32_t kUnowned = ~uint32_t{0};

    // Reads the known processes again; false for those that ended or whose id is another's now.
    std::vector<bool> RefreshProcesses();
    void Walk(const std::vector<SocketEntry>& sockets);

    std::filesystem::path m_proc;
    unsigned m_walkThreads;
    InodeTable m_owners;                     // inode -> index into m_processes, or kUnowned
    std::vector<WalkedProcess> m_processes;  // the holders found at the last walk; pid 0 once ended
};

}  // namespace service::linux_system
