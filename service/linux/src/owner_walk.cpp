#include "owner_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace service::linux_system {

namespace {

constexpr unsigned kMostThreads = 8;
// Descriptors read in one piece of work: small enough that a process holding most of the
// machine's sockets is shared among the threads, large enough that a piece outweighs handing it out.
constexpr size_t kDescriptorsPerPiece = 2048;

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// A directory entry's name as a number: a process id under /proc, a descriptor under fd.
std::optional<int> Number(const char* name) {
    int number = 0;
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, number);
    if (error != std::errc() || stop != end || number < 0) return std::nullopt;
    return number;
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

unsigned ThreadCount(unsigned asked) {
    if (asked != 0) return asked;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

// Runs work(i) for every i below count on up to `threads` threads, the calling one among them.
// Every thread is joined before it returns; the first exception a piece threw is thrown again
// here, after the others are done.
template <class Work>
void ForEachIndex(size_t count, unsigned threads, const Work& work) {
    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto run = [&] {
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min<size_t>(threads, count);
    try {
        for (size_t started = 1; started < wanted; ++started) helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one share the work.
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

std::vector<int> ProcessIds(DIR* proc) {
    std::vector<int> pids;
    while (const dirent* entry = readdir(proc)) {
        const auto pid = Number(entry->d_name);
        if (pid && *pid > 0) pids.push_back(*pid);
    }
    return pids;
}

int OpenDescriptors(int procFd, int pid) {
    const std::string path = std::to_string(pid) + "/fd";
    return openat(procFd, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The descriptor numbers of one process; none when it ended or belongs to another user and the
// caller may not look.
std::vector<int> DescriptorNumbers(int procFd, int pid) {
    std::vector<int> numbers;
    const int fdDirectory = OpenDescriptors(procFd, pid);
    if (fdDirectory < 0) return numbers;
    Directory entries(fdopendir(fdDirectory));
    if (!entries) {
        close(fdDirectory);
        return numbers;
    }
    while (const dirent* entry = readdir(entries.get()))
        if (const auto number = Number(entry->d_name)) numbers.push_back(*number);
    return numbers;
}

// A run of one process's descriptors, and the wanted socket inodes found among them.
struct Piece {
    size_t process = 0;
    size_t first = 0;
    size_t end = 0;
    std::vector<uint32_t> found;
};

void ReadPiece(int procFd, int pid, const std::vector<int>& numbers, const InodeTable& wanted, Piece& piece) {
    const int fdDirectory = OpenDescriptors(procFd, pid);
    if (fdDirectory < 0) return;  // ended meanwhile
    char name[16];
    char link[64];
    for (size_t at = piece.first; at < piece.end; ++at) {
        const auto written = std::to_chars(name, name + sizeof name - 1, numbers[at]);
        *written.ptr = '\0';
        const ssize_t length = readlinkat(fdDirectory, name, link, sizeof link);
        if (length <= 0) continue;
        const auto inode = SocketInode(link, static_cast<size_t>(length));
        if (inode && wanted.Contains(*inode)) piece.found.push_back(*inode);
    }
    close(fdDirectory);
}

std::vector<Piece> Pieces(const std::vector<std::vector<int>>& numbers) {
    std::vector<Piece> pieces;
    for (size_t process = 0; process < numbers.size(); ++process)
        for (size_t first = 0; first < numbers[process].size(); first += kDescriptorsPerPiece)
            pieces.push_back({process, first, std::min(first + kDescriptorsPerPiece, numbers[process].size()), {}});
    return pieces;
}

// The pieces handed out the first of every process before the second of any: the kernel reads
// one process's descriptors under a lock of that process, so threads on different processes
// do not wait for each other.
std::vector<size_t> HandingOutOrder(const std::vector<Piece>& pieces) {
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pieces[a].first < pieces[b].first; });
    return order;
}

}  // namespace

SocketHolders FindSocketHolders(const std::filesystem::path& proc, const InodeTable& wanted, unsigned threads) {
    threads = ThreadCount(threads);
    SocketHolders holders;
    const Directory processes(opendir(proc.c_str()));
    if (!processes) return holders;
    const int procFd = dirfd(processes.get());
    const std::vector<int> pids = ProcessIds(processes.get());

    std::vector<std::vector<int>> numbers(pids.size());
    ForEachIndex(pids.size(), threads, [&](size_t i) { numbers[i] = DescriptorNumbers(procFd, pids[i]); });

    std::vector<Piece> pieces = Pieces(numbers);
    const std::vector<size_t> order = HandingOutOrder(pieces);
    ForEachIndex(pieces.size(), threads, [&](size_t i) {
        Piece& piece = pieces[order[i]];
        ReadPiece(procFd, pids[piece.process], numbers[piece.process], wanted, piece);
    });
    numbers = {};

    // The processes that hold a wanted socket, read once each.
    std::vector<size_t> holding;
    for (const Piece& piece : pieces)
        if (!piece.found.empty() && (holding.empty() || holding.back() != piece.process))
            holding.push_back(piece.process);
    std::vector<std::optional<WalkedProcess>> read(holding.size());
    ForEachIndex(holding.size(), threads, [&](size_t i) {
        const int pid = pids[holding[i]];
        auto stat = ReadProcessStat(proc, pid);
        if (stat) read[i] = WalkedProcess{pid, stat->startTime, {std::move(stat->name), ProgramPath(proc, pid)}};
    });

    constexpr uint32_t kGone = ~uint32_t{0};
    std::vector<uint32_t> indexOf(holding.size(), kGone);
    for (size_t i = 0; i < holding.size(); ++i) {
        if (!read[i]) continue;  // ended before it could be read
        indexOf[i] = static_cast<uint32_t>(holders.processes.size());
        holders.processes.push_back(std::move(*read[i]));
    }
    holders.owners = InodeTable(wanted.Size());
    size_t at = 0;
    for (const Piece& piece : pieces) {
        if (piece.found.empty()) continue;
        while (holding[at] != piece.process) ++at;
        if (indexOf[at] == kGone) continue;
        for (uint32_t inode : piece.found) holders.owners.Insert(inode, indexOf[at]);  // the first holder keeps it
    }
    return holders;
}

// "PID (name) state ppid ..." : the name may hold blanks and parentheses, so the fields after it
// are counted from the last ')'; the start time is the 22nd field.
std::optional<ProcessStat> ReadProcessStat(const std::filesystem::path& proc, int pid) {
    const int fd = open((proc / std::to_string(pid) / "stat").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

std::string ProgramPath(const std::filesystem::path& proc, int pid) {
    char path[4096];
    const ssize_t length = readlink((proc / std::to_string(pid) / "exe").c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace service::linux_system
