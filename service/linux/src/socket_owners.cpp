#include "socket_owners.h"

#include <algorithm>

namespace service::linux_system {

void SocketOwners::Update(const std::vector<SocketEntry>& sockets) {
    const std::vector<bool> alive = RefreshProcesses();
    // The sockets of an ended process may live on in a child that inherited them: unknown again,
    // so the walk finds the holder.
    const auto known = [&](const SocketEntry& socket) {
        const uint32_t* owner = m_owners.Find(socket.inode);
        return socket.inode == 0 || (owner && (*owner == kUnowned || alive[*owner]));
    };
    if (!std::all_of(sockets.begin(), sockets.end(), known)) {
        Walk(sockets);
        return;
    }
    // Only what the current sockets need, so the table stays as large as the socket list.
    InodeTable current(sockets.size());
    for (const SocketEntry& socket : sockets)
        if (socket.inode != 0) current.Insert(socket.inode, *m_owners.Find(socket.inode));
    m_owners = std::move(current);
}

const ProcessInfo* SocketOwners::OwnerOf(uint32_t inode) const {
    const uint32_t* owner = m_owners.Find(inode);
    if (!owner || *owner == kUnowned || m_processes[*owner].pid == 0) return nullptr;
    return &m_processes[*owner].info;
}

std::vector<bool> SocketOwners::RefreshProcesses() {
    std::vector<bool> alive(m_processes.size(), false);
    for (size_t i = 0; i < m_processes.size(); ++i) {
        WalkedProcess& process = m_processes[i];
        if (process.pid == 0) continue;
        auto stat = ReadProcessStat(m_proc, process.pid);
        if (!stat || stat->startTime != process.startTime) {
            process = {};  // gone, or its id already another process's
            continue;
        }
        process.info = {std::move(stat->name), ProgramPath(m_proc, process.pid)};  // it may have run another program since
        alive[i] = true;
    }
    return alive;
}

void SocketOwners::Walk(const std::vector<SocketEntry>& sockets) {
    m_owners = InodeTable();  // the walk's tables take its place
    InodeTable wanted(sockets.size());
    for (const SocketEntry& socket : sockets) wanted.Insert(socket.inode, kUnowned);
    SocketHolders holders = FindSocketHolders(m_proc, wanted, m_walkThreads);
    m_processes = std::move(holders.processes);
    // The wanted table becomes the owners' (every wanted inode, the unheld ones unowned): a table of
    // its own would outlive the walk's in the allocator, beside the listing's text.
    wanted.ForEach([&](uint32_t inode, uint32_t& owner) {
        if (const uint32_t* holder = holders.owners.Find(inode)) owner = *holder;
    });
    m_owners = std::move(wanted);
}

}  // namespace service::linux_system
