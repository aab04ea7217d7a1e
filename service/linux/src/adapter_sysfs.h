// What /sys/class/net knows of an adapter beyond rtnetlink: its driver and link speed. sys is the
// root the backend reads /sys under (SystemRoots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "adapter_table.h"

namespace service::linux_system {

// A description a person recognises: the administrator's alias, else the device's driver, else
// the link kind, followed by the name in parentheses; the bare name when none of them is known.
// The name stays in it so that two adapters of one driver can be told apart.
std::string AdapterDescription(const Adapter& adapter, const std::filesystem::path& sys);

// Link speed in bits per second; 0 when the kernel does not know it (virtual links, link down).
uint64_t AdapterSpeedBitsPerSecond(const std::string& name, const std::filesystem::path& sys);

}  // namespace service::linux_system
