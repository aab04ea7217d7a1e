// What puts an adapter back as it was before a change: written to the state folder (flushed to
// disk, renamed into place) before the change's first step and removed once the change is kept,
// so that a backend killed halfway finds it when it opens again. One per adapter, kept by the
// process that makes the change: only that process's end lets another undo it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "addressing_state.h"
#include "kernel_network.h"
#include "process_identity.h"

namespace service::netconfig {

struct UnfinishedChange {
    ProcessIdentity owner;                  // the process making the change
    std::string adapter;
    int index = 0;
    std::vector<Ipv4Entry> addresses;       // the adapter's IPv4 addresses before
    std::vector<DefaultRouteEntry> routes;  // its default routes before
    std::vector<AdapterRoute> ownRoutes;    // its other routes before (KernelNetwork::Ipv4OwnRoutes)
    bool ownClient = false;                 // this backend's dhclient served it before
    AdapterRecord recordBefore;             // the adapter's entry of the addressing state before
    bool dnsChanged = false;                // the change gives the adapter other name servers

    // Throws CommandError naming the file.
    void Write(const std::filesystem::path& file) const;
    // nullopt without a file. Throws CommandError for a file that cannot be used.
    static std::optional<UnfinishedChange> Read(const std::filesystem::path& file);
};

}  // namespace service::netconfig
