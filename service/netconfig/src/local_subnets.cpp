/*
 * Collects the IPv4 and IPv6 networks this machine has addresses in. LocalSubnets dumps the
 * addresses over a socket opened for the call, SubnetOf turns each usable answer into a network
 * with its host bits cleared, and loopback networks and duplicates are dropped.
 */
#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <utility>

#include "service/netlink_message.h"
#include "service/netlink_socket.h"
#include "service/subnet.h"

namespace service {

namespace {

bool IsLoopback(const Subnet& subnet) {
    static const Subnet v4Loopback = *ParseSubnet("127.0.0.0/8");
    static const Subnet v6Loopback = *ParseSubnet("::1");
    return v4Loopback.Contains(subnet) || v6Loopback.Contains(subnet);
}

std::optional<Subnet> SubnetOf(const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWADDR || mnl_nlmsg_get_payload_len(&message) < sizeof(ifaddrmsg)) return std::nullopt;
    const auto& info = *static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(&message));
    const size_t size = info.ifa_family == AF_INET ? 4 : info.ifa_family == AF_INET6 ? 16 : 0;
    const auto attributes = netlink::ParseAttributes<IFA_MAX + 1>(message, sizeof(ifaddrmsg));
    // IFA_ADDRESS is the peer's on point-to-point links.
    const nlattr* own = attributes[IFA_LOCAL] ? attributes[IFA_LOCAL] : attributes[IFA_ADDRESS];
    // Size 0 marks a family other than IPv4 and IPv6. The length must match exactly because
    // NetworkOf copies 4 or 16 bytes from the attribute.
    if (!size || !own || mnl_attr_get_payload_len(own) != size || info.ifa_prefixlen > size * 8) return std::nullopt;
    return NetworkOf(info.ifa_family, mnl_attr_get_payload(own), info.ifa_prefixlen);
}

}  // namespace

std::vector<Subnet> LocalSubnets() {
    netlink::NetlinkSocket socket(NETLINK_ROUTE);
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    auto [request, header] = netlink::StartRequest<ifaddrmsg>(buffer, RTM_GETADDR, 0);
    header->ifa_family = AF_UNSPEC;
    std::vector<Subnet> subnets;
    socket.Dump(*request, [&](const nlmsghdr& message) {
        const auto subnet = SubnetOf(message);
        if (subnet && !IsLoopback(*subnet) && std::ranges::find(subnets, *subnet) == subnets.end())
            subnets.push_back(*subnet);
    });
    return subnets;
}

}  // namespace service
