// Addressing changes of the machine's adapters: DHCP through a dhclient of this backend's own,
// fixed configurations stored (REGSETIP) and then applied (SETNETWORKPARM), name servers per
// adapter. Every change goes through rtnetlink or a program called with an argument vector; a
// change that fails on the way is undone where the kernel allows, and answers the kernel's or the
// program's text as a CommandError. What undoes a change is on disk before its first step, so that
// a backend killed halfway puts the adapter back when it opens again. Several sessions may change
// the machine at once: a change holds its adapter's lock throughout and reads and writes the state
// file under that file's lock, so that no session loses or undoes what another one did. See
// docs/linux-changes.md.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/file_lock.h"
#include "service/addressing_params.h"

namespace service::netconfig {

struct AddressingOptions {
    std::filesystem::path stateDirectory = "/var/lib/netpages";
    std::filesystem::path leaseDirectory = "/var/lib/dhcp";  // where the adapter list reads dhclient leases
    std::filesystem::path resolverFile = "/etc/resolv.conf";
    std::filesystem::path proc = "/proc";  // where the adapters' running DHCP clients are found
    std::filesystem::path dhcpClient = "/sbin/dhclient";
    // The program dhclient runs on lease events; empty: netpages-dhcp-hook beside the library or
    // program that holds this code.
    std::filesystem::path dhcpHook;
    // How long a change waits for another session's change of the same adapter, or of the state
    // file, before it is refused.
    std::chrono::milliseconds lockWait = files::kLockWait;
};

using service::AdapterSettings;

class Addressing {
public:
    explicit Addressing(AddressingOptions options = {});
    ~Addressing();
    Addressing(const Addressing&) = delete;
    Addressing& operator=(const Addressing&) = delete;

    // When the backend opens: every change that a backend since ended left unfinished is undone
    // (a change of an adapter does this first for that adapter too); one whose process still runs
    // is left to it. Says what was done, "" when nothing was left; throws CommandError when an
    // adapter cannot be put back.
    std::string Open();

    // SETDHCPENABLE: the adapter gets its address from a DHCP client (this backend's dhclient
    // unless one serves it already); its fixed IPv4 addresses and default routes go, its other
    // routes stay where the kernel keeps them, IPv6 is not touched. A non-empty DNS list becomes
    // the adapter's name servers, an empty one leaves them to the lease.
    void EnableDhcp(const std::string& adapter, const std::vector<uint32_t>& dns);
    void EnableDhcp(const DhcpRequest& request) { EnableDhcp(request.adapter, request.dns); }
    // REGSETIP: checks and stores the fixed configuration (ReadFixedSettings); the adapter is not
    // touched.
    void StoreFixed(const AdapterSettings& settings);
    // SETNETWORKPARM: applies the stored configuration. previous names the addresses to replace
    // (the page sends the adapter's former address, mask and gateway); its DNS list, when not
    // empty, replaces the stored one. Stops the adapter's DHCP clients, puts the address in the
    // place of the named one (first), removes the DHCP addresses, keeps the other fixed ones
    // and routes, makes the gateway the adapter's default route, and sets the name servers.
    void ApplyStored(const AdapterSettings& previous);

    // The adapter's own name servers as the adapter list shows them ("192.0.2.53 192.0.2.54");
    // empty when none were given (a lease's servers are the lease's).
    std::string DnsServersOf(const std::string& adapter);
    // Whether a DHCP client serves the adapter (asking while no server answers, or holding a lease).
    bool DhcpClientServes(const std::string& adapter, int index) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace service::netconfig
