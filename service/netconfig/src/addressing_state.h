// What the backend keeps about its adapters between commands and runs: the name servers given
// for each adapter and the fixed configuration REGSETIP stored for SETNETWORKPARM to apply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "service/addressing_params.h"

namespace service::netconfig {

using FixedConfig = FixedSettings;

struct AdapterRecord {
    std::vector<uint32_t> dns;
    std::optional<FixedConfig> stored;

    friend bool operator==(const AdapterRecord&, const AdapterRecord&) = default;
};

// An adapter's entry as the state file holds it, and back (throws std::exception for an entry
// that is not one).
nlohmann::json EntryOf(const AdapterRecord& record);
AdapterRecord RecordOf(const nlohmann::json& entry);

struct AddressingState {
    std::map<std::string, AdapterRecord> adapters;  // by adapter name

    // Every adapter's name servers, in the order of the adapters' names, without repeats.
    std::vector<uint32_t> AllDnsServers() const;

    // Read afresh on every call, since other sessions change the file too. A missing file is an
    // empty state. Throws CommandError for a file that cannot be read or is not a state file.
    static AddressingState Load(const std::filesystem::path& file);
    void Save(const std::filesystem::path& file) const;
    // The file's content as Save writes it.
    std::string Text() const;
};

}  // namespace service::netconfig
