// Other machines for the bridge tests: sshds of the test's own, each in a peer network namespace
// reached over a veth of its own (machine i at 192.0.2.(4i+2), port 2222, the near end
// 192.0.2.(4i+1)), with a host key, a client key, authorized_keys, known_hosts and an ssh
// configuration made by the test, so that neither the machine's nor the user's ssh setup is read
// or touched. The far sides answer with the simulated machine. In the configuration, "far" is
// machine 0 and "far-faults" machine 0 with a scenario of delayed answers; any machine can be
// named root@ADDRESS.
#pragma once

#include <memory>
#include <string>

#include "service/bridge_transport.h"
#include "test_network.h"

namespace bridge_test {

class SshMachine {
public:
    static constexpr int kMachines = 4;

    SshMachine() = default;
    // Kills whatever still runs in its namespace (sshd's sessions, their bridges).
    ~SshMachine();
    SshMachine(const SshMachine&) = delete;
    SshMachine& operator=(const SshMachine&) = delete;

    // Machine index (0 to kMachines - 1) of this test run, started on first use; null with the
    // reason when it cannot be had (not root, no namespaces, no sshd).
    static SshMachine* Get(std::string& why, int index = 0);
    // The address of machine index, whether it runs or not.
    static std::string Address(int index);

    // ssh settings that reach the machines through the test's configuration.
    static service::SshSettings Settings();
    // A bridge backend's options for a destination, with a time limit.
    static service::BridgeOptions Bridge(const std::string& destination, std::chrono::milliseconds timeout);
    static std::string ConfigFile();

    const netpages_test::PeerNamespace& Peer() const { return *m_peer; }
    // Stops its sshd: the machine stays reachable, nothing answers on the port.
    void StopSshd() { m_sshd.reset(); }

private:
    bool Start(int index, std::string& why);

    std::unique_ptr<netpages_test::PeerNamespace> m_peer;
    std::unique_ptr<netpages_test::VethPair> m_link;
    std::unique_ptr<netpages_test::BackgroundProcess> m_sshd;
};

#define NETPAGES_REQUIRE_SSH_MACHINE(machine)                                           \
    std::string whyNoMachine;                                                           \
    ::bridge_test::SshMachine* machine = ::bridge_test::SshMachine::Get(whyNoMachine);  \
    if (!machine) GTEST_SKIP() << whyNoMachine

}  // namespace bridge_test
