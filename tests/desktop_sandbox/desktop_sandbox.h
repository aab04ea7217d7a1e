// The desktop's managers for tests: a private D-Bus system bus with NetworkManager, firewalld and
// polkitd on it, inside the test process's own network and mount namespaces (test_network.h).
// /run, /etc/NetworkManager, /var/lib/NetworkManager, /etc/firewalld and /etc/polkit-1/rules.d
// are the sandbox's own, and /sys is read-only so that NetworkManager runs without udev. Nothing
// reaches the machine: its bus, interfaces, routes, nftables and /etc stay as they are.
//
//   DesktopSandboxOptions options;
//   options.managedInterfaces = {"npc0"};          // NetworkManager leaves every other link alone
//   DesktopSandbox& sandbox = DesktopSandbox::Shared(options);   // one per test process
//   std::string why;
//   if (!sandbox.Start(why)) GTEST_SKIP() << why;
//   ... the process's own D-Bus clients now reach the private bus at the usual address ...
//   sandbox.Stop(Manager::NetworkManager);        // a manager that leaves mid-session
//   sandbox.Run(Manager::NetworkManager, why);     // and comes back
//   sandbox.Pause(Manager::Firewalld, true);       // one that stops answering
//   RunCommand(sandbox.AsUser(kGrantedUser, {"nmcli", ...}));
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "system_command.h"

namespace netpages_test {

enum class Manager { NetworkManager, Firewalld, Polkit };

// Users for polkit: the sandbox's rules grant the first every NetworkManager and firewalld action
// and netpages-bridge as root (org.netpages.bridge), and deny the second all but reading
// firewalld's state (as firewalld's own policy lets every user); the third may do all but NetworkManager's checkpoints, as Debian's policy
// has it for local users of the sudo and netdev groups. All exist on Debian (the bus drops a uid
// without a passwd entry).
struct SandboxUser {
    const char* name;
    uid_t uid;
};
inline constexpr SandboxUser kGrantedUser{"nobody", 65534};
inline constexpr SandboxUser kDeniedUser{"daemon", 1};
inline constexpr SandboxUser kNoCheckpointUser{"games", 5};

struct DesktopSandboxOptions {
    std::vector<std::string> managedInterfaces;  // interfaces NetworkManager manages
    std::vector<Manager> managers{Manager::NetworkManager, Manager::Firewalld, Manager::Polkit};
};

class DesktopSandbox {
public:
    // The process's sandbox, made with the options of the first call.
    static DesktopSandbox& Shared(const DesktopSandboxOptions& options = {});
    ~DesktopSandbox();
    DesktopSandbox(const DesktopSandbox&) = delete;
    DesktopSandbox& operator=(const DesktopSandbox&) = delete;

    // Enters the namespaces, lays out the private files and starts the bus and the managers of
    // the options; false with the reason (not root, a program missing) when that fails. Once.
    bool Start(std::string& why);
    // Starts one manager (again) and waits until it answers on the bus.
    bool Run(Manager manager, std::string& why);
    // Ends one manager: SIGTERM, or SIGKILL to leave the bus without saying goodbye.
    void Stop(Manager manager, bool kill = false);
    bool Running(Manager manager) const;
    // Stops a manager where it stands (SIGSTOP) or lets it go on: a manager that does not answer.
    void Pause(Manager manager, bool paused);

    // The sandbox's folder (logs, the NetworkManager and firewalld configuration as they see it).
    const std::string& Folder() const { return m_folder; }
    std::string ProfileFolder() const { return m_folder + "/etc-nm/system-connections"; }
    std::string FirewalldFolder() const { return m_folder + "/etc-fw"; }
    std::string LogOf(Manager manager) const;
    // The command run as that user (setpriv, no supplementary groups), with a home of its own.
    static Arguments AsUser(const SandboxUser& user, const Arguments& command);

private:
    explicit DesktopSandbox(DesktopSandboxOptions options);
    bool LayOut(std::string& why);
    bool Mount(std::string& why);
    bool StartBus(std::string& why);

    DesktopSandboxOptions m_options;
    std::string m_folder;
    bool m_started = false;
    std::string m_startFailure;
    pid_t m_bus = -1;
    std::map<Manager, pid_t> m_managers;
};

// Whether a name has an owner on the sandbox's bus.
bool BusNameOwned(const std::string& name);

}  // namespace netpages_test
