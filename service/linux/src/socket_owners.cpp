#include "socket_owners.h"

namespace service::linux_system {

void SocketOwners::Update(const std::vector<SocketEntry>& sockets) {
    const std::vector<bool> alive = RefreshProcesses();
    // Only what the current sockets need, so the table stays as large as the socket list. The
    // sockets of an ended process may live on in a child that inherited them: unknown again, so
    // the walk finds the holder.
    InodeTable current(sockets.size());
    for (const SocketEntry& socket : sockets) {
        if (socket.inode == 0) continue;
        const uint32_t* owner = m_owners.Find(socket.inode);
        if (!owner || (*owner != kUnowned && !alive[*owner])) {
            Walk(sockets);
            return;
        }
        current.Insert(socket.inode, *owner);
    }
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
    InodeTable wanted(sockets.size());
    for (const SocketEntry& socket : sockets) wanted.Insert(socket.inode, 0);
    SocketHolders holders = FindSocketHolders(m_proc, wanted, m_walkThreads);
    m_processes = std::move(holders.processes);
    m_owners = InodeTable(wanted.Size());
    for (const SocketEntry& socket : sockets) {
        const uint32_t* owner = holders.owners.Find(socket.inode);
        m_owners.Insert(socket.inode, owner ? *owner : kUnowned);
    }
}

}  // namespace service::linux_system
