// The endpoint listing's text against the same document built with pugixml and converted with
// FromUtf8, as the answer was made before it was written directly: random sockets and owners
// whose names hold what needs escaping, control characters and broken UTF-8.
#include <gtest/gtest.h>

#include <netinet/tcp.h>

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <random>

#include "base/cstring.h"
#include "endpoint_list_text.h"
#include "endpoint_text.h"
#include "service/xml_text.h"

namespace service::linux_system {
namespace {

// Builds the expected answer in one pass over the sockets. Each goes to the end of its transport's
// list, so the input's order is kept within TCP and within UDP.
std::u16string ReferenceText(const std::vector<SocketEntry>& sockets, const OwnerLookup& ownerOf) {
    const auto endpoint = [](const IpAddress& address, uint16_t port) {
        const std::string host = address.ToText();
        return (address.IsV4() ? host : "[" + host + "]") + ":" + std::to_string(port);
    };
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("PortList");
    pugi::xml_node tcp = root.append_child("TCP");
    pugi::xml_node udp = root.append_child("UDP");
    for (const SocketEntry& socket : sockets) {
        // An xml_node is a handle, so appending to this copy changes the document itself.
        pugi::xml_node list = socket.transport == Transport::Tcp ? tcp : udp;
        const ProcessInfo* owner = ownerOf(socket.inode);
        AppendTextElement(list, "Local", endpoint(socket.localAddress, socket.localPort));
        AppendTextElement(list, "Remote", endpoint(socket.remoteAddress, socket.remotePort));
        // A socket with no known owner still gets both elements, empty; leaving them out would
        // shift the entries that follow.
        AppendTextElement(list, "Process", owner ? owner->name : "");
        AppendTextElement(list, "ProPath", owner ? owner->path : "");
        if (socket.transport == Transport::Tcp) AppendTextElement(list, "Status", TcpStateWord(socket.state));
    }
    // The conversion runs once over the finished document, so broken UTF-8 in a name is converted
    // in the place where it stands between the tags.
    return FromUtf8(DocumentText(document)).str();
}

class RandomSockets {
public:
    // The sequence depends only on the seed, so the seed printed with a failure is enough to
    // repeat it.
    explicit RandomSockets(unsigned seed) : m_random(seed) {}

    IpAddress Address() {
        uint8_t bytes[16] = {};
        // About a quarter of the bytes are forced to zero, so that IPv6 addresses often hold the
        // runs of zeros that are shortened to "::".
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(Below(4) == 0 ? 0 : Below(256));
        // A quarter of the addresses are IPv4, which use the first four bytes, a quarter are
        // mapped, and the other half are plain IPv6.
        switch (Below(4)) {
            case 0: return IpAddress::V4(bytes);
            case 1: {  // an IPv4 address mapped into IPv6
                std::fill(bytes, bytes + 10, 0);
                bytes[10] = bytes[11] = 0xFF;
                return IpAddress::V6(bytes);
            }
            default: return IpAddress::V6(bytes);
        }
    }

    // Names as a process may set them: plain, empty, with markup, control characters, non-ASCII,
    // broken UTF-8 and a NUL.
    std::string Text() {
        static const char* const kPieces[] = {"nginx", "/usr/sbin/sshd", "a b", "&", "<", ">", "\"", "'", "&amp;",
                                              "\t", "\n", "\r", "\x01", "\x1f", "\x7f", "\xC3\xA9", "\xE2\x82\xAC",
                                              "\xF0\x9F\x98\x80", "\xC3", "\xE2\x82", "\xFF", "\xED\xA0\x80", ""};
        std::string text;
        // Joins 0 to 4 pieces, so the empty name comes up as well. A piece such as "&amp;" must
        // have its ampersand escaped again and not be taken for finished markup.
        for (unsigned count = Below(5); count > 0; --count) text += kPieces[Below(std::size(kPieces))];
        // The NUL is made as a string of length one, because a literal beginning with it would
        // append nothing.
        if (Below(10) == 0) text += std::string(1, '\0') + "after a NUL";
        return text;
    }

    SocketEntry Socket(uint32_t inode) {
        SocketEntry socket;
        socket.transport = Below(2) == 0 ? Transport::Tcp : Transport::Udp;
        socket.state = static_cast<int>(Below(14));  // every TCP_* state, and beyond
        socket.localAddress = Address();
        // Of the local address's family, as a dump of one family gives them.
        do socket.remoteAddress = Below(3) == 0 ? socket.localAddress : Address();
        while (socket.remoteAddress.family != socket.localAddress.family);
        socket.localPort = static_cast<uint16_t>(Below(3) == 0 ? 0 : Below(65536));
        socket.remotePort = static_cast<uint16_t>(Below(3) == 0 ? 65535 : Below(65536));
        socket.inode = inode;
        return socket;
    }

    // Gives 0 to bound - 1. The bound must be at least 1, since for 0 the subtraction wraps round
    // to the largest size_t.
    unsigned Below(size_t bound) { return static_cast<unsigned>(std::uniform_int_distribution<size_t>(0, bound - 1)(m_random)); }

private:
    std::mt19937 m_random;
};

TEST(EndpointListText, IsTheDocumentPugixmlWritesConvertedFromUtf8) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        RandomSockets random(seed);
        // The vector gets its final size here and must not grow later, because the owners map
        // keeps pointers to its elements.
        std::vector<ProcessInfo> processes(random.Below(6));
        for (ProcessInfo& process : processes) process = {random.Text(), random.Text()};
        std::map<uint32_t, const ProcessInfo*> owners;
        std::vector<SocketEntry> sockets;
        for (unsigned count = random.Below(40); count > 0; --count) {
            // A third of the sockets have inode 0, so several often share one inode and thereby
            // one owner, the last one assigned to it.
            sockets.push_back(random.Socket(random.Below(3) == 0 ? 0 : random.Below(1000)));
            // The check for an empty list comes first, as it keeps Below from being called with 0.
            // One socket in four is given no owner here.
            if (!processes.empty() && random.Below(4) != 0)
                owners[sockets.back().inode] = &processes[random.Below(processes.size())];
        }
        const OwnerLookup ownerOf = [&](uint32_t inode) {
            const auto owner = owners.find(inode);
            return owner == owners.end() ? nullptr : owner->second;
        };
        // In the dump's order: each transport's IPv4 sockets before its IPv6 ones.
        std::stable_partition(sockets.begin(), sockets.end(), [](const SocketEntry& s) { return s.localAddress.IsV4(); });
        // Both sides read the same reordered vector, so the partition has to come before this
        // comparison.
        ASSERT_EQ(EndpointListText(ListedSockets(sockets, true), ownerOf), ReferenceText(sockets, ownerOf))
            << "seed " << seed;
    }
}

TEST(EndpointListText, EndpointTextsAsInetNtopWritesThem) {
    const uint8_t v4[4] = {192, 0, 2, 255};
    const uint8_t zero[16] = {};
    uint8_t full[16];
    // Gives the longest text: 39 characters of address, two brackets, a colon and five digits, 47
    // in all.
    std::fill(full, full + 16, 0xFF);
    uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 0, 1};
    EXPECT_EQ(EndpointText(IpAddress::V4(v4), 65535), "192.0.2.255:65535");
    EXPECT_EQ(EndpointText(IpAddress::V4(zero), 0), "0.0.0.0:0");
    EXPECT_EQ(EndpointText(IpAddress::V6(zero), 0), "[::]:0");
    EXPECT_EQ(EndpointText(IpAddress::V6(mapped), 80), "[::ffff:10.0.0.1]:80");
    EXPECT_EQ(EndpointText(IpAddress::V6(full), 65535), "[ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff]:65535");
}

}  // namespace
}  // namespace service::linux_system
