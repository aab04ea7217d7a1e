// The socket owners against the straightforward walk on one thread, keeping the same cache, while
// processes of the test open, close and replace sockets, fork, run another program and end; and
// a process id reused by another process, caught by its start time.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string_view>

#include "owner_walk.h"
#include "piped_child.h"
#include "socket_owners.h"

namespace service::linux_system {
namespace {

// The socket inodes a process holds, read as the walk reads them.
std::vector<uint32_t> SocketsOf(int pid) {
    std::vector<uint32_t> inodes;
    const std::string directory = "/proc/" + std::to_string(pid) + "/fd";
    DIR* entries = opendir(directory.c_str());
    if (!entries) return inodes;
    while (const dirent* entry = readdir(entries)) {
        char link[64];
        const ssize_t length = readlinkat(dirfd(entries), entry->d_name, link, sizeof link - 1);
        if (length <= 0) continue;
        link[length] = '\0';
        unsigned long inode = 0;
        if (std::sscanf(link, "socket:[%lu]", &inode) == 1) inodes.push_back(static_cast<uint32_t>(inode));
    }
    closedir(entries);
    return inodes;
}

// What SocketOwners promises, the plain way: a cached owner stays while its process lives with
// the same start time; any socket neither known nor known to be unowned makes a full walk of
// /proc in its order, where a socket belongs to its first holder.
class ReferenceOwners {
public:
    void Update(const std::vector<SocketEntry>& sockets) {
        for (auto process = m_processes.begin(); process != m_processes.end();) {
            const auto stat = ReadProcessStat("/proc", process->first);
            if (stat && stat->startTime == process->second.startTime) {
                process->second.info = {stat->name, ProgramPath("/proc", process->first)};
                ++process;
                continue;
            }
            std::erase_if(m_owners, [&](const auto& owner) { return owner.second == process->first; });
            process = m_processes.erase(process);
        }
        std::set<uint32_t> current;
        for (const SocketEntry& socket : sockets)
            if (socket.inode != 0) current.insert(socket.inode);
        for (uint32_t inode : current) {
            if (m_owners.count(inode) || m_unowned.count(inode)) continue;
            Walk(current);
            return;
        }
        std::erase_if(m_owners, [&](const auto& owner) { return !current.count(owner.first); });
        std::erase_if(m_unowned, [&](uint32_t inode) { return !current.count(inode); });
    }

    const ProcessInfo* OwnerOf(uint32_t inode) const {
        const auto owner = m_owners.find(inode);
        return owner == m_owners.end() ? nullptr : &m_processes.at(owner->second).info;
    }

private:
    void Walk(const std::set<uint32_t>& wanted) {
        m_owners.clear();
        m_processes.clear();
        DIR* proc = opendir("/proc");
        while (const dirent* entry = readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0) continue;
            std::vector<uint32_t> held;
            for (uint32_t inode : SocketsOf(pid))
                if (wanted.count(inode)) held.push_back(inode);
            const auto stat = held.empty() ? std::nullopt : ReadProcessStat("/proc", pid);
            if (!stat) continue;
            m_processes[pid] = {pid, stat->startTime, {stat->name, ProgramPath("/proc", pid)}};
            for (uint32_t inode : held) m_owners.emplace(inode, pid);
        }
        closedir(proc);
        m_unowned.clear();
        for (uint32_t inode : wanted)
            if (!m_owners.count(inode)) m_unowned.insert(inode);
    }

    std::map<uint32_t, int> m_owners;
    std::set<uint32_t> m_unowned;
    std::map<int, WalkedProcess> m_processes;
};

bool Ended(int pid) {
    const auto stat = ReadProcessStat("/proc", pid);
    if (!stat) return true;
    char state = 0;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        std::fscanf(file, "%*d (%*[^)]) %c", &state);
        std::fclose(file);
    }
    return state == 'Z' || state == 'X';
}

void AwaitEnd(int pid) {
    for (int wait = 0; wait < 500 && !Ended(pid); ++wait) usleep(10000);
}

// A process of the test holding sockets, told what to do through a pipe. A copy it forks only
// holds what it inherited until it is killed.
class Holder {
public:
    explicit Holder(const std::string& name)
        : m_child([&name](int commands, int answers) { Run(name, commands, answers); }) {}
    int Pid() const { return m_child.Pid(); }

    // 'o' opens a socket, 'c' closes the last, 'r' puts a new socket under the first one's
    // number, 'f' forks a copy (its pid the answer). Nothing once it runs another program.
    int Ask(char command) {
        int answer = -1;
        if (m_ranAnother) return answer;
        if (write(m_child.Commands(), &command, 1) != 1 || read(m_child.Answers(), &answer, sizeof answer) != sizeof answer)
            return -1;
        return answer;
    }
    // Runs `sleep`, keeping the sockets; waits (at most 10 s) until it does.
    void RunAnotherProgram() {
        const char command = 'e';
        if (m_ranAnother || write(m_child.Commands(), &command, 1) != 1) return;
        m_ranAnother = true;
        m_child.AwaitProgram("/sleep");
    }
    void End() { m_child.End(); }

private:
    [[noreturn]] static void Run(const std::string& name, int commands, int answers) {
        prctl(PR_SET_NAME, name.c_str());
        signal(SIGCHLD, SIG_IGN);  // its copies go without waiting
        std::vector<int> sockets;
        int copies = 0;
        for (char command; read(commands, &command, 1) == 1;) {
            int answer = 0;
            if (command == 'o') {
                sockets.push_back(socket(AF_INET, SOCK_DGRAM, 0));
            } else if (command == 'c' && !sockets.empty()) {
                close(sockets.back());
                sockets.pop_back();
            } else if (command == 'r' && !sockets.empty()) {
                const int fresh = socket(AF_INET6, SOCK_STREAM, 0);
                dup2(fresh, sockets.front());
                close(fresh);
            } else if (command == 'f') {
                const std::string copyName = name + "-" + std::to_string(++copies);
                answer = fork();
                if (answer == 0) {
                    prctl(PR_SET_NAME, copyName.c_str());
                    for (;;) pause();
                }
            } else if (command == 'e') {
                execlp("sleep", "sleep", "1000", static_cast<char*>(nullptr));
                _exit(1);
            }
            if (write(answers, &answer, sizeof answer) != sizeof answer) _exit(1);
        }
        _exit(0);
    }

    netpages_test::PipedChild m_child;
    bool m_ranAnother = false;
};

// The test's processes, and the sockets list an update is given: every socket they hold, inode
// 0 as the dump has it for sockets without a descriptor, and inodes no process holds.
class Processes {
public:
    ~Processes() {
        for (int copy : m_copies) kill(copy, SIGKILL);
    }
    Holder& Add() {
        m_holders.push_back(std::make_unique<Holder>("np-own-" + std::to_string(m_holders.size())));
        return *m_holders.back();
    }
    std::vector<std::unique_ptr<Holder>>& Holders() { return m_holders; }
    void AddCopy(int pid) { m_copies.push_back(pid); }
    std::vector<int>& Copies() { return m_copies; }

    std::vector<SocketEntry> Sockets(const std::vector<uint32_t>& unheld) const {
        std::vector<SocketEntry> sockets(2);  // inode 0
        auto withInode = [](uint32_t inode) {
            SocketEntry socket;
            socket.inode = inode;
            return socket;
        };
        auto add = [&](int pid) {
            for (uint32_t inode : SocketsOf(pid)) sockets.push_back(withInode(inode));
        };
        for (const auto& holder : m_holders)
            if (holder->Pid() > 0) add(holder->Pid());
        for (int copy : m_copies) add(copy);
        for (uint32_t inode : unheld) sockets.push_back(withInode(inode));
        return sockets;
    }

private:
    std::vector<std::unique_ptr<Holder>> m_holders;
    std::vector<int> m_copies;
};

// The owners as a text per socket: "name path" or "-".
std::vector<std::string> Listing(const std::vector<SocketEntry>& sockets, const auto& owners) {
    std::vector<std::string> listing;
    for (const SocketEntry& socket : sockets) {
        const ProcessInfo* owner = owners.OwnerOf(socket.inode);
        listing.push_back(owner ? owner->name + " " + owner->path : "-");
    }
    return listing;
}

TEST(SocketOwners, AnswerAsTheWalkOnOneThreadWhileProcessesChange) {
    Processes processes;
    std::mt19937 random(19);
    auto below = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
    ReferenceOwners reference;
    SocketOwners oneThread("/proc", 1);
    SocketOwners threads("/proc");
    const std::vector<uint32_t> unheld = {4000000000u, 4000000001u};
    for (int step = 0; step < 150; ++step) {
        auto& holders = processes.Holders();
        const size_t choice = holders.size() < 2 ? 0 : below(20);
        if (choice == 0 && holders.size() < 8) {
            processes.Add();
        } else if (choice < 8) {
            holders[below(holders.size())]->Ask('o');
        } else if (choice < 11) {
            holders[below(holders.size())]->Ask('c');
        } else if (choice < 13) {
            holders[below(holders.size())]->Ask('r');
        } else if (choice < 15 && processes.Copies().size() < 6) {
            const int copy = holders[below(holders.size())]->Ask('f');
            if (copy > 0) processes.AddCopy(copy);
        } else if (choice < 16 && !processes.Copies().empty()) {
            const size_t which = below(processes.Copies().size());
            kill(processes.Copies()[which], SIGKILL);
            AwaitEnd(processes.Copies()[which]);
            processes.Copies().erase(processes.Copies().begin() + static_cast<long>(which));
        } else if (choice < 17) {
            // The program it runs holds its sockets on; it takes no more commands.
            holders[below(holders.size())]->RunAnotherProgram();
        } else if (choice < 18) {
            const size_t which = below(holders.size());
            holders[which]->End();
            holders.erase(holders.begin() + static_cast<long>(which));
        }
        const std::vector<SocketEntry> sockets = processes.Sockets(unheld);
        reference.Update(sockets);
        oneThread.Update(sockets);
        threads.Update(sockets);
        const std::vector<std::string> expected = Listing(sockets, reference);
        ASSERT_EQ(Listing(sockets, oneThread), expected) << "step " << step;
        ASSERT_EQ(Listing(sockets, threads), expected) << "step " << step;
    }
}

// A process made with the given id, as the kernel would hand it out again; pauses until killed.
int ProcessWithId(int pid) {
    clone_args arguments{};
    arguments.exit_signal = SIGCHLD;
    pid_t wanted = pid;
    arguments.set_tid = reinterpret_cast<uintptr_t>(&wanted);
    arguments.set_tid_size = 1;
    const long made = syscall(SYS_clone3, &arguments, sizeof arguments);
    if (made == 0) {
        prctl(PR_SET_NAME, "np-own-reused");
        for (;;) pause();
    }
    return static_cast<int>(made);
}

TEST(SocketOwners, ReusedProcessIdIsAnotherProcess) {
    Processes processes;
    Holder& first = processes.Add();
    first.Ask('o');
    const int copy = first.Ask('f');  // holds the socket too
    ASSERT_GT(copy, 0);
    processes.AddCopy(copy);
    const std::vector<SocketEntry> sockets = processes.Sockets({});
    SocketOwners owners("/proc");
    owners.Update(sockets);
    ASSERT_NE(owners.OwnerOf(sockets.back().inode), nullptr);
    if (copy < first.Pid()) GTEST_SKIP() << "the copy came first in /proc: the ids wrapped round";
    EXPECT_EQ(owners.OwnerOf(sockets.back().inode)->name, "np-own-0");

    const int pid = first.Pid();
    processes.Holders().front()->End();
    usleep(50000);  // start times count clock ticks: one in the same tick would pass for the first
    const int reused = ProcessWithId(pid);
    if (reused < 0) GTEST_SKIP() << "cannot choose a process id (needs root): " << std::strerror(errno);
    owners.Update(sockets);
    kill(reused, SIGKILL);
    waitpid(reused, nullptr, 0);
    ASSERT_NE(owners.OwnerOf(sockets.back().inode), nullptr);
    EXPECT_EQ(owners.OwnerOf(sockets.back().inode)->name, "np-own-0-1") << "the copy that still holds it";
}

}  // namespace
}  // namespace service::linux_system
