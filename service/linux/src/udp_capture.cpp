/*
 * Counts UDP payload bytes per address and port from the frames of a pcap handle. Start prepares
 * the handle and the constructor hands it to a thread, where Run waits for packets and OnPacket
 * passes each frame to CountFrame, which adds to the shared table. Take swaps that table out under
 * the same mutex. The destructor wakes the thread and joins it before closing the descriptors the
 * thread uses.
 */
#include "udp_capture.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

namespace service::linux_system {

namespace {

// Link, VLAN, IPv6 and UDP headers fit: counting needs no payload, and a short copy keeps the
// capture from slowing the link down.
constexpr int kSnapLength = 96;
constexpr int kBufferBytes = 4 * 1024 * 1024;
constexpr int kReadTimeoutMs = 100;
// A flood of datagrams to ever new ports must not grow the table without bound between two readings.
constexpr size_t kMaximumEndpoints = 65536;

uint16_t Read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

// Offset of the IP header in a frame of this link type, 0 ... ; -1 when the frame carries no IP.
long IpOffset(int linkType, const uint8_t* frame, size_t length) {
    switch (linkType) {
        case DLT_EN10MB: {
            // The type follows two 6-byte addresses; a VLAN tag moves it by 4, so the IP header
            // starts at 14 without a tag and at 18 with one.
            size_t at = 12;
            if (length < at + 2) return -1;
            uint16_t type = Read16(frame + at);
            if (type == 0x8100 || type == 0x88A8) {
                at += 4;
                if (length < at + 2) return -1;
                type = Read16(frame + at);
            }
            return type == 0x0800 || type == 0x86DD ? static_cast<long>(at + 2) : -1;
        }
        case DLT_LINUX_SLL: {
            if (length < 16) return -1;
            const uint16_t type = Read16(frame + 14);
            return type == 0x0800 || type == 0x86DD ? 16 : -1;
        }
        case DLT_RAW:
        case DLT_IPV4:
        case DLT_IPV6:
            return 0;
        default:
            return -1;
    }
}

// Has to name the same link types as IpOffset; one accepted only here would give a capture that
// counts nothing.
bool IsReadableLinkType(int linkType) {
    return linkType == DLT_EN10MB || linkType == DLT_LINUX_SLL || linkType == DLT_RAW || linkType == DLT_IPV4 ||
           linkType == DLT_IPV6;
}

void Add(UdpByteCounts& counts, const UdpEndpointKey& key, uint64_t bytes, bool asSource) {
    auto entry = counts.find(key);
    if (entry == counts.end()) {
        // A full table still counts for the endpoints it holds; new ones get in again once Take
        // has emptied it.
        if (counts.size() >= kMaximumEndpoints) return;
        entry = counts.emplace(key, UdpByteCount{}).first;
    }
    (asSource ? entry->second.sent : entry->second.received) += bytes;
}

}  // namespace

std::unique_ptr<UdpCapture> UdpCapture::Start(const std::string& adapterName) {
    char error[PCAP_ERRBUF_SIZE] = "";
    pcap_t* capture = pcap_create(adapterName.c_str(), error);
    if (!capture) return nullptr;
    pcap_set_snaplen(capture, kSnapLength);
    pcap_set_promisc(capture, 0);
    pcap_set_timeout(capture, kReadTimeoutMs);
    pcap_set_buffer_size(capture, kBufferBytes);
    bpf_program filter{};
    // pcap_activate returns a positive number for a mere warning, so only a negative one counts as
    // failure.
    const bool ready = pcap_activate(capture) >= 0 && IsReadableLinkType(pcap_datalink(capture)) &&
                       pcap_compile(capture, &filter, "udp", 1, PCAP_NETMASK_UNKNOWN) == 0;
    if (ready) {
        const bool filtered = pcap_setfilter(capture, &filter) == 0;
        pcap_freecode(&filter);
        // Non-blocking, so that pcap_dispatch returns to the poll in Run, where the wake-up is
        // seen.
        if (filtered && pcap_setnonblock(capture, 1, error) == 0) {
            const int wakeFd = eventfd(0, EFD_CLOEXEC);
            if (wakeFd >= 0) return std::unique_ptr<UdpCapture>(new UdpCapture(capture, wakeFd));
        }
    }
    pcap_close(capture);
    return nullptr;
}

// m_thread is declared last, so the mutex, the table and the descriptors exist before Run starts.
UdpCapture::UdpCapture(pcap_t* capture, int wakeFd)
    : m_capture(capture), m_linkType(pcap_datalink(capture)), m_wakeFd(wakeFd), m_thread([this] { Run(); }) {}

UdpCapture::~UdpCapture() {
    const uint64_t one = 1;
    const ssize_t written = write(m_wakeFd, &one, sizeof one);  // a blocking eventfd takes one increment
    (void)written;
    m_thread.join();
    close(m_wakeFd);
    pcap_close(m_capture);
}

UdpByteCounts UdpCapture::Take() {
    std::lock_guard lock(m_mutex);
    UdpByteCounts counts;
    counts.swap(m_counts);
    return counts;
}

void UdpCapture::Run() {
    pollfd waits[2] = {{pcap_get_selectable_fd(m_capture), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, kReadTimeoutMs) < 0 && errno != EINTR) return;
        if (waits[1].revents) return;
        // Runs after a poll timeout too; it handles what is buffered and returns 0 when there is
        // nothing.
        if (pcap_dispatch(m_capture, -1, OnPacket, reinterpret_cast<u_char*>(this)) < 0) return;
    }
}

void UdpCapture::OnPacket(u_char* self, const pcap_pkthdr* header, const u_char* bytes) {
    auto* capture = reinterpret_cast<UdpCapture*>(self);
    std::lock_guard lock(capture->m_mutex);
    // caplen, not the length on the wire: only that many bytes were copied.
    CountFrame(capture->m_linkType, bytes, header->caplen, capture->m_counts);
}

void UdpCapture::CountFrame(int linkType, const uint8_t* frame, size_t length, UdpByteCounts& counts) {
    const long offset = IpOffset(linkType, frame, length);
    // Also stops an empty raw frame, whose offset is 0, before its first byte is read.
    if (offset < 0 || static_cast<size_t>(offset) >= length) return;
    const uint8_t* ip = frame + offset;
    const size_t ipLength = length - static_cast<size_t>(offset);
    IpAddress source;
    IpAddress destination;
    const uint8_t* udp = nullptr;
    if ((ip[0] >> 4) == 4 && ipLength >= 20) {
        // The low four bits count 32-bit words: 5 means 20 bytes, and IP options push the UDP
        // header further back.
        const size_t headerLength = static_cast<size_t>(ip[0] & 0x0F) * 4;
        const bool laterFragment = (Read16(ip + 6) & 0x1FFF) != 0;  // no UDP header in it
        if (ip[9] != IPPROTO_UDP || laterFragment || headerLength < 20 || ipLength < headerLength + 8) return;
        source = IpAddress::V4(ip + 12);
        destination = IpAddress::V4(ip + 16);
        udp = ip + headerLength;
    } else if ((ip[0] >> 4) == 6 && ipLength >= 48) {
        if (ip[6] != IPPROTO_UDP) return;  // extension headers are not followed
        source = IpAddress::V6(ip + 8);
        destination = IpAddress::V6(ip + 24);
        udp = ip + 40;
    } else {
        return;
    }
    // The UDP length covers the whole datagram, also when only its first fragment was seen.
    const uint16_t udpLength = Read16(udp + 4);
    // A smaller value would wrap in the subtraction below; a length of 108 gives 100 payload
    // bytes.
    if (udpLength < 8) return;
    const uint64_t payload = udpLength - 8u;
    // Both ends are counted, as either may be an address of the adapter; UdpRates later looks up
    // only the keys of the machine's own sockets.
    Add(counts, {source, Read16(udp)}, payload, true);
    Add(counts, {destination, Read16(udp + 2)}, payload, false);
}

}  // namespace service::linux_system
