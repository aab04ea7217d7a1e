// The traffic monitor on veth links: which adapter it watches, and the rates of paced transfers
// (TCP and UDP, both directions) measured within 5% of the pace.
#include <gtest/gtest.h>

#include <thread>

#include "ip_tool.h"
#include "paced_transfer.h"
#include "service/linux_backend.h"
#include "service_client.h"
#include "test_network.h"

namespace netpages_test {
namespace {

using service::Command;
using namespace std::chrono_literals;

// The replies give rates in KiB per second, the paces are in bytes. The four paces lie much
// further apart than the 5% allowed, so a mixed-up protocol or direction fails.
constexpr double kKiB = 1024;
// Paces in bytes per second: what the far end sends is the download of the watched side.
constexpr double kTcpDownload = 300 * kKiB;
constexpr double kTcpUpload = 100 * kKiB;
constexpr double kUdpDownload = 200 * kKiB;
constexpr double kUdpUpload = 50 * kKiB;

// The transfer of the tests: the far end of the watched link sends more than it takes.
const Paces kPaces = {.tcpFromFar = kTcpDownload, .tcpFromNear = kTcpUpload,
                      .udpFromFar = kUdpDownload, .udpFromNear = kUdpUpload};

// One endpoint's row of a rate reply, with the rates as the texts the reply holds; found stays
// false when the endpoint has no row.
struct Rate {
    bool found = false;
    std::string up;
    std::string down;
};

// Takes the first row of the protocol whose Local text matches, and on the way checks that its
// elements are the expected ones in the expected order.
Rate RateOf(const Reply& reply, const char* protocol, const std::string& local) {
    for (const Group& entry : Groups(reply.Root().child(protocol), "Local")) {
        if (Field(entry, "Local") != local) continue;
        std::vector<std::string> names;
        for (const auto& element : entry) names.push_back(element.first);
        std::vector<std::string> expected = {"Local", "Up", "Down"};
        // A TCP row is Local, Remote, Up, Down; a UDP row has no Remote, as it names no far end.
        if (std::string(protocol) == "TCP") expected.insert(expected.begin() + 1, "Remote");
        EXPECT_EQ(names, expected);
        return {true, Field(entry, "Up"), Field(entry, "Down")};
    }
    return {};
}

// For the pace of 300 KiB/s anything from 285 to 315 passes. stod throws on an empty text, so the
// rate of a row that was not found fails the test too.
void ExpectNear(const std::string& kibPerSecond, double pace, const char* what) {
    EXPECT_NEAR(std::stod(kibPerSecond), pace / kKiB, pace / kKiB * 0.05) << what;
}

// Two links to one peer: np-mon carries the default route and the transfers, np-other only has an
// address. The members are declared so that the backend is destroyed first, then the links, and
// the peer namespace last.
class TrafficMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        NETPAGES_REQUIRE_TEST_NAMESPACE();
        m_peer = std::make_unique<PeerNamespace>();
        ASSERT_TRUE(m_peer->Ready());
        m_other = std::make_unique<VethPair>("np-other", "p-other", *m_peer);
        RunChecked({"ip", "addr", "add", "198.51.100.1/24", "dev", "np-other"});
        m_watched = std::make_unique<VethPair>("np-mon", "p-mon", *m_peer);
        RunChecked({"ip", "addr", "add", "192.0.2.1/24", "dev", "np-mon"});
        RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.2/24", "dev", "p-mon"}));
        // The only default route, which is what makes np-mon the adapter a plain start must
        // choose. Its gateway is the far end addressed just above.
        RunChecked({"ip", "route", "add", "default", "via", "192.0.2.2", "dev", "np-mon"});
        m_backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there is no backend yet.
        // Closing here comes before the links are destroyed.
        if (m_backend) Ask(*m_backend, Command::CloseNetMonitor);
    }

    // The adapters in the order of the configuration reply; the tests use an index into this list
    // as the position in "DW**1".
    std::vector<std::string> Descriptions() {
        std::vector<std::string> descriptions;
        for (const Group& adapter : Groups(Ask(*m_backend, Command::GetAdapterConfigInfo).Root(), "Index"))
            descriptions.push_back(Field(adapter, "Desc"));
        return descriptions;
    }
    // child_value gives an empty text for a missing element, so "" stands for both no CurSel and
    // an empty one.
    std::string CurSel() { return Ask(*m_backend, Command::GetDescriptionsMonitor).Root().child_value("CurSel"); }

    std::unique_ptr<PeerNamespace> m_peer;
    std::unique_ptr<VethPair> m_other;
    std::unique_ptr<VethPair> m_watched;
    std::unique_ptr<service::Backend> m_backend;
};

TEST_F(TrafficMonitorTest, PlainStartWatchesTheDefaultRouteAdapter) {
    const Reply opened = Ask(*m_backend, Command::InitNetMonitor);
    EXPECT_EQ(opened.result, 0);
    EXPECT_EQ(opened.text, "");
    const Reply list = Ask(*m_backend, Command::GetDescriptionsMonitor);
    std::vector<std::string> descriptions;
    for (pugi::xml_node desc : list.Root().children("Desc")) descriptions.push_back(desc.text().as_string());
    EXPECT_EQ(descriptions, Descriptions());
    std::string defaultDevice;
    // Finds the expected adapter from the system's own routes, independently of the backend, so
    // that a wrong set-up is told apart from a wrong choice.
    for (const auto& [name, link] : IpLinks())
        if (!IpDefaultGateway(name).empty()) defaultDevice = name;
    ASSERT_EQ(defaultDevice, "np-mon");
    EXPECT_STREQ(list.Root().last_child().name(), "CurSel");
    EXPECT_EQ(CurSel(), "veth (np-mon)");
}

TEST_F(TrafficMonitorTest, RetargetsByPositionAndRefusesOthers) {
    ASSERT_EQ(Ask(*m_backend, Command::InitNetMonitor).result, 0);
    const std::vector<std::string> descriptions = Descriptions();
    // With two adapters the valid positions are 0 and 1, which makes 2 below the first one out of
    // range.
    ASSERT_EQ(descriptions.size(), 2u);
    EXPECT_EQ(Ask(*m_backend, Command::InitNetMonitor, "DW**1").text, "");
    EXPECT_EQ(CurSel(), descriptions[1]);
    // One past the end, below zero, and a name where a number belongs. The selection is read after
    // each, so a refusal that had already switched the adapter would show.
    for (const char* bad : {"DW**2", "DW**-1", "SZ**np-mon"}) {
        const Reply reply = Ask(*m_backend, Command::InitNetMonitor, bad);
        EXPECT_NE(reply.result, 0) << bad;
        EXPECT_FALSE(reply.text.empty()) << bad;
        EXPECT_EQ(CurSel(), descriptions[1]) << "a refused re-target keeps the adapter";
    }
}

TEST_F(TrafficMonitorTest, PacedTransfersAreMeasuredWithinFivePercent) {
    PacedTransfer transfer(*m_peer, "192.0.2.1", "192.0.2.2", kPaces);
    ASSERT_TRUE(transfer.Ready());
    // Lets both transfers get going before the monitor opens, so that their start does not fall
    // into the measured time.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(Ask(*m_backend, Command::InitNetMonitor).text, "");
    std::this_thread::sleep_for(3s);
    const Reply reply = Ask(*m_backend, Command::GetPortListMonitor, "DW**0");
    ASSERT_EQ(reply.result, 0) << reply.text;
    const Rate tcp = RateOf(reply, "TCP", transfer.TcpLocal());
    ASSERT_TRUE(tcp.found) << reply.text;
    // Up carries what the far end sends and Down what the watched side sends: 300 and 100 KiB/s
    // here, 200 and 50 for UDP below.
    ExpectNear(tcp.up, kTcpDownload, "TCP download in Up");
    ExpectNear(tcp.down, kTcpUpload, "TCP upload in Down");
    const Rate udp = RateOf(reply, "UDP", transfer.UdpLocal());
    ASSERT_TRUE(udp.found) << reply.text;
    ExpectNear(udp.up, kUdpDownload, "UDP download in Up");
    ExpectNear(udp.down, kUdpUpload, "UDP upload in Down");

    // The page finds the row by these texts.
    const std::string listing = Ask(*m_backend, Command::GetSysPortListMonitor, "DW**0").text;
    EXPECT_NE(listing.find("<Local>" + transfer.TcpLocal() + "</Local>"), std::string::npos);
    EXPECT_NE(listing.find("<Local>" + transfer.UdpLocal() + "</Local>"), std::string::npos);
}

TEST_F(TrafficMonitorTest, ClearRestartsAndAnIdleEndpointReportsZeroOnce) {
    PacedTransfer transfer(*m_peer, "192.0.2.1", "192.0.2.2", kPaces);
    ASSERT_TRUE(transfer.Ready());
    ASSERT_EQ(Ask(*m_backend, Command::InitNetMonitor).text, "");
    std::this_thread::sleep_for(1500ms);
    // Proves that there was something to clear; otherwise the empty reply after the clear would
    // mean nothing.
    ASSERT_TRUE(RateOf(Ask(*m_backend, Command::GetPortListMonitor, "DW**0"), "TCP", transfer.TcpLocal()).found);

    EXPECT_EQ(Ask(*m_backend, Command::ClearNetMonitor, "DW**500").text, "");
    EXPECT_EQ(Ask(*m_backend, Command::GetPortListMonitor, "DW**0").text, "") << "nothing measured since the clear";
    // The transfer was never stopped, so the rate must be back at the full pace, counted from the
    // clear only.
    std::this_thread::sleep_for(2s);
    ExpectNear(RateOf(Ask(*m_backend, Command::GetPortListMonitor, "DW**0"), "TCP", transfer.TcpLocal()).up,
               kTcpDownload, "after the clear");

    transfer.StopPacing();
    bool sawZero = false;
    // Up to four readings, 1.1 s apart, as the first ones may still hold traffic from before the
    // stop. The row must be there in each of them, and the loop ends at the first that shows zero
    // both ways.
    for (int reading = 0; reading < 4 && !sawZero; ++reading) {
        std::this_thread::sleep_for(1100ms);
        const Rate rate = RateOf(Ask(*m_backend, Command::GetPortListMonitor, "DW**0"), "TCP", transfer.TcpLocal());
        ASSERT_TRUE(rate.found) << "a rate that falls to zero is reported";
        sawZero = rate.up == "0.00" && rate.down == "0.00";
    }
    ASSERT_TRUE(sawZero);
    std::this_thread::sleep_for(1100ms);
    EXPECT_FALSE(RateOf(Ask(*m_backend, Command::GetPortListMonitor, "DW**0"), "TCP", transfer.TcpLocal()).found)
        << "and then no more";
}

TEST_F(TrafficMonitorTest, EndpointsOfAnotherAdapterAreNotMeasured) {
    PacedTransfer transfer(*m_peer, "192.0.2.1", "192.0.2.2", kPaces);
    ASSERT_TRUE(transfer.Ready());
    // Opens the monitor directly on position 1 while the transfer runs over np-mon. An adapter
    // without traffic gives success with an empty text, not an error.
    ASSERT_EQ(Ask(*m_backend, Command::InitNetMonitor, "DW**1").text, "");
    ASSERT_EQ(CurSel(), "veth (np-other)");
    std::this_thread::sleep_for(1500ms);
    const Reply reply = Ask(*m_backend, Command::GetPortListMonitor, "DW**0");
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.text, "") << "no traffic on the watched adapter";
}

TEST_F(TrafficMonitorTest, ClosedMonitorRefusesRatesAndClosesTwiceHarmlessly) {
    EXPECT_EQ(Ask(*m_backend, Command::InitNetMonitor).result, 0);
    EXPECT_EQ(Ask(*m_backend, Command::CloseNetMonitor).text, "");
    const Reply rates = Ask(*m_backend, Command::GetPortListMonitor, "DW**0");
    EXPECT_NE(rates.result, 0);
    EXPECT_FALSE(rates.text.empty());
    // Only asking for rates is an error on a closed monitor; clearing it and closing it again
    // succeed. TearDown then closes it a third time.
    EXPECT_EQ(Ask(*m_backend, Command::ClearNetMonitor).result, 0);
    EXPECT_EQ(Ask(*m_backend, Command::CloseNetMonitor).result, 0);
    EXPECT_EQ(CurSel(), "") << "nothing watched";
}

}  // namespace
}  // namespace netpages_test
