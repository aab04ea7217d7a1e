// Counting captured UDP frames: the header walk over link types, VLAN tags, IPv6, fragments and
// frames cut short by the snapshot length.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <vector>

#include "udp_capture.h"

namespace netpages_test {
namespace {

using service::linux_system::IpAddress;
using service::linux_system::UdpByteCounts;
using service::linux_system::UdpCapture;
using Bytes = std::vector<uint8_t>;

Bytes Udp(uint16_t sourcePort, uint16_t destinationPort, uint16_t payload) {
    const uint16_t length = static_cast<uint16_t>(payload + 8);
    return {uint8_t(sourcePort >> 8), uint8_t(sourcePort), uint8_t(destinationPort >> 8), uint8_t(destinationPort),
            uint8_t(length >> 8), uint8_t(length), 0, 0};
}

Bytes Ipv4(const Bytes& udp, uint16_t fragmentField = 0, uint8_t protocol = 17) {
    Bytes ip = {0x45, 0, 0, 0, 0, 0, uint8_t(fragmentField >> 8), uint8_t(fragmentField), 64, protocol, 0, 0,
                192, 0, 2, 1, 192, 0, 2, 2};
    ip.insert(ip.end(), udp.begin(), udp.end());
    return ip;
}

Bytes Ipv6(const Bytes& udp) {
    Bytes ip(40, 0);
    ip[0] = 0x60;
    ip[6] = 17;
    inet_pton(AF_INET6, "2001:db8::1", ip.data() + 8);
    inet_pton(AF_INET6, "2001:db8::2", ip.data() + 24);
    ip.insert(ip.end(), udp.begin(), udp.end());
    return ip;
}

Bytes Ethernet(const Bytes& ip, bool vlan = false) {
    Bytes frame(12, 0xAA);
    if (vlan) frame.insert(frame.end(), {0x81, 0x00, 0x00, 0x05});
    const bool v6 = (ip[0] >> 4) == 6;
    frame.insert(frame.end(), {uint8_t(v6 ? 0x86 : 0x08), uint8_t(v6 ? 0xDD : 0x00)});
    frame.insert(frame.end(), ip.begin(), ip.end());
    return frame;
}

uint64_t Sent(const UdpByteCounts& counts, const char* address, uint16_t port) {
    uint8_t bytes[16];
    const bool v4 = inet_pton(AF_INET, address, bytes) == 1;
    if (!v4) inet_pton(AF_INET6, address, bytes);
    const auto found = counts.find({v4 ? IpAddress::V4(bytes) : IpAddress::V6(bytes), port});
    return found == counts.end() ? 0 : found->second.sent;
}

TEST(UdpCaptureCounting, CountsPayloadOfEachReadableFrame) {
    struct Case {
        const char* what;
        int linkType;
        Bytes frame;
        const char* source;
        uint64_t sent;
    };
    const std::vector<Case> cases = {
        {"IPv4 on Ethernet", DLT_EN10MB, Ethernet(Ipv4(Udp(5000, 53, 100))), "192.0.2.1", 100},
        {"behind a VLAN tag", DLT_EN10MB, Ethernet(Ipv4(Udp(5000, 53, 100)), true), "192.0.2.1", 100},
        {"IPv6 on Ethernet", DLT_EN10MB, Ethernet(Ipv6(Udp(5000, 53, 1200))), "2001:db8::1", 1200},
        {"raw IP", DLT_RAW, Ipv4(Udp(5000, 53, 7)), "192.0.2.1", 7},
        {"first fragment: the whole datagram", DLT_EN10MB, Ethernet(Ipv4(Udp(5000, 53, 3000), 0x2000)), "192.0.2.1",
         3000},
        {"later fragment: no UDP header", DLT_EN10MB, Ethernet(Ipv4(Udp(5000, 53, 3000), 0x00B9)), "192.0.2.1", 0},
        {"not UDP", DLT_EN10MB, Ethernet(Ipv4(Udp(5000, 53, 100), 0, 6)), "192.0.2.1", 0},
        {"unknown link type", DLT_NULL, Ipv4(Udp(5000, 53, 100)), "192.0.2.1", 0},
    };
    for (const Case& test : cases) {
        UdpByteCounts counts;
        UdpCapture::CountFrame(test.linkType, test.frame.data(), test.frame.size(), counts);
        EXPECT_EQ(Sent(counts, test.source, 5000), test.sent) << test.what;
    }
}

TEST(UdpCaptureCounting, FramesCutShortAreSkippedWithoutReadingPastThem) {
    const Bytes frame = Ethernet(Ipv4(Udp(5000, 53, 100)));
    for (size_t length = 0; length < 14 + 20 + 8; ++length) {
        UdpByteCounts counts;
        const Bytes cut(frame.begin(), frame.begin() + static_cast<long>(length));  // exact size: ASan sees overreads
        UdpCapture::CountFrame(DLT_EN10MB, cut.data(), cut.size(), counts);
        EXPECT_TRUE(counts.empty()) << length;
    }
}

TEST(UdpCaptureCounting, BothEndsOfADatagramAreCounted) {
    UdpByteCounts counts;
    const Bytes frame = Ethernet(Ipv4(Udp(5000, 53, 100)));
    UdpCapture::CountFrame(DLT_EN10MB, frame.data(), frame.size(), counts);
    UdpCapture::CountFrame(DLT_EN10MB, frame.data(), frame.size(), counts);
    uint8_t destination[4] = {192, 0, 2, 2};
    const auto received = counts.find({IpAddress::V4(destination), 53});
    ASSERT_NE(received, counts.end());
    EXPECT_EQ(received->second.received, 200u);
    EXPECT_EQ(received->second.sent, 0u);
}

}  // namespace
}  // namespace netpages_test
