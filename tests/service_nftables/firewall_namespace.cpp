/*
 * Sets up a link between this namespace and a peer, plus a foreign nftables table, and probes from
 * the peer what the firewall lets through. Listeners and receivers are bound on this side, while
 * the probing sockets are created inside the peer namespace, so their packets cross the link and
 * meet the input chains here. The foreign table's listing is recorded at the end of SetUp and
 * compared on request. TearDown closes the listeners, deletes both tables and then releases the
 * link before the peer.
 */
#include "firewall_namespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "system_command.h"

namespace netpages_test {

namespace {

using namespace std::chrono_literals;

const char* const kForeignTable = "foreign";

sockaddr_in AddressOf(const std::string& address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
    return socketAddress;
}

// Port 0 lets the kernel pick a free one, as the probing sockets do. SO_REUSEADDR lets a test bind
// a port on which an earlier test's connections still linger. The caller owns the descriptor and
// closes it.
int BoundSocket(int type, const std::string& address, uint16_t port) {
    const int descriptor = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in local = AddressOf(address, port);
    EXPECT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0) << address << ":" << port;
    return descriptor;
}

Reach Connect(const std::string& source, uint16_t port) {
    const int descriptor = BoundSocket(SOCK_STREAM, source, 0);
    // Without this, connect would block for the kernel's own, much longer timeout when packets are
    // dropped; now it returns at once and poll sets the limit.
    fcntl(descriptor, F_SETFL, O_NONBLOCK);
    const sockaddr_in target = AddressOf(kHere, port);
    connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    pollfd wait{descriptor, POLLOUT, 0};
    Reach reach = Reach::TimedOut;
    // A dropped SYN gets no answer, so poll runs out after 500 ms and the result stays TimedOut.
    if (poll(&wait, 1, 500) == 1) {
        int error = 0;
        socklen_t size = sizeof error;
        // The socket turns writable on failure as well as on success, so only SO_ERROR tells them
        // apart. A reset from a closed port lands here; any other error that arrives in time also
        // counts as Refused.
        getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
        reach = error == 0 ? Reach::Connected : Reach::Refused;
    }
    close(descriptor);
    return reach;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Reach reach) {
    return out << (reach == Reach::Connected ? "Connected" : reach == Reach::Refused ? "Refused" : "TimedOut");
}

void FirewallTest::SetUp() {
    NETPAGES_REQUIRE_TEST_NAMESPACE();
    m_peer = std::make_unique<PeerNamespace>();
    ASSERT_TRUE(m_peer->Ready());
    m_link = std::make_unique<VethPair>("npfw0", "pfw0", *m_peer);
    RunChecked({"ip", "addr", "add", std::string(kHere) + "/24", "dev", "npfw0"});
    for (const char* address : {kPeer, kOtherPeer})
        RunChecked(m_peer->Inside({"ip", "addr", "add", std::string(address) + "/24", "dev", "pfw0"}));
    m_folder = "/tmp/firewall-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string table = std::string("inet ") + kForeignTable;
    RunChecked({"nft", "add table " + table});
    // Priority 10 places this chain after one at the usual filter priority 0; its accept policy
    // leaves the verdict on the tests' traffic to the other table.
    RunChecked({"nft", "add chain " + table + " input { type filter hook input priority 10 ; policy accept ; }"});
    // The element is an address none of the tests' links hold, so the drop rule is there to be
    // listed, not to affect a probe.
    RunChecked({"nft", "add set " + table + " watched { type ipv4_addr ; elements = { 198.51.100.99 } ; }"});
    RunChecked({"nft", "add rule " + table + " input ip saddr @watched tcp dport 22 drop"});
    // With -a the listing includes handles, so even a rule deleted and added back unchanged would
    // show as a difference.
    m_foreignListing = RunChecked({"nft", "-j", "-a", "list", "table", "inet", kForeignTable});
}

void FirewallTest::TearDown() {
    for (const auto& [port, descriptor] : m_listeners) close(descriptor);
    m_listeners.clear();
    // One namespace serves the whole test program: every test leaves it as it found it.
    RunCommand({"nft", "delete table inet netpages"});
    // The status is ignored, since a test that was skipped or stopped early has no table to
    // delete.
    RunCommand({"nft", std::string("delete table inet ") + kForeignTable});
    m_link.reset();
    m_peer.reset();
}

service::nftables::FirewallOptions FirewallTest::Options() const {
    service::nftables::FirewallOptions options;
    options.stateFile = StateFile();
    options.refreshInterval = 100ms;
    return options;
}

// Nothing ever accepts: the kernel completes the handshake for a listening socket by itself, which
// is all Connect needs to report Connected.
void FirewallTest::Listen(uint16_t port) {
    const int descriptor = BoundSocket(SOCK_STREAM, kHere, port);
    ASSERT_EQ(listen(descriptor, 16), 0);
    m_listeners.emplace_back(port, descriptor);
}

void FirewallTest::CloseListener(uint16_t port) {
    // Closing inside the predicate works because it is called exactly once for each element.
    std::erase_if(m_listeners, [port](const auto& listener) {
        if (listener.first == port) close(listener.second);
        return listener.first == port;
    });
}

Reach FirewallTest::TcpFrom(const std::string& source, uint16_t port) const {
    Reach reach = Reach::TimedOut;
    // A socket belongs to the namespace it is created in, so the whole of Connect runs inside the
    // peer, not just the connecting.
    EXPECT_TRUE(m_peer->RunInside([&] { reach = Connect(source, port); }));
    return reach;
}

bool FirewallTest::UdpArrives(const std::string& source, uint16_t port) const {
    // The receiver is bound before anything is sent; the datagram then waits in its buffer until
    // the poll below.
    const int receiver = BoundSocket(SOCK_DGRAM, kHere, port);
    EXPECT_TRUE(m_peer->RunInside([&] {
        const int sender = BoundSocket(SOCK_DGRAM, source, 0);
        const sockaddr_in target = AddressOf(kHere, port);
        sendto(sender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        close(sender);
    }));
    pollfd wait{receiver, POLLIN, 0};
    const bool arrived = poll(&wait, 1, 500) == 1;
    close(receiver);
    return arrived;
}

nlohmann::json FirewallTest::OurTable() const {
    const CommandResult listing = RunCommand({"nft", "-j", "list", "table", "inet", "netpages"});
    return listing.status == 0 ? nlohmann::json::parse(listing.output) : nlohmann::json();
}

std::string FirewallTest::OurPolicy() const {
    // Each entry of the listing is an object keyed by its kind, such as table, chain or rule, so
    // the kind is tested before the name. A chain without a policy gives "".
    for (const auto& entry : OurTable().value("nftables", nlohmann::json::array()))
        if (entry.contains("chain") && entry["chain"]["name"] == "input") return entry["chain"].value("policy", "");
    return "(no input chain)";
}

void FirewallTest::ExpectForeignTableUntouched() const {
    EXPECT_EQ(RunChecked({"nft", "-j", "-a", "list", "table", "inet", kForeignTable}), m_foreignListing);
}

}  // namespace netpages_test
