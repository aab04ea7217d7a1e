// What puts an adapter back as it was before a change: written to the state folder (flushed to
// disk, renamed into place) before the change's first step and removed once the change is kept,
// so that a backend killed halfway finds it when it opens again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kernel_network.h"

namespace service::netconfig {

struct UnfinishedChange {
    std::string adapter;
    int index = 0;
    std::vector<Ipv4Entry> addresses;       // the adapter's IPv4 addresses before
    std::vector<DefaultRouteEntry> routes;  // its default routes before
    std::vector<AdapterRoute> ownRoutes;    // its other routes before (KernelNetwork::Ipv4OwnRoutes)
    bool ownClient = false;                 // this backend's dhclient served it before
    // The resolver's servers before, when the change rewrites them.
    std::optional<std::vector<uint32_t>> resolverServers;
    std::string stateBefore;  // the addressing state file before

    // Throws CommandError naming the file.
    void Write(const std::filesystem::path& file) const;
    // nullopt without a file. Throws CommandError for a file that cannot be used.
    static std::optional<UnfinishedChange> Read(const std::filesystem::path& file);
};

}  // namespace service::netconfig
