// Network namespaces for the tests. The test process moves into a network namespace of its own,
// inside a private mount namespace where /sys shows that namespace and /tmp, /var/lib/dhcp and
// /etc/resolv.conf are the test's own and the machine's system bus is hidden, so nothing a test
// does reaches the machine. The far ends of veth links live in peer namespaces held by a child
// process. Both end with their processes: no namespace, link or file outlives a test run, even one
// that crashes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "system_command.h"

namespace netpages_test {

// Moves this process into its namespaces, once; false with the reason when that is not possible
// (not root, no namespaces in this kernel or container).
bool EnterTestNamespace(std::string& why);
// The file that /etc/resolv.conf shows inside the test namespace.
std::string TestResolvConfPath();

// Skips the current test with the reason when the namespaces cannot be had.
#define NETPAGES_REQUIRE_TEST_NAMESPACE()                                              \
    do {                                                                               \
        std::string why;                                                               \
        if (!::netpages_test::EnterTestNamespace(why)) GTEST_SKIP() << "needs root and network namespaces: " << why; \
    } while (false)

class PeerNamespace {
public:
    PeerNamespace();
    ~PeerNamespace();
    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;

    bool Ready() const { return m_holder > 0; }
    pid_t HolderPid() const { return m_holder; }
    // The command run inside the peer namespace.
    Arguments Inside(const Arguments& command) const;
    // Moves the calling thread into the peer namespace (for the far end of a transfer).
    bool EnterOnThisThread() const;
    // Runs work on the calling thread inside the peer namespace, then returns to the test's;
    // sockets made there stay in the peer. False when the namespace could not be entered.
    bool RunInside(const std::function<void()>& work) const;

private:
    pid_t m_holder = -1;
    int m_release = -1;  // closing it ends the holder
};

// A veth pair: `local` in the test namespace, `remote` in the peer, both up. Deleting the local
// end removes the pair.
class VethPair {
public:
    VethPair(std::string local, std::string remote, const PeerNamespace& peer);
    ~VethPair();
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;

    const std::string& Local() const { return m_local; }
    const std::string& Remote() const { return m_remote; }

private:
    std::string m_local;
    std::string m_remote;
};

// dnsmasq in the peer on its end of a link, which holds NET.1/24 (NET "192.0.2"): two-minute leases
// from NET.100 to NET.150, NET.1 as router and NET.53 as name server.
class DhcpServer {
public:
    DhcpServer(const PeerNamespace& peer, const std::string& link, const std::string& net, const std::string& leaseFile);
    // Whether it listens (waited for up to 10 s at construction).
    bool Ready() const { return m_ready; }

private:
    std::unique_ptr<BackgroundProcess> m_process;
    bool m_ready = false;
};

}  // namespace netpages_test
