// Reading netlink answers: the fixed header of a message and its attributes by type, validated
// through libmnl.
#pragma once

#include <libmnl/libmnl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace service::linux_system {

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

}  // namespace service::linux_system
