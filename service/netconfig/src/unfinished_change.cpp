#include "unfinished_change.h"

#include <linux/netlink.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "service/command_error.h"
#include "service/ipv4.h"
#include "service/state_file.h"

namespace service::netconfig {
namespace {

using nlohmann::json;

// Null keeps an address without expiry apart from one with 0 seconds left.
json Optional(const std::optional<uint32_t>& value) { return value ? json(*value) : json(nullptr); }
std::optional<uint32_t> Optional(const json& value) {
    return value.is_null() ? std::nullopt : std::optional<uint32_t>(value.get<uint32_t>());
}

// A route as the kernel dumped it, in hexadecimal.
std::string Hex(const std::vector<char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return text;
}
std::vector<char> Bytes(const std::string& hex) {
    if (hex.size() % 2) throw std::invalid_argument("a route of odd length");
    std::vector<char> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    if (bytes.size() < sizeof(nlmsghdr) || reinterpret_cast<const nlmsghdr*>(bytes.data())->nlmsg_len != bytes.size())
        throw std::invalid_argument("a route that is no netlink message");
    return bytes;
}

}  // namespace

void UnfinishedChange::Write(const std::filesystem::path& file) const {
    json addressList = json::array();
    for (const Ipv4Entry& entry : addresses)
        addressList.push_back({{"address", FormatIpv4(entry.address)}, {"prefix", entry.prefix},
                               {"broadcast", FormatIpv4(entry.broadcast)}, {"valid", Optional(entry.validSeconds)},
                               {"preferred", Optional(entry.preferredSeconds)}});
    json routeList = json::array();
    for (const DefaultRouteEntry& route : routes)
        routeList.push_back({{"gateway", FormatIpv4(route.gateway)}, {"metric", route.metric}, {"protocol", route.protocol}});
    json ownRouteList = json::array();
    for (const AdapterRoute& route : ownRoutes) ownRouteList.push_back(Hex(route.message));
    const json document = {{"owner", {{"pid", owner.pid}, {"started", owner.started}}},
                           {"adapter", adapter},
                           {"index", index},
                           {"addresses", addressList},
                           {"routes", routeList},
                           {"ownRoutes", ownRouteList},
                           {"ownClient", ownClient},
                           {"recordBefore", EntryOf(recordBefore)},
                           {"dnsChanged", dnsChanged}};
    try {
        WriteStateFile(file, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    } catch (const std::exception& error) {
        throw CommandError(std::string("nothing was changed: ") + error.what());
    }
}

std::optional<UnfinishedChange> UnfinishedChange::Read(const std::filesystem::path& file) {
    try {
        const std::optional<std::string> text = ReadStateFile(file);
        if (!text) return std::nullopt;
        const json document = json::parse(*text);
        const auto address = [](const json& text) {
            const auto parsed = ParseIpv4(text.get<std::string>());
            if (!parsed) throw std::invalid_argument("\"" + text.get<std::string>() + "\" is not a dotted IPv4 address");
            return *parsed;
        };
        UnfinishedChange change;
        change.owner = {document.at("owner").at("pid").get<pid_t>(), document.at("owner").at("started").get<uint64_t>()};
        change.adapter = document.at("adapter").get<std::string>();
        change.index = document.at("index").get<int>();
        for (const json& entry : document.at("addresses"))
            change.addresses.push_back({change.index, address(entry.at("address")), entry.at("prefix").get<int>(),
                                        address(entry.at("broadcast")), Optional(entry.at("valid")),
                                        Optional(entry.at("preferred"))});
        for (const json& route : document.at("routes"))
            change.routes.push_back({change.index, address(route.at("gateway")), route.at("metric").get<uint32_t>(),
                                     route.at("protocol").get<uint8_t>()});
        for (const json& route : document.value("ownRoutes", json::array()))
            change.ownRoutes.push_back({Bytes(route.get<std::string>())});
        change.ownClient = document.at("ownClient").get<bool>();
        change.recordBefore = RecordOf(document.at("recordBefore"));
        change.dnsChanged = document.at("dnsChanged").get<bool>();
        return change;
    } catch (const std::exception& error) {
        throw CommandError("the unfinished change " + file.string() + " cannot be used (" + error.what() +
                           "); mend or remove it");
    }
}

}  // namespace service::netconfig
