#include "addressing_state.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "service/command_error.h"
#include "service/ipv4.h"
#include "service/state_file.h"

namespace service::netconfig {

namespace {

using nlohmann::json;

json AddressList(const std::vector<uint32_t>& addresses) {
    json list = json::array();
    for (const uint32_t address : addresses) list.push_back(FormatIpv4(address));
    return list;
}

// A value that is not a string makes get throw, and a string that is no address throws here; Load
// catches both and adds the file's name.
uint32_t AddressOf(const json& text) {
    const auto address = ParseIpv4(text.get<std::string>());
    if (!address) throw std::invalid_argument("\"" + text.get<std::string>() + "\" is not a dotted IPv4 address");
    return *address;
}

std::vector<uint32_t> AddressesOf(const json& list) {
    std::vector<uint32_t> addresses;
    for (const json& text : list) addresses.push_back(AddressOf(text));
    return addresses;
}

}  // namespace

json EntryOf(const AdapterRecord& record) {
    json entry = {{"dns", AddressList(record.dns)}};
    if (record.stored)
        entry["stored"] = {{"ip", FormatIpv4(record.stored->ip)},
                           {"mask", FormatIpv4(record.stored->mask)},
                           {"gateway", FormatIpv4(record.stored->gateway)},
                           {"dns", AddressList(record.stored->dns)}};
    return entry;
}

AdapterRecord RecordOf(const json& entry) {
    AdapterRecord record;
    record.dns = AddressesOf(entry.at("dns"));
    if (!entry.contains("stored")) return record;
    const json& stored = entry.at("stored");
    record.stored = FixedConfig{AddressOf(stored.at("ip")), AddressOf(stored.at("mask")), AddressOf(stored.at("gateway")),
                                AddressesOf(stored.at("dns"))};
    return record;
}

std::vector<uint32_t> AddressingState::AllDnsServers() const {
    std::vector<uint32_t> servers;
    for (const auto& [name, record] : adapters)
        for (const uint32_t server : record.dns)
            if (std::ranges::find(servers, server) == servers.end()) servers.push_back(server);
    return servers;
}

AddressingState AddressingState::Load(const std::filesystem::path& file) {
    AddressingState state;
    try {
        const std::optional<std::string> text = ReadStateFile(file);
        if (!text) return state;
        const json document = json::parse(*text);
        for (const auto& [name, entry] : document.at("adapters").items()) state.adapters[name] = RecordOf(entry);
    } catch (const std::exception& error) {
        throw CommandError("the addressing state " + file.string() + " cannot be used (" + error.what() +
                           "); mend or remove it");
    }
    return state;
}

std::string AddressingState::Text() const {
    json document = {{"adapters", json::object()}};
    for (const auto& [name, record] : adapters) {
        if (record != AdapterRecord{}) document["adapters"][name] = EntryOf(record);
    }
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void AddressingState::Save(const std::filesystem::path& file) const {
    try {
        WriteStateFile(file, Text());
    } catch (const std::exception& error) {
        // Commands report CommandError, so the failed write is passed on as one with its text
        // unchanged.
        throw CommandError(error.what());
    }
}

}  // namespace service::netconfig
