#include "kernel_network.h"

#include <arpa/inet.h>
#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <cerrno>

#include "service/netlink_message.h"

namespace service::netconfig {

namespace {

using namespace service::netlink;

constexpr uint32_t kForever = 0xFFFFFFFF;  // the kernel's INFINITY_LIFE_TIME

// The all-ones value becomes nullopt and other values pass through: 3600 stays 3600. AddAddress
// maps nullopt back to kForever.
std::optional<uint32_t> Lifetime(uint32_t seconds) {
    return seconds == kForever ? std::nullopt : std::optional<uint32_t>(seconds);
}

void ReadAddress(const nlmsghdr& message, std::vector<Ipv4Entry>& entries) {
    // The payload must hold the whole fixed header before it is cast; short messages and other
    // types are skipped, not treated as errors.
    if (message.nlmsg_type != RTM_NEWADDR || mnl_nlmsg_get_payload_len(&message) < sizeof(ifaddrmsg)) return;
    const auto& info = *static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(&message));
    if (info.ifa_family != AF_INET) return;
    const auto attributes = ParseAttributes<IFA_MAX + 1>(message, sizeof(ifaddrmsg));
    auto local = Ipv4Attribute(attributes[IFA_LOCAL]);
    // On a point-to-point link IFA_ADDRESS is the peer's, so the interface's own IFA_LOCAL is
    // preferred and IFA_ADDRESS serves only where that is absent.
    if (!local) local = Ipv4Attribute(attributes[IFA_ADDRESS]);
    if (!local) return;
    Ipv4Entry entry;
    entry.index = static_cast<int>(info.ifa_index);
    entry.address = *local;
    entry.prefix = info.ifa_prefixlen;
    entry.broadcast = Ipv4Attribute(attributes[IFA_BROADCAST]).value_or(0);
    // Without this attribute both lifetimes stay nullopt, which makes the entry permanent.
    if (const nlattr* cache = attributes[IFA_CACHEINFO]; cache && mnl_attr_get_payload_len(cache) >= sizeof(ifa_cacheinfo)) {
        const auto& times = *static_cast<const ifa_cacheinfo*>(mnl_attr_get_payload(cache));
        entry.validSeconds = Lifetime(times.ifa_valid);
        entry.preferredSeconds = Lifetime(times.ifa_prefered);
    }
    entries.push_back(entry);
}

void ReadDefaultRoute(const nlmsghdr& message, std::vector<DefaultRouteEntry>& routes) {
    if (message.nlmsg_type != RTM_NEWROUTE || mnl_nlmsg_get_payload_len(&message) < sizeof(rtmsg)) return;
    const auto& info = *static_cast<const rtmsg*>(mnl_nlmsg_get_payload(&message));
    // A destination length of 0 is what makes a route a default one; the unicast test leaves out
    // blackhole, unreachable and similar routes.
    if (info.rtm_family != AF_INET || info.rtm_dst_len != 0 || info.rtm_type != RTN_UNICAST) return;
    const auto attributes = ParseAttributes<RTA_MAX + 1>(message, sizeof(rtmsg));
    // rtm_table is only eight bits wide, so larger table numbers travel in RTA_TABLE, which
    // therefore wins when present.
    if (U32Attribute(attributes[RTA_TABLE]).value_or(info.rtm_table) != RT_TABLE_MAIN) return;
    const auto outputIndex = U32Attribute(attributes[RTA_OIF]);
    if (!outputIndex) return;  // multipath routes are not this backend's
    routes.push_back({static_cast<int>(*outputIndex), Ipv4Attribute(attributes[RTA_GATEWAY]).value_or(0),
                      U32Attribute(attributes[RTA_PRIORITY]).value_or(0), info.rtm_protocol});
}

// A route of the adapter's own (AdapterRoute): not a default route of the main table, which the
// addressing commands replace, and not one the kernel made for an address, which comes back with it.
bool IsOwnRoute(const nlmsghdr& message, int index) {
    if (message.nlmsg_type != RTM_NEWROUTE || mnl_nlmsg_get_payload_len(&message) < sizeof(rtmsg)) return false;
    const auto& info = *static_cast<const rtmsg*>(mnl_nlmsg_get_payload(&message));
    if (info.rtm_family != AF_INET || info.rtm_protocol == RTPROT_KERNEL || (info.rtm_flags & RTM_F_CLONED))
        return false;
    const auto attributes = ParseAttributes<RTA_MAX + 1>(message, sizeof(rtmsg));
    const uint32_t table = U32Attribute(attributes[RTA_TABLE]).value_or(info.rtm_table);
    if (table == RT_TABLE_LOCAL || (table == RT_TABLE_MAIN && info.rtm_dst_len == 0 && info.rtm_type == RTN_UNICAST))
        return false;
    return U32Attribute(attributes[RTA_OIF]) == static_cast<uint32_t>(index);
}

void PutAddress(nlmsghdr* message, ifaddrmsg* header, const Ipv4Entry& entry) {
    header->ifa_family = AF_INET;
    header->ifa_prefixlen = static_cast<uint8_t>(entry.prefix);
    header->ifa_index = static_cast<uint32_t>(entry.index);
    header->ifa_scope = RT_SCOPE_UNIVERSE;
    PutIpv4(message, IFA_LOCAL, entry.address);
    // Local and peer address are the same on an ordinary link, so both attributes carry the
    // entry's address.
    PutIpv4(message, IFA_ADDRESS, entry.address);
}

void PutRoute(nlmsghdr* message, rtmsg* header, const DefaultRouteEntry& route) {
    header->rtm_family = AF_INET;
    header->rtm_table = RT_TABLE_MAIN;
    header->rtm_type = RTN_UNICAST;
    header->rtm_protocol = route.protocol ? route.protocol : RTPROT_STATIC;
    // A gateway of 0 means that destinations are reached directly on the link, hence link scope
    // here and no RTA_GATEWAY below.
    header->rtm_scope = route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
    mnl_attr_put_u32(message, RTA_OIF, static_cast<uint32_t>(route.index));
    if (route.gateway) PutIpv4(message, RTA_GATEWAY, route.gateway);
    mnl_attr_put_u32(message, RTA_PRIORITY, route.metric);
}

}  // namespace

uint32_t BroadcastOf(uint32_t address, int prefix) {
    if (prefix >= 31) return 0;
    const uint32_t hostBits = prefix <= 0 ? 0xFFFFFFFFu : 0xFFFFFFFFu >> prefix;
    return address | hostBits;
}

std::optional<int> KernelNetwork::LinkIndex(const std::string& name) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<ifinfomsg>(buffer, RTM_GETLINK, 0);
    header->ifi_family = AF_UNSPEC;
    std::optional<int> found;
    m_netlink.Dump(*request, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWLINK || mnl_nlmsg_get_payload_len(&message) < sizeof(ifinfomsg)) return;
        const auto attributes = ParseAttributes<IFLA_MAX + 1>(message, sizeof(ifinfomsg));
        const nlattr* linkName = attributes[IFLA_IFNAME];
        // The handler cannot stop the dump, so once a link is found the remaining answers are
        // ignored. The name is checked to end in NUL before it is read as a C string.
        if (found || !linkName || mnl_attr_validate(linkName, MNL_TYPE_NUL_STRING) < 0) return;
        if (name == mnl_attr_get_str(linkName))
            found = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(&message))->ifi_index;
    });
    return found;
}

std::vector<Ipv4Entry> KernelNetwork::Ipv4Addresses() {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<ifaddrmsg>(buffer, RTM_GETADDR, 0);
    header->ifa_family = AF_INET;
    std::vector<Ipv4Entry> entries;
    m_netlink.Dump(*request, [&](const nlmsghdr& message) { ReadAddress(message, entries); });
    return entries;
}

std::vector<DefaultRouteEntry> KernelNetwork::Ipv4DefaultRoutes() {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<rtmsg>(buffer, RTM_GETROUTE, 0);
    header->rtm_family = AF_INET;
    std::vector<DefaultRouteEntry> routes;
    m_netlink.Dump(*request, [&](const nlmsghdr& message) { ReadDefaultRoute(message, routes); });
    return routes;
}

std::vector<AdapterRoute> KernelNetwork::Ipv4OwnRoutes(int index) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<rtmsg>(buffer, RTM_GETROUTE, 0);
    header->rtm_family = AF_INET;
    std::vector<AdapterRoute> routes;
    m_netlink.Dump(*request, [&](const nlmsghdr& message) {
        if (!IsOwnRoute(message, index)) return;
        const auto* bytes = reinterpret_cast<const char*>(&message);
        routes.push_back({std::vector<char>(bytes, bytes + message.nlmsg_len)});
    });
    return routes;
}

bool KernelNetwork::AddRoute(const AdapterRoute& route) {
    std::vector<char> request = route.message;
    auto& message = *reinterpret_cast<nlmsghdr*>(request.data());
    message.nlmsg_type = RTM_NEWROUTE;
    message.nlmsg_flags = NLM_F_CREATE | NLM_F_EXCL;
    try {
        m_netlink.Change(message);
        return true;
    } catch (const NetlinkError& error) {
        if (error.Code() == EEXIST) return false;
        throw;
    }
}

void KernelNetwork::AddAddress(const Ipv4Entry& entry, bool replace) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    // NLM_F_EXCL makes the kernel refuse an address the link already holds; NLM_F_REPLACE updates
    // it instead.
    auto [request, header] =
        StartRequest<ifaddrmsg>(buffer, RTM_NEWADDR, NLM_F_CREATE | (replace ? NLM_F_REPLACE : NLM_F_EXCL));
    PutAddress(request, header, entry);
    if (entry.broadcast) PutIpv4(request, IFA_BROADCAST, entry.broadcast);
    ifa_cacheinfo lifetimes{};
    lifetimes.ifa_valid = entry.validSeconds.value_or(kForever);
    // A missing preferred lifetime follows the valid one, because the kernel rejects a preferred
    // lifetime longer than the valid one: valid 600 with no preferred sends 600 for both.
    lifetimes.ifa_prefered = entry.preferredSeconds.value_or(lifetimes.ifa_valid);
    mnl_attr_put(request, IFA_CACHEINFO, sizeof lifetimes, &lifetimes);
    m_netlink.Change(*request);
}

void KernelNetwork::DeleteAddress(const Ipv4Entry& entry) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<ifaddrmsg>(buffer, RTM_DELADDR, 0);
    PutAddress(request, header, entry);
    m_netlink.Change(*request);
}

void KernelNetwork::AddDefaultRoute(const DefaultRouteEntry& route) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    // Appended, so that a default route of another adapter with the same metric stays.
    auto [request, header] = StartRequest<rtmsg>(buffer, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_APPEND);
    PutRoute(request, header, route);
    m_netlink.Change(*request);
}

void KernelNetwork::DeleteDefaultRoute(const DefaultRouteEntry& route) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<rtmsg>(buffer, RTM_DELROUTE, 0);
    PutRoute(request, header, route);
    // These two lines undo what PutRoute set, so they must come after it; gateway and interface
    // still narrow the match.
    header->rtm_scope = RT_SCOPE_NOWHERE;  // any scope and protocol, as `ip route del` asks
    header->rtm_protocol = 0;
    m_netlink.Change(*request);
}

void KernelNetwork::SetLinkUp(int index) {
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = StartRequest<ifinfomsg>(buffer, RTM_NEWLINK, 0);
    header->ifi_family = AF_UNSPEC;
    header->ifi_index = index;
    header->ifi_flags = IFF_UP;
    // ifi_change is the mask of flags to alter, so the link's other flags keep their values.
    header->ifi_change = IFF_UP;
    m_netlink.Change(*request);
}

}  // namespace service::netconfig
