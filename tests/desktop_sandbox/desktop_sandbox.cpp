/*
 * Runs a private system bus and the desktop's network managers as child processes, inside
 * namespaces of the test process. Start works in a fixed order: it checks for root and the
 * programs, enters the namespaces, writes the configuration, mounts it over the system's paths,
 * then starts the bus and each manager, every step relying on the ones before. The process ids
 * kept in m_bus and m_managers are what Stop, Pause and the destructor act on. Readiness is found
 * by polling with command line tools, not by reading the logs.
 */
#include "desktop_sandbox.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "sandbox_files.h"
#include "test_network.h"

extern char** environ;

namespace netpages_test {

namespace {

using namespace std::chrono_literals;

// How one manager is started and recognised: the bus name shows that it is up, and the first word
// of the command is also what Start looks for among the installed programs.
struct ManagerProgram {
    const char* busName;
    const char* logName;
    Arguments command;
};

ManagerProgram ProgramOf(Manager manager) {
    // The daemons must stay in the foreground: one that forked away would leave SpawnLogged's pid
    // pointing at a finished parent, and signals would miss it.
    switch (manager) {
        case Manager::NetworkManager:
            return {"org.freedesktop.NetworkManager", "NetworkManager.log",
                    {"NetworkManager", "--debug", "--log-level=INFO"}};
        case Manager::Firewalld:
            return {"org.fedoraproject.FirewallD1", "firewalld.log",
                    {"firewalld", "--nofork", "--nopid", "--log-target", "console"}};
        case Manager::Polkit: return {"org.freedesktop.PolicyKit1", "polkitd.log", {"/usr/lib/polkit-1/polkitd"}};
    }
    return {};
}

// Reads errno, so it must be called directly after the system call that failed. It returns false
// so that callers can return its result.
bool Fail(std::string& why, const std::string& step) {
    why = step + ": " + std::strerror(errno);
    return false;
}

// The check runs at least once, and the limit is looked at only between checks, so a slow check
// can overrun it. The steady clock keeps changes of the system time out of the wait.
bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A program in the background with its output in a log file.
pid_t SpawnLogged(const Arguments& arguments, const std::string& log) {
    std::vector<char*> pointers;
    // The pointers borrow the strings of arguments, which outlive the call; the null pointer added
    // after them marks the end of the list.
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending keeps the log of an earlier run when a manager is started again. Descriptor 2 is
    // copied from 1, so this must come before the dup2.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawnp returns its error instead of setting errno, and the pid is unspecified on
    // failure, hence the explicit -1.
    if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends a child and reaps it. A pid of 0 or below must not reach kill, where it would address a
// whole group of processes. After SIGTERM the child has 3 seconds; then SIGKILL follows, which
// also ends a child paused with SIGSTOP that could not act on SIGTERM.
void End(pid_t pid, bool kill) {
    if (pid <= 0) return;
    ::kill(pid, kill ? SIGKILL : SIGTERM);
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
}

bool Exists(const char* program) {
    // The name is handed over as $0 rather than pasted into the script, so the shell does not
    // interpret it.
    return RunCommand({"sh", "-c", "command -v \"$0\"", program}, 5s).status == 0;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

// Folders of managers that are not installed are left as they are (nothing is made on the machine).
bool BindMount(const std::string& source, const char* target, std::string& why) {
    if (!std::filesystem::is_directory(target)) return true;
    if (mount(source.c_str(), target, nullptr, MS_BIND, nullptr) != 0) return Fail(why, std::string("bind ") + target);
    return true;
}

// Whether NetworkManager manages every interface it is to manage (it then lists it as anything
// but unmanaged).
bool InterfacesManaged(const std::vector<std::string>& interfaces) {
    const CommandResult listed = RunCommand({"nmcli", "-t", "-f", "DEVICE,STATE", "device"}, 5s);
    if (listed.status != 0) return false;
    for (const std::string& name : interfaces) {
        // Terse output has lines such as "npc0:disconnected". With the name at 0 and 4 characters
        // long, the state starts at 5. An interface not listed yet counts as not managed, so the
        // caller keeps waiting.
        const size_t at = listed.output.find(name + ":");
        if (at == std::string::npos || listed.output.compare(at + name.size() + 1, 9, "unmanaged") == 0) return false;
    }
    return true;
}

}  // namespace

// Asks the bus daemon itself, so the named service need not answer: a paused manager still owns
// its name. A failed call counts as not owned.
bool BusNameOwned(const std::string& name) {
    const CommandResult owned = RunCommand({"busctl", "--system", "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "NameHasOwner", "s", name},
                                           5s);
    return owned.status == 0 && owned.output.find("true") != std::string::npos;
}

// The static object is built on the first call, and the options of later calls have no effect. Its
// destructor ends the children when the process exits normally.
DesktopSandbox& DesktopSandbox::Shared(const DesktopSandboxOptions& options) {
    static DesktopSandbox sandbox(options);
    return sandbox;
}

DesktopSandbox::DesktopSandbox(DesktopSandboxOptions options) : m_options(std::move(options)) {}

DesktopSandbox::~DesktopSandbox() {
    // The managers go before the bus, so that they can still use it while they shut down.
    for (auto& [manager, pid] : m_managers) End(pid, false);
    End(m_bus, false);
}

bool DesktopSandbox::Start(std::string& why) {
    if (m_started) return true;
    // A failed start is not tried again, since it may have left namespaces and mounts half made;
    // later calls get the same reason.
    if (!m_startFailure.empty()) {
        why = m_startFailure;
        return false;
    }
    const auto fail = [&](const std::string& reason) {
        m_startFailure = why = reason;
        return false;
    };
    if (geteuid() != 0) return fail("needs root (namespaces, a private system bus)");
    Arguments programs = {"dbus-daemon", "busctl", "setpriv"};
    for (Manager manager : m_options.managers) programs.push_back(ProgramOf(manager).command.front());
    for (const std::string& program : programs) {
        if (!Exists(program.c_str()))
            return fail(program +
                        " is not installed (tools/setup.sh installs the desktop's managers only where systemd is not "
                        "PID 1, since their packages would start them on the machine)");
    }
    // This must precede Mount, whose mounts would otherwise land in the namespace the process came
    // from.
    if (!EnterTestNamespace(why)) return fail("needs network namespaces: " + why);
    if (!LayOut(why) || !Mount(why) || !StartBus(why)) return fail(why);
    for (Manager manager : m_options.managers)
        if (!Run(manager, why)) return fail(why);
    m_started = true;
    return true;
}

bool DesktopSandbox::LayOut(std::string& why) {
    // The process id keeps test processes running side by side out of each other's folders.
    m_folder = "/tmp/netpages-desktop-" + std::to_string(getpid());
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(m_folder + "/etc-nm/system-connections", error);
    fs::create_directories(m_folder + "/etc-nm/conf.d", error);
    fs::create_directories(m_folder + "/polkit-rules", error);
    if (error) {
        why = "cannot make " + m_folder + ": " + error.message();
        return false;
    }
    chmod((m_folder + "/etc-nm/system-connections").c_str(), 0700);
    if (!WriteFile(m_folder + "/dbus-system.conf", SandboxBusConfig()) ||
        !WriteFile(m_folder + "/etc-nm/NetworkManager.conf", SandboxNetworkManagerConfig(m_options.managedInterfaces)) ||
        !WriteFile(m_folder + "/polkit-rules/50-netpages-test.rules", SandboxPolkitRules())) {
        why = "cannot write the sandbox's files in " + m_folder;
        return false;
    }
    // polkitd reads its rules as its own user.
    if (const passwd* polkitd = getpwnam("polkitd")) {
        chown((m_folder + "/polkit-rules").c_str(), polkitd->pw_uid, 0);
        chmod((m_folder + "/polkit-rules").c_str(), 0700);
    }
    fs::create_directories(FirewalldFolder(), error);
    // The trailing "/." copies the contents rather than the folder itself, and -a keeps owners and
    // modes. This must happen before Mount covers /etc/firewalld. Without that folder the copy
    // starts out empty.
    const CommandResult copied = fs::is_directory("/etc/firewalld")
                                     ? RunCommand({"cp", "-a", "/etc/firewalld/.", FirewalldFolder()})
                                     : CommandResult{0, "", ""};
    if (copied.status != 0) {
        why = "cannot copy /etc/firewalld: " + copied.errors;
        return false;
    }
    return true;
}

bool DesktopSandbox::Mount(std::string& why) {
    // The empty tmpfs hides the machine's bus socket, so a socket found there later can only come
    // from the private bus. It also hides the folders the daemons expect, which are made again
    // next.
    if (mount("sandbox-run", "/run", "tmpfs", 0, "mode=0755") != 0) return Fail(why, "mount /run");
    for (const char* folder : {"/run/dbus", "/run/NetworkManager", "/run/firewalld"}) mkdir(folder, 0755);
    if (!BindMount(m_folder + "/etc-nm", "/etc/NetworkManager", why)) return false;
    if (std::filesystem::is_directory("/var/lib/NetworkManager") &&
        mount("sandbox-nm-state", "/var/lib/NetworkManager", "tmpfs", 0, "mode=0700") != 0)
        return Fail(why, "mount /var/lib/NetworkManager");
    if (!BindMount(FirewalldFolder(), "/etc/firewalld", why)) return false;
    if (!BindMount(m_folder + "/polkit-rules", "/etc/polkit-1/rules.d", why)) return false;
    // NetworkManager uses udev when /sys is writable, and then never manages a veth.
    if (mount(nullptr, "/sys", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return Fail(why, "/sys read-only");
    return true;
}

bool DesktopSandbox::StartBus(std::string& why) {
    m_bus = SpawnLogged({"dbus-daemon", "--config-file=" + m_folder + "/dbus-system.conf", "--nofork", "--nopidfile"},
                        m_folder + "/dbus.log");
    if (m_bus > 0 && WaitUntil([] { return access("/run/dbus/system_bus_socket", F_OK) == 0; }, 5s)) return true;
    why = "the private system bus did not start (" + m_folder + "/dbus.log)";
    return false;
}

bool DesktopSandbox::Run(Manager manager, std::string& why) {
    // Any earlier instance is ended first, so its bus name can't be mistaken for the new one's.
    Stop(manager);
    const ManagerProgram program = ProgramOf(manager);
    const pid_t pid = SpawnLogged(program.command, LogOf(manager));
    // Recorded before the waits, so that a manager that fails to come up is still ended by Stop or
    // the destructor.
    m_managers[manager] = pid;
    bool ready = pid > 0 && WaitUntil([&] { return BusNameOwned(program.busName); }, 20s);
    // Owning the name is not enough: NetworkManager may not have taken up its interfaces yet, and
    // firewalld may still be loading its rules.
    if (ready && manager == Manager::NetworkManager)
        ready = WaitUntil([this] { return InterfacesManaged(m_options.managedInterfaces); }, 10s);
    if (ready && manager == Manager::Firewalld)
        ready = WaitUntil(
            [] {
                return RunCommand({"busctl", "--system", "get-property", "org.fedoraproject.FirewallD1",
                                   "/org/fedoraproject/FirewallD1", "org.fedoraproject.FirewallD1", "state"},
                                  5s)
                           .output.find("RUNNING") != std::string::npos;
            },
            20s);
    if (!ready) why = program.command.front() + " did not come up on the private bus (" + LogOf(manager) + ")";
    return ready;
}

void DesktopSandbox::Stop(Manager manager, bool kill) {
    auto found = m_managers.find(manager);
    if (found == m_managers.end()) return;
    End(found->second, kill);
    m_managers.erase(found);
    const std::string busName = ProgramOf(manager).busName;
    // Waits for the name to be released, but gives up silently after 5 seconds.
    WaitUntil([&] { return !BusNameOwned(busName); }, 5s);
}

// Tells whether an entry exists, from Run until Stop; the process itself is not asked.
bool DesktopSandbox::Running(Manager manager) const { return m_managers.count(manager) != 0; }

void DesktopSandbox::Pause(Manager manager, bool paused) {
    const auto found = m_managers.find(manager);
    // A stopped process keeps its connection and its bus name, so calls to it are delivered but
    // stay unanswered.
    if (found != m_managers.end()) ::kill(found->second, paused ? SIGSTOP : SIGCONT);
}

std::string DesktopSandbox::LogOf(Manager manager) const { return m_folder + "/" + ProgramOf(manager).logName; }

// Needs a sandbox that has been started: before LayOut the folder name is empty, and the home for
// uid 65534 would be /home-65534. The same user gets the same home each time, so settings last
// between commands. The uid also serves as the group number.
Arguments DesktopSandbox::AsUser(const SandboxUser& user, const Arguments& command) {
    // A home of the user's own, as a person has: their settings and the journal of their changes.
    const std::string home = Shared().Folder() + "/home-" + std::to_string(user.uid);
    std::filesystem::create_directories(home);
    if (chown(home.c_str(), user.uid, user.uid) != 0) throw std::runtime_error("chown " + home + ": " + std::strerror(errno));
    // The "--" ends setpriv's own options; env then sets HOME and runs the command.
    Arguments arguments{"setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.uid),
                        "--clear-groups", "--", "env", "HOME=" + home};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

}  // namespace netpages_test
