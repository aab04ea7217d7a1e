// Building netlink requests and reading their answers: the fixed header of a message and its
// attributes by type, validated through libmnl.
#pragma once

#include <arpa/inet.h>
#include <libmnl/libmnl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace service::netlink {

// A request in buffer (MNL_SOCKET_BUFFER_SIZE bytes) with its fixed header of type Header, zeroed.
template <class Header>
std::pair<nlmsghdr*, Header*> StartRequest(char* buffer, uint16_t type, uint16_t flags) {
    nlmsghdr* message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = type;
    message->nlmsg_flags = flags;
    auto* header = static_cast<Header*>(mnl_nlmsg_put_extra_header(message, sizeof(Header)));
    return {message, header};
}

// The fixed header that opens the message's payload; null when the message is too short for it.
template <class Header>
const Header* MessageHeader(const nlmsghdr& message) {
    if (mnl_nlmsg_get_payload_len(&message) < sizeof(Header)) return nullptr;
    return static_cast<const Header*>(mnl_nlmsg_get_payload(&message));
}

// Attributes by type; types at or above Count are left out, a missing one is null.
template <size_t Count>
using AttributeTable = std::array<const nlattr*, Count>;

template <size_t Count>
int StoreAttribute(const nlattr* attribute, void* data) {
    auto& table = *static_cast<AttributeTable<Count>*>(data);
    const int type = mnl_attr_get_type(attribute);
    if (type >= 0 && static_cast<size_t>(type) < Count) table[static_cast<size_t>(type)] = attribute;
    return MNL_CB_OK;
}

// The attributes after the message's fixed header of headerSize bytes.
template <size_t Count>
AttributeTable<Count> ParseAttributes(const nlmsghdr& message, size_t headerSize) {
    AttributeTable<Count> table{};
    mnl_attr_parse(&message, static_cast<unsigned>(headerSize), StoreAttribute<Count>, &table);
    return table;
}

template <size_t Count>
AttributeTable<Count> ParseNested(const nlattr* nest) {
    AttributeTable<Count> table{};
    mnl_attr_parse_nested(nest, StoreAttribute<Count>, &table);
    return table;
}

inline std::string StringAttribute(const nlattr* attribute) {
    if (!attribute || mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) < 0) return {};
    return mnl_attr_get_str(attribute);
}

inline std::optional<uint32_t> U32Attribute(const nlattr* attribute) {
    if (!attribute || mnl_attr_validate(attribute, MNL_TYPE_U32) < 0) return std::nullopt;
    return mnl_attr_get_u32(attribute);
}

inline std::optional<uint8_t> U8Attribute(const nlattr* attribute) {
    if (!attribute || mnl_attr_validate(attribute, MNL_TYPE_U8) < 0) return std::nullopt;
    return mnl_attr_get_u8(attribute);
}

// An IPv4 address attribute in host byte order.
inline std::optional<uint32_t> Ipv4Attribute(const nlattr* attribute) {
    if (!attribute || mnl_attr_get_payload_len(attribute) != 4) return std::nullopt;
    return ntohl(*static_cast<const uint32_t*>(mnl_attr_get_payload(attribute)));
}

inline void PutIpv4(nlmsghdr* message, uint16_t type, uint32_t address) {
    mnl_attr_put_u32(message, type, htonl(address));
}

}  // namespace service::netlink
