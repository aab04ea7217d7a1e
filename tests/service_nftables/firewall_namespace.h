// The firewall tests' network: this process's own network namespace with a veth link to a peer
// namespace (this side 192.0.2.1/24, the peer 192.0.2.2 and 192.0.2.3), a foreign table whose
// listing no change of ours may alter, and the firewall's state file in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/firewall.h"
#include "test_network.h"

namespace netpages_test {

inline constexpr const char* kHere = "192.0.2.1";
inline constexpr const char* kPeer = "192.0.2.2";
inline constexpr const char* kOtherPeer = "192.0.2.3";

enum class Reach { Connected, Refused, TimedOut };
std::ostream& operator<<(std::ostream& out, Reach reach);

class FirewallTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    service::nftables::FirewallOptions Options() const;
    std::string StateFile() const { return m_folder + "/firewall.json"; }

    // A TCP listener on this side, open until the test ends; closes on CloseListener.
    void Listen(uint16_t port);
    void CloseListener(uint16_t port);
    // A connection to this side's port from the peer's address source, 500 ms at most.
    Reach TcpFrom(const std::string& source, uint16_t port) const;
    // Whether a datagram from the peer reaches a socket bound to this side's port within 500 ms.
    bool UdpArrives(const std::string& source, uint16_t port) const;

    // `nft -j list table inet netpages`; null when the table does not exist.
    nlohmann::json OurTable() const;
    std::string OurPolicy() const;
    // Fails the test unless the foreign table lists exactly as it did before the test's changes.
    void ExpectForeignTableUntouched() const;

private:
    std::unique_ptr<PeerNamespace> m_peer;
    std::unique_ptr<VethPair> m_link;
    std::vector<std::pair<uint16_t, int>> m_listeners;
    std::string m_folder;
    std::string m_foreignListing;
};

}  // namespace netpages_test
