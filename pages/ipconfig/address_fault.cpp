#include "pages/ipconfig/address_fault.h"

namespace ipconfig {
namespace {

// The host part of a contiguous mask is a run of low ones, so adding one to it leaves no bit of it.
bool IsContiguous(uint32_t mask) {
    const uint32_t host = ~mask;
    return (host & (host + 1)) == 0;
}

}  // namespace

uint32_t AddressValue(const CIPAddressCtrl& address) {
    BYTE f0 = 0, f1 = 0, f2 = 0, f3 = 0;
    address.GetAddress(f0, f1, f2, f3);
    return static_cast<uint32_t>(f0) << 24 | static_cast<uint32_t>(f1) << 16 | static_cast<uint32_t>(f2) << 8 | f3;
}

AddressFault FixedAddressFault(uint32_t ip, uint32_t mask, uint32_t gateway) {
    if (mask == 0 || !IsContiguous(mask)) return AddressFault::UnusableMask;
    const uint32_t host = ~mask;
    // Masks of /31 and /32 leave at most one bit for hosts, and every address is a host's.
    const bool hasSubnetAddresses = host > 1;
    if (hasSubnetAddresses && ((ip & host) == 0 || (ip & host) == host)) return AddressFault::SubnetAddress;
    if (gateway != 0 && gateway == ip) return AddressFault::GatewayIsAddress;
    return AddressFault::None;
}

}  // namespace ipconfig
