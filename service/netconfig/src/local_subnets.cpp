#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <utility>

#include "route_netlink.h"
#include "service/subnet.h"

namespace service {

namespace {

bool IsLoopback(const Subnet& subnet) {
    static const Subnet v4Loopback = *ParseSubnet("127.0.0.0/8");
    static const Subnet v6Loopback = *ParseSubnet("::1");
    return v4Loopback.Contains(subnet) || v6Loopback.Contains(subnet);
}

int StoreAddress(const nlattr* attribute, void* data) {
    auto& found = *static_cast<std::pair<const nlattr*, const nlattr*>*>(data);
    if (mnl_attr_get_type(attribute) == IFA_LOCAL) found.first = attribute;
    if (mnl_attr_get_type(attribute) == IFA_ADDRESS) found.second = attribute;
    return MNL_CB_OK;
}

std::optional<Subnet> SubnetOf(const nlmsghdr& message) {
    if (message.nlmsg_type != RTM_NEWADDR || mnl_nlmsg_get_payload_len(&message) < sizeof(ifaddrmsg)) return std::nullopt;
    const auto& info = *static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(&message));
    const size_t size = info.ifa_family == AF_INET ? 4 : info.ifa_family == AF_INET6 ? 16 : 0;
    std::pair<const nlattr*, const nlattr*> found;  // IFA_LOCAL, IFA_ADDRESS
    mnl_attr_parse(&message, sizeof(ifaddrmsg), StoreAddress, &found);
    const nlattr* own = found.first ? found.first : found.second;  // IFA_ADDRESS is the peer's on point-to-point links
    if (!size || !own || mnl_attr_get_payload_len(own) != size || info.ifa_prefixlen > size * 8) return std::nullopt;
    return NetworkOf(info.ifa_family, mnl_attr_get_payload(own), info.ifa_prefixlen);
}

}  // namespace

std::vector<Subnet> LocalSubnets() {
    netconfig::RouteNetlink netlink;
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr* request = mnl_nlmsg_put_header(buffer);
    request->nlmsg_type = RTM_GETADDR;
    static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifaddrmsg)))->ifa_family = AF_UNSPEC;
    std::vector<Subnet> subnets;
    netlink.Dump(*request, [&](const nlmsghdr& message) {
        const auto subnet = SubnetOf(message);
        if (subnet && !IsLoopback(*subnet) && std::ranges::find(subnets, *subnet) == subnets.end())
            subnets.push_back(*subnet);
    });
    return subnets;
}

}  // namespace service
