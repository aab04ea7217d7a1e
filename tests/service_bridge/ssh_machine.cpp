/*
 * Builds small remote hosts on demand, each a network namespace joined to the test's by a veth and
 * running its own sshd. Get starts a machine once per index through Start, which first asks Files
 * for the keys and configurations they all share; that step also enters the test namespace, so it
 * has to come before any link is made. Start returns once the port accepts a connection, so
 * callers can use ssh straight away. Settings and Bridge then turn the shared client configuration
 * into options for a backend. Failures are remembered with their reason and not retried.
 */
#include "ssh_machine.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge_fixture.h"

namespace bridge_test {
namespace {

using namespace netpages_test;

constexpr const char* kSshd = "/usr/sbin/sshd";
// Written into the sshd and ssh configurations and known_hosts, and probed by Start, so all of
// them follow a change here.
constexpr int kPort = 2222;

// The link text names the namespace, so equal texts mean the same one. readlink adds no
// terminator; the zeroed buffer and the byte held back supply it. A process that has gone gives an
// empty string.
std::string NetNamespaceOf(pid_t pid) {
    char target[64] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/ns/net";
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

std::string NearAddress(int index) { return "192.0.2." + std::to_string(4 * index + 1); }

std::string ReadAll(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Answers(const std::string& address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    close(fd);
    return connected;
}

// The keys and configurations every machine shares, made once in the test namespace's /tmp.
struct SshFiles {
    std::string folder;
    std::string why;

    // The order matters: the namespace is entered before the folder is made, so the files land in
    // the /tmp that the tests and sshds see.
    bool Make() {
        if (access(kSshd, X_OK) != 0) return Fail("no OpenSSH server installed (" + std::string(kSshd) + ")");
        if (!EnterTestNamespace(why)) return Fail("needs root and network namespaces: " + why);
        if (!PrivateRun()) return Fail("a private /run for sshd could not be made");
        folder = "/tmp/netpages-ssh-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        RunChecked({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", folder + "/host_key"});
        RunChecked({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", folder + "/client_key"});
        std::filesystem::copy_file(folder + "/client_key.pub", folder + "/authorized_keys");
        std::ofstream knownHosts(folder + "/known_hosts");
        // OpenSSH looks up a host on a port other than 22 as [address]:port. All machines share
        // one host key, and the key file's own line feed ends each entry.
        for (int i = 0; i < SshMachine::kMachines; ++i)
            knownHosts << "[" << SshMachine::Address(i) << "]:" << kPort << " " << ReadAll(folder + "/host_key.pub");
        // StrictModes is off because sshd would refuse an authorized_keys file below a
        // world-writable /tmp. AcceptEnv lets a client's scenario in, while SetEnv fixes the
        // simulated backend for every session.
        std::ofstream(folder + "/sshd_config")
            << "Port " << kPort << "\nHostKey " << folder << "/host_key\nAuthorizedKeysFile " << folder
            << "/authorized_keys\nPidFile none\nStrictModes no\nUsePAM no\nUseDNS no\n"
            << "PermitRootLogin prohibit-password\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
            << "AcceptEnv NETPAGES_SIM_SCENARIO\nSetEnv NETPAGES_SERVICE=sim\nLogLevel ERROR\n"
            // A session whose client went silent (packets dropped, client killed) ends soon.
            << "ClientAliveInterval 2\nClientAliveCountMax 2\n";
        const std::string faults = ScenarioWithFaults(R"(<fault command="GETDNSINFO" kind="delay" delay="4000"/>)");
        // ssh keeps the first value it finds for an option, so the named hosts stand before the
        // general block, which also serves root@ADDRESS destinations.
        std::ofstream(folder + "/ssh_config")
            << "Host far\n  HostName " << SshMachine::Address(0) << "\n"
            << "Host far-faults\n  HostName " << SshMachine::Address(0) << "\n  SetEnv NETPAGES_SIM_SCENARIO=" << faults << "\n"
            << "Host *\n  Port " << kPort << "\n  User root\n  IdentityFile " << folder << "/client_key\n"
            << "  IdentitiesOnly yes\n  UserKnownHostsFile " << folder << "/known_hosts\n"
            << "  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking yes\n  LogLevel ERROR\n";
        return true;
    }

    bool Fail(const std::string& reason) {
        why = reason;
        return false;
    }
};

// Make runs once per process; a failure is kept, and later callers get the same reason.
SshFiles* Files(std::string& why) {
    static SshFiles files;
    static const bool made = files.Make();
    why = files.why;
    return made ? &files : nullptr;
}

}  // namespace

std::string SshMachine::Address(int index) { return "192.0.2." + std::to_string(4 * index + 2); }

SshMachine* SshMachine::Get(std::string& why, int index) {
    static std::array<std::string, kMachines> reasons;
    // They end with the test process, and their sshds with them.
    static std::array<std::unique_ptr<SshMachine>, kMachines> machines;
    static std::array<bool, kMachines> tried{};
    if (!tried[index]) {
        // Marked before starting, so a machine that failed is not tried again. The index is not
        // checked: it must be from 0 to kMachines - 1.
        tried[index] = true;
        machines[index] = std::make_unique<SshMachine>();
        // The reset runs the destructor, which clears up whatever a partial start left behind.
        if (!machines[index]->Start(index, reasons[index])) machines[index].reset();
    }
    why = reasons[index];
    return machines[index].get();
}

// A machine that never got its namespace has nothing to kill. After this body the members go in
// reverse order: sshd, link, then namespace.
SshMachine::~SshMachine() {
    if (!m_peer || !m_peer->Ready()) return;
    // sshd's sessions and the bridges they started live in the peer namespace: none outlives it.
    const std::string peerNamespace = NetNamespaceOf(m_peer->HolderPid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        // The holder is spared here because PeerNamespace owns it.
        if (pid != m_peer->HolderPid() && NetNamespaceOf(pid) == peerNamespace) kill(pid, SIGKILL);
    }
}

bool SshMachine::Start(int index, std::string& why) {
    SshFiles* files = Files(why);
    if (!files) return false;
    m_peer = std::make_unique<PeerNamespace>();
    // The far name can be the same for each machine, since each lives in its own namespace; the
    // near names share one and need the index.
    m_link = std::make_unique<VethPair>("np-ssh" + std::to_string(index), "p-ssh", *m_peer);
    RunChecked({"ip", "addr", "add", NearAddress(index) + "/30", "dev", m_link->Local()});
    RunChecked(m_peer->Inside({"ip", "addr", "add", Address(index) + "/30", "dev", "p-ssh"}));
    // sshd dies with the test process, even one that is killed.
    m_sshd = std::make_unique<BackgroundProcess>(
        m_peer->Inside({"setpriv", "--pdeathsig", "KILL", "--", kSshd, "-D", "-e", "-f", files->folder + "/sshd_config"}));
    // The process exists before it listens, so the port is polled for up to 5 s.
    if (!WaitFor([index] { return Answers(Address(index), kPort); }, std::chrono::seconds(5))) {
        why = "the test's sshd did not start";
        return false;
    }
    return true;
}

std::string SshMachine::ConfigFile() {
    std::string why;
    SshFiles* files = Files(why);
    return files ? files->folder + "/ssh_config" : "";
}

service::SshSettings SshMachine::Settings() {
    service::SshSettings settings;
    settings.configFile = ConfigFile();
    // The far side has its own network but the same files, so the local path of the bridge holds
    // there too.
    settings.bridgePath = kBridgeProgram;
    settings.connectTimeoutSeconds = 3;
    return settings;
}

service::BridgeOptions SshMachine::Bridge(const std::string& destination, std::chrono::milliseconds timeout) {
    service::BridgeOptions options = service::SshBridge(destination, Settings());
    options.timeout = timeout;
    return options;
}

}  // namespace bridge_test
