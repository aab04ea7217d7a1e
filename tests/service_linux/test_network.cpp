/*
 * Moves the test into network and mount namespaces of its own and builds a small network there.
 * EnterTestNamespace does this once and gives the reason when it cannot. PeerNamespace keeps a
 * second network namespace alive through a forked child, VethPair links the two, and DhcpServer
 * runs dnsmasq on the peer's side. The peer must therefore be started before a link or server that
 * uses it.
 */
#include "test_network.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace netpages_test {

namespace {

constexpr const char* kResolvConf = "/tmp/resolv.conf";

bool Fail(std::string& why, const std::string& step) {
    why = step + ": " + std::strerror(errno);
    return false;
}

// The folder under /tmp that holds the running test (a checkout built there), if it lies there.
std::string TestFolderUnderTmp() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return {};
    const std::string path(exe, static_cast<size_t>(length));
    if (path.rfind("/tmp/", 0) != 0) return {};
    // The search starts after "/tmp/": /tmp/build/tests/run gives /tmp/build. A program directly
    // in /tmp gives its own path, which O_DIRECTORY refuses below.
    return path.substr(0, path.find('/', 5));
}

// A fresh /tmp, into which the test's own folder is bound again, so that programs built beside
// the test (the DHCP hook) stay reachable when the checkout lies under /tmp.
bool MountPrivateTmp(std::string& why) {
    const std::string kept = TestFolderUnderTmp();
    // Opened before the mount hides it: the descriptor still leads to the old folder, and
    // /proc/self/fd gives it a path to bind from.
    const int keptFolder = kept.empty() ? -1 : open(kept.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return Fail(why, "mount /tmp");
    if (keptFolder < 0) return true;
    const std::string source = "/proc/self/fd/" + std::to_string(keptFolder);
    const bool bound = mkdir(kept.c_str(), 0755) == 0 && mount(source.c_str(), kept.c_str(), nullptr, MS_BIND, nullptr) == 0;
    close(keptFolder);
    return bound || Fail(why, "bind " + kept);
}

// The linux backend goes through the desktop's managers on the system bus: the machine's own
// bus is hidden, so that a test never reaches its NetworkManager or firewalld. The desktop
// sandbox brings a private bus of its own.
bool HideSystemBus(std::string& why) {
    // The variable could name a bus elsewhere; without it clients go to the default place, which
    // the empty mount covers.
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::error_code error;
    if (!std::filesystem::is_directory("/run/dbus", error)) return true;
    if (mount("tmpfs", "/run/dbus", "tmpfs", 0, "mode=0755") != 0) return Fail(why, "hide /run/dbus");
    return true;
}

bool MountPrivateTree(std::string& why) {
    // First of all, since mounts made while "/" is still shared would spread to the machine's own
    // namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Fail(why, "private mounts");
    // sysfs shows the network namespace of whoever mounted it.
    if (umount2("/sys", MNT_DETACH) != 0 || mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
        return Fail(why, "mount /sys");
    if (!MountPrivateTmp(why)) return false;
    mkdir("/var/lib/dhcp", 0755);
    if (mount("tmpfs", "/var/lib/dhcp", "tmpfs", 0, "mode=0755") != 0) return Fail(why, "mount /var/lib/dhcp");
    // A bind mount needs an existing file, and this one must lie in the new /tmp. Afterwards both
    // paths are one file: what is written to either is read at the other.
    std::ofstream(kResolvConf) << "";
    if (mount(kResolvConf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) return Fail(why, "bind resolv.conf");
    return HideSystemBus(why);
}

bool Enter(std::string& why) {
    if (geteuid() != 0) {
        why = "not running as root";
        return false;
    }
    // This moves the calling thread and whatever it starts later, not threads already running.
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return Fail(why, "unshare");
    if (!MountPrivateTree(why)) return false;
    // A new network namespace has just a loopback device, and that is down.
    const CommandResult lo = RunCommand({"ip", "link", "set", "dev", "lo", "up"});
    if (lo.status != 0) {
        why = "ip link set lo up: " + lo.errors;
        return false;
    }
    return true;
}

}  // namespace

bool EnterTestNamespace(std::string& why) {
    static std::string reason;
    // Runs on the first call alone, as a second unshare would leave the links made so far behind;
    // later calls repeat the result and reason. `reason` is declared first because Enter writes to
    // it.
    static const bool entered = Enter(reason);
    why = reason;
    return entered;
}

std::string TestResolvConfPath() { return kResolvConf; }

PeerNamespace::PeerNamespace() {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls here: the test process may have threads.
        close(release[1]);
        close(ready[0]);
        const char ok = unshare(CLONE_NEWNET) == 0 ? '1' : '0';
        if (write(ready[1], &ok, 1) != 1 || ok != '1') _exit(1);
        char ignored;
        // Blocks until the destructor closes the write end. The child closed its own copy of that
        // end above, or it would wait for itself.
        while (read(release[0], &ignored, 1) > 0) {}
        _exit(0);
    }
    // Without this the read below would hang if the child died before reporting; now it gets end
    // of file.
    close(ready[1]);
    close(release[0]);
    char ok = '0';
    const bool started = pid > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
    // Kept even after a failed start, so that the destructor still reaps the child.
    m_release = release[1];
    m_holder = pid;
    if (!started) return;
    RunChecked(Inside({"ip", "link", "set", "dev", "lo", "up"}));
}

PeerNamespace::~PeerNamespace() {
    // Closing comes before waiting: it is the end of file that lets the child exit.
    if (m_release >= 0) close(m_release);
    if (m_holder > 0) waitpid(m_holder, nullptr, 0);
}

Arguments PeerNamespace::Inside(const Arguments& command) const {
    // Only the network changes, so the command still sees the test's files. The "--" keeps nsenter
    // from taking the command's options as its own.
    Arguments arguments{"nsenter", "--net=/proc/" + std::to_string(m_holder) + "/ns/net", "--"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// Moves the calling thread for good; RunInside is the way that comes back. Sockets stay in the
// namespace they were opened in.
bool PeerNamespace::EnterOnThisThread() const {
    const int fd = open(("/proc/" + std::to_string(m_holder) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool entered = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    return entered;
}

bool PeerNamespace::RunInside(const std::function<void()>& work) const {
    // Each thread can be in a different namespace, so the way back is taken from this thread, not
    // from the process.
    const int own = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (own < 0) return false;
    const bool entered = EnterOnThisThread();
    if (entered) work();
    const bool back = setns(own, CLONE_NEWNET) == 0;
    close(own);
    if (!back) std::abort();  // the rest of the test would run in the wrong namespace
    return entered;
}

VethPair::VethPair(std::string local, std::string remote, const PeerNamespace& peer)
    : m_local(std::move(local)), m_remote(std::move(remote)) {
    // The far end is created directly in the namespace of the peer's holder process, which must be
    // running.
    RunChecked({"ip", "link", "add", "name", m_local, "type", "veth", "peer", "name", m_remote, "netns",
                std::to_string(peer.HolderPid())});
    RunChecked({"ip", "link", "set", "dev", m_local, "up"});
    RunChecked(peer.Inside({"ip", "link", "set", "dev", m_remote, "up"}));
}

// Deleting one end removes the other too. The status is not checked, since the link may already be
// gone.
VethPair::~VethPair() { RunCommand({"ip", "link", "del", "dev", m_local}); }

DhcpServer::DhcpServer(const PeerNamespace& peer, const std::string& link, const std::string& net,
                       const std::string& leaseFile) {
    m_process = std::make_unique<BackgroundProcess>(peer.Inside(
        {"dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--port=0",
         "--interface=" + link, "--bind-interfaces", "--user=root", "--pid-file", "--no-ping",
         "--dhcp-range=" + net + ".100," + net + ".150,255.255.255.0,2m", "--dhcp-option=option:router," + net + ".1",
         "--dhcp-option=option:dns-server," + net + ".53", "--dhcp-leasefile=" + leaseFile}));
    // -H drops the header line, so any output means that something in the peer's namespace is
    // bound to UDP port 67.
    const Arguments listening = peer.Inside({"ss", "-Hunl", "sport", "=", ":67"});
    m_ready = WaitFor([&] { return !RunCommand(listening).output.empty(); }, std::chrono::seconds(10));
}

}  // namespace netpages_test
