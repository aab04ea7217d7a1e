/*
 * Fills a map of adapters keyed by interface index from three rtnetlink dumps over one socket,
 * then turns it into the ordered list that callers get. Links have to come first, because an
 * address is kept only when its link is already in the map. Default routes are collected on the
 * side and matched to adapters after the last dump, once all their metrics can be compared. If a
 * dump fails, the result is an empty list rather than a half-filled one. The text helpers at the
 * end work on values already read and ask the kernel nothing.
 */
#include "adapter_table.h"

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include "service/netlink_message.h"
#include "service/netlink_socket.h"

namespace service::linux_system {

namespace {

using namespace service::netlink;

// The request is built in the caller's buffer, so that buffer may be reused only once the dump of
// the request is done; the && chain in ReadAdapters keeps to this.
template <class Header>
nlmsghdr& DumpRequest(char* buffer, uint16_t type, uint8_t family) {
    auto [request, header] = StartRequest<Header>(buffer, type, NLM_F_REQUEST | NLM_F_DUMP);
    reinterpret_cast<uint8_t*>(header)[0] = family;  // every rtnetlink header starts with its family
    return *request;
}

void AddLink(const nlmsghdr& message, std::map<int, Adapter>& adapters) {
    const auto* info = MessageHeader<ifinfomsg>(message);
    if (message.nlmsg_type != RTM_NEWLINK || !info) return;
    const auto attributes = ParseAttributes<IFLA_MAX + 1>(message, sizeof(ifinfomsg));
    Adapter adapter;
    adapter.index = info->ifi_index;
    adapter.flags = info->ifi_flags;
    adapter.name = StringAttribute(attributes[IFLA_IFNAME]);
    adapter.alias = StringAttribute(attributes[IFLA_IFALIAS]);
    adapter.operState = U8Attribute(attributes[IFLA_OPERSTATE]).value_or(IF_OPER_UNKNOWN);
    if (const nlattr* address = attributes[IFLA_ADDRESS]) {
        const auto* bytes = static_cast<const uint8_t*>(mnl_attr_get_payload(address));
        adapter.hardwareAddress.assign(bytes, bytes + mnl_attr_get_payload_len(address));
    }
    if (const nlattr* linkInfo = attributes[IFLA_LINKINFO])
        adapter.kind = StringAttribute(ParseNested<IFLA_INFO_MAX + 1>(linkInfo)[IFLA_INFO_KIND]);
    // Replaces whatever stood under the index, addresses included, which is one more reason to
    // read links before addresses.
    adapters[adapter.index] = std::move(adapter);
}

// The payload must have exactly the size of its family, since V4 and V6 get a bare pointer and no
// length. Four bytes under AF_INET6, for instance, give no address.
std::optional<IpAddress> AddressAttribute(const nlattr* attribute, int family) {
    if (!attribute) return std::nullopt;
    const size_t size = mnl_attr_get_payload_len(attribute);
    if (family == AF_INET && size == 4) return IpAddress::V4(mnl_attr_get_payload(attribute));
    if (family == AF_INET6 && size == 16) return IpAddress::V6(mnl_attr_get_payload(attribute));
    return std::nullopt;
}

void AddAddress(const nlmsghdr& message, std::map<int, Adapter>& adapters) {
    const auto* info = MessageHeader<ifaddrmsg>(message);
    if (message.nlmsg_type != RTM_NEWADDR || !info) return;
    auto adapter = adapters.find(static_cast<int>(info->ifa_index));
    // An interface that appeared after the link dump has addresses here but no entry; they are
    // dropped rather than given a nameless adapter.
    if (adapter == adapters.end()) return;
    const auto attributes = ParseAttributes<IFA_MAX + 1>(message, sizeof(ifaddrmsg));
    // IFA_LOCAL is the adapter's own address; IFA_ADDRESS is the peer's on point-to-point links.
    auto address = AddressAttribute(attributes[IFA_LOCAL], info->ifa_family);
    // IPv6 addresses usually come without IFA_LOCAL, and IFA_ADDRESS is then the adapter's own.
    if (!address) address = AddressAttribute(attributes[IFA_ADDRESS], info->ifa_family);
    if (!address) return;
    AdapterAddress entry;
    entry.address = *address;
    entry.prefixLength = info->ifa_prefixlen;
    // The header's flags field has only 8 bits; the attribute carries all 32 and is preferred when
    // the kernel sends it.
    const uint32_t flags = U32Attribute(attributes[IFA_FLAGS]).value_or(info->ifa_flags);
    entry.permanent = (flags & IFA_F_PERMANENT) != 0;
    if (const nlattr* cache = attributes[IFA_CACHEINFO];
        cache && mnl_attr_get_payload_len(cache) >= sizeof(ifa_cacheinfo)) {
        entry.createdCentis = static_cast<const ifa_cacheinfo*>(mnl_attr_get_payload(cache))->cstamp;
    }
    (address->IsV4() ? adapter->second.ipv4 : adapter->second.ipv6).push_back(entry);
}

// One way out for default traffic. A multipath route yields several of these with the same metric;
// gateway stays empty when the route names only a device.
struct DefaultRoute {
    int index;
    std::optional<IpAddress> gateway;
    uint32_t metric;
};

void AddNextHops(const nlattr* multipath, uint32_t metric, std::vector<DefaultRoute>& routes) {
    const auto* payload = static_cast<const uint8_t*>(mnl_attr_get_payload(multipath));
    size_t left = mnl_attr_get_payload_len(multipath);
    while (left >= sizeof(rtnexthop)) {
        const auto* hop = reinterpret_cast<const rtnexthop*>(payload);
        // A length of 0 would keep the walk on the same hop for good, and one beyond left would
        // read past the attribute.
        if (hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > left) return;
        AttributeTable<RTA_MAX + 1> attributes{};
        // The hop's own attributes follow its 8-byte header: a hop of 16 bytes leaves 8, just
        // enough for one IPv4 gateway (4 bytes of attribute header, 4 of address).
        mnl_attr_parse_payload(RTNH_DATA(hop), hop->rtnh_len - RTNH_ALIGN(sizeof(rtnexthop)),
                               StoreAttribute<RTA_MAX + 1>, &attributes);
        routes.push_back({hop->rtnh_ifindex, AddressAttribute(attributes[RTA_GATEWAY], AF_INET), metric});
        const size_t step = RTNH_ALIGN(hop->rtnh_len);
        // The last hop may end unpadded, so the aligned step can exceed what is left (length 17
        // steps 20); subtracting it would wrap the unsigned count.
        if (step >= left) return;
        payload += step;
        left -= step;
    }
}

void AddDefaultRoute(const nlmsghdr& message, std::vector<DefaultRoute>& routes) {
    const auto* info = MessageHeader<rtmsg>(message);
    if (message.nlmsg_type != RTM_NEWROUTE || !info) return;
    // A destination length of 0 is what makes a route a default one; the unicast test leaves out
    // blackhole and unreachable routes, which lead through no adapter.
    if (info->rtm_family != AF_INET || info->rtm_dst_len != 0 || info->rtm_type != RTN_UNICAST) return;
    const auto attributes = ParseAttributes<RTA_MAX + 1>(message, sizeof(rtmsg));
    // rtm_table is a single byte and cannot hold table numbers above 255, so the 32-bit attribute
    // decides when present.
    if (U32Attribute(attributes[RTA_TABLE]).value_or(info->rtm_table) != RT_TABLE_MAIN) return;
    // The kernel leaves the attribute out for metric 0, the most preferred value.
    const uint32_t metric = U32Attribute(attributes[RTA_PRIORITY]).value_or(0);
    // A multipath route names its interfaces inside the next hops, not in RTA_OIF.
    if (attributes[RTA_MULTIPATH]) {
        AddNextHops(attributes[RTA_MULTIPATH], metric, routes);
        return;
    }
    if (const auto outputIndex = U32Attribute(attributes[RTA_OIF])) {
        const auto gateway = AddressAttribute(attributes[RTA_GATEWAY], AF_INET);
        routes.push_back({static_cast<int>(*outputIndex), gateway, metric});
    }
}

// Sorting by metric lets the first route met for an adapter win: with metrics 600 and 100 through
// the same interface, the one of 100 is kept. The sort is stable, so equal metrics stay in the
// order in which the kernel listed them.
void AssignGateways(std::vector<DefaultRoute> routes, std::map<int, Adapter>& adapters) {
    std::stable_sort(routes.begin(), routes.end(),
                     [](const DefaultRoute& a, const DefaultRoute& b) { return a.metric < b.metric; });
    for (const DefaultRoute& route : routes) {
        auto adapter = adapters.find(route.index);
        // The metric, not the gateway, marks an adapter as served; otherwise a best route without
        // a gateway would pick up the gateway of a worse one.
        if (adapter == adapters.end() || adapter->second.defaultRouteMetric) continue;
        adapter->second.defaultRouteMetric = route.metric;
        adapter->second.defaultGateway = route.gateway;
    }
}

}  // namespace

bool Adapter::IsLoopback() const { return (flags & IFF_LOOPBACK) != 0; }

bool Adapter::HasAddress(const IpAddress& address) const {
    const IpAddress wanted = address.Unmapped();
    const auto& list = wanted.IsV4() ? ipv4 : ipv6;
    return std::any_of(list.begin(), list.end(), [&](const AdapterAddress& a) { return a.address == wanted; });
}

// Matches fe80::/10, where only the top two bits of the second byte count: fe80 up to febf pass,
// fec0 does not. The pointer leads into the ipv6 list and lasts only as long as that list is
// unchanged.
const AdapterAddress* Adapter::Ipv6LinkLocal() const {
    for (const AdapterAddress& a : ipv6)
        if (a.address.bytes[0] == 0xfe && (a.address.bytes[1] & 0xc0) == 0x80) return &a;
    return nullptr;
}

std::vector<Adapter> ReadAdapters() {
    auto socket = NetlinkSocket::TryOpen(NETLINK_ROUTE);
    if (!socket) return {};
    std::map<int, Adapter> adapters;
    std::vector<DefaultRoute> routes;
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    const bool read =
        socket->TryDump(DumpRequest<ifinfomsg>(buffer, RTM_GETLINK, AF_UNSPEC),
                        [&](const nlmsghdr& m) { AddLink(m, adapters); }) &&
        socket->TryDump(DumpRequest<ifaddrmsg>(buffer, RTM_GETADDR, AF_UNSPEC),
                        [&](const nlmsghdr& m) { AddAddress(m, adapters); }) &&
        socket->TryDump(DumpRequest<rtmsg>(buffer, RTM_GETROUTE, AF_INET),
                        [&](const nlmsghdr& m) { AddDefaultRoute(m, routes); });
    if (!read) return {};
    AssignGateways(std::move(routes), adapters);

    std::vector<Adapter> result;
    // The map iterates by ascending index, and the stable partition below keeps that order within
    // both groups: indexes 2, 3, 4 with a default route on 3 come out as 3, 2, 4.
    for (auto& [index, adapter] : adapters)
        if (!adapter.IsLoopback()) result.push_back(std::move(adapter));
    std::stable_partition(result.begin(), result.end(),
                          [](const Adapter& a) { return a.defaultRouteMetric.has_value(); });
    return result;
}

// Points into the caller's vector, so the vector must outlive the result. On equal metrics the
// earlier adapter stays.
const Adapter* DefaultRouteAdapter(const std::vector<Adapter>& adapters) {
    const Adapter* best = nullptr;
    for (const Adapter& adapter : adapters)
        if (adapter.defaultRouteMetric && (!best || *adapter.defaultRouteMetric < *best->defaultRouteMetric))
            best = &adapter;
    return best;
}

bool IsOnePathComponent(const std::string& name) {
    // The explicit length 2 keeps the NUL in the search set; as a plain C string it would end
    // after the slash.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

std::string OperStateWord(int operState) {
    switch (operState) {
        case IF_OPER_UP: return "Up";
        case IF_OPER_DOWN: return "Down";
        case IF_OPER_LOWERLAYERDOWN: return "LowerLayerDown";
        case IF_OPER_DORMANT: return "Dormant";
        case IF_OPER_NOTPRESENT: return "NotPresent";
        case IF_OPER_TESTING: return "Testing";
        default: return "Unknown";
    }
}

std::string HardwareAddressText(const std::vector<uint8_t>& bytes) {
    // An address of zeros (loopback) is none: the field stays blank.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return {};
    std::string text;
    for (uint8_t byte : bytes) {
        // Room for a colon, two digits and the terminating NUL.
        char part[4];
        std::snprintf(part, sizeof part, text.empty() ? "%02x" : ":%02x", byte);
        text += part;
    }
    return text;
}

}  // namespace service::linux_system
