#include "socket_owners.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <memory>

namespace service::linux_system {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

std::optional<int> ProcessId(const char* name) {
    int pid = 0;
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, pid);
    if (error != std::errc() || stop != end || pid <= 0) return std::nullopt;
    return pid;
}

// "socket:[12345]" -> 12345
std::optional<uint32_t> SocketInode(const char* link, size_t length) {
    constexpr std::string_view kPrefix = "socket:[";
    if (length < kPrefix.size() + 2 || std::string_view(link, kPrefix.size()) != kPrefix || link[length - 1] != ']')
        return std::nullopt;
    uint32_t inode = 0;
    const char* first = link + kPrefix.size();
    const auto [stop, error] = std::from_chars(first, link + length - 1, inode);
    if (error != std::errc() || stop != link + length - 1) return std::nullopt;
    return inode;
}

struct ProcessStat {
    std::string name;
    uint64_t startTime = 0;
};

// "PID (name) state ppid ..." : the name may hold blanks and parentheses, so the fields after it
// are counted from the last ')'; the start time is the 22nd field.
std::optional<ProcessStat> ReadProcessStat(int pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    const ssize_t length = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (length <= 0) return std::nullopt;
    const std::string_view text(buffer, static_cast<size_t>(length));
    const size_t nameStart = text.find('(');
    const size_t nameEnd = text.rfind(')');
    if (nameStart == std::string_view::npos || nameEnd == std::string_view::npos || nameEnd < nameStart)
        return std::nullopt;
    ProcessStat stat{std::string(text.substr(nameStart + 1, nameEnd - nameStart - 1))};
    size_t at = nameEnd + 1;
    for (int field = 3; field <= 22; ++field) {
        at = text.find_first_not_of(' ', text.find(' ', at));
        if (at == std::string_view::npos) return std::nullopt;
    }
    const auto [stop, error] = std::from_chars(text.data() + at, text.data() + text.size(), stat.startTime);
    if (error != std::errc()) return std::nullopt;
    return stat;
}

std::string ProgramPath(int pid) {
    char path[4096];
    const ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The wanted socket inodes among one process's descriptors.
void ScanProcess(int procFd, const char* pidName, const std::unordered_set<uint32_t>& wanted,
                 std::vector<uint32_t>& found) {
    const std::string fdPath = std::string(pidName) + "/fd";
    const int fdDirectory = openat(procFd, fdPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDirectory < 0) return;  // ended, or another user's process without the right to look
    Directory entries(fdopendir(fdDirectory));
    if (!entries) {
        close(fdDirectory);
        return;
    }
    char link[64];
    while (const dirent* entry = readdir(entries.get())) {
        if (entry->d_name[0] == '.') continue;
        const ssize_t length = readlinkat(fdDirectory, entry->d_name, link, sizeof link);
        if (length <= 0) continue;
        const auto inode = SocketInode(link, static_cast<size_t>(length));
        if (inode && wanted.count(*inode)) found.push_back(*inode);
    }
}

}  // namespace

void SocketOwners::Update(const std::vector<SocketEntry>& sockets) {
    RefreshProcesses();
    std::unordered_set<uint32_t> current;
    current.reserve(sockets.size());
    bool unknown = false;
    for (const SocketEntry& socket : sockets) {
        if (socket.inode == 0) continue;
        current.insert(socket.inode);
        unknown = unknown || (!m_ownerPid.count(socket.inode) && !m_unowned.count(socket.inode));
    }
    if (unknown) {
        Scan(current);
        return;
    }
    // Keep only what the current sockets need, so the tables stay as large as the socket list.
    std::erase_if(m_ownerPid, [&](const auto& item) { return !current.count(item.first); });
    std::erase_if(m_unowned, [&](uint32_t inode) { return !current.count(inode); });
}

const ProcessInfo* SocketOwners::OwnerOf(uint32_t inode) const {
    const auto owner = m_ownerPid.find(inode);
    if (owner == m_ownerPid.end()) return nullptr;
    const auto process = m_processes.find(owner->second);
    return process == m_processes.end() ? nullptr : &process->second.info;
}

void SocketOwners::Scan(const std::unordered_set<uint32_t>& wanted) {
    m_ownerPid.clear();
    m_processes.clear();
    const int procFd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return;
    Directory processes(fdopendir(procFd));
    if (!processes) {
        close(procFd);
        return;
    }
    std::vector<uint32_t> found;
    while (const dirent* entry = readdir(processes.get())) {
        const auto pid = ProcessId(entry->d_name);
        if (!pid) continue;
        found.clear();
        ScanProcess(procFd, entry->d_name, wanted, found);
        if (found.empty()) continue;
        const auto stat = ReadProcessStat(*pid);
        if (!stat) continue;  // ended meanwhile
        for (uint32_t inode : found) m_ownerPid.emplace(inode, *pid);  // a shared socket keeps its first holder
        m_processes.emplace(*pid, CachedProcess{stat->startTime, {stat->name, ProgramPath(*pid)}});
    }
    m_unowned.clear();
    for (uint32_t inode : wanted)
        if (!m_ownerPid.count(inode)) m_unowned.insert(inode);
}

void SocketOwners::RefreshProcesses() {
    std::unordered_set<int> ended;
    for (auto& [pid, process] : m_processes) {
        const auto stat = ReadProcessStat(pid);
        if (!stat || stat->startTime != process.startTime) {
            ended.insert(pid);  // gone, or its id already another process's
            continue;
        }
        process.info = {stat->name, ProgramPath(pid)};  // it may have run another program since
    }
    if (ended.empty()) return;
    // Their sockets may live on in a child that inherited them: unknown again, so the next
    // update walks and finds the holder.
    std::erase_if(m_ownerPid, [&](const auto& item) { return ended.count(item.second) != 0; });
    std::erase_if(m_processes, [&](const auto& item) { return ended.count(item.first) != 0; });
}

}  // namespace service::linux_system
