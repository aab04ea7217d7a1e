// The fixed addresses the page refuses to send because the adapter would be cut off by them.
#pragma once

#include <cstdint>

#include "afx/afx.h"

namespace ipconfig {

enum class AddressFault {
    None,
    // 0.0.0.0, or ones that do not all stand before the zeros: no subnet at all.
    UnusableMask,
    // The subnet's own address (host part all zeros) or its broadcast (all ones), which no
    // adapter can hold; a /31 or /32 subnet has no such addresses.
    SubnetAddress,
    // The adapter would send everything off its subnet to itself. A blank gateway is none.
    GatewayIsAddress,
};

// The four fields as one number, the leftmost field highest; a blank field counts as 0.
uint32_t AddressValue(const CIPAddressCtrl& address);
AddressFault FixedAddressFault(uint32_t ip, uint32_t mask, uint32_t gateway);

}  // namespace ipconfig
