/*
 * Turns the firewall state into a JSON document and back. Loading builds each exception through
 * ProgramOf or PortOf, which check the values while converting them, so one bad entry rejects the
 * whole file and no partial state is returned. Saving writes the keys that loading demands with
 * at(), so a key renamed or added on one side must change on the other too.
 */
#include "firewall_state.h"

#include <nlohmann/json.hpp>

#include "scope.h"
#include "service/command_error.h"
#include "service/state_file.h"

namespace service::nftables {

namespace {

using nlohmann::json;

// A missing key or a value of the wrong type throws from the json library; LoadFirewallState turns
// that and the throws here into one CommandError naming the file.
ProgramException ProgramOf(const json& entry) {
    ProgramException program{entry.at("path"), entry.at("name"), entry.at("scope"), entry.at("enabled")};
    if (program.path.empty()) throw std::invalid_argument("a program exception without a path");
    RequireScope(program.scope);
    return program;
}

PortException PortOf(const json& entry) {
    // Read as int so that the range check sees the number as written: converted straight to
    // uint16_t, 65536 would arrive as 0.
    const int number = entry.at("port");
    if (number < 1 || number > 65535) throw std::invalid_argument("port " + std::to_string(number) + " out of range");
    PortException port{static_cast<uint16_t>(number), ReadProtocol(entry.at("protocol").get<std::string>()), entry.at("name"),
                       entry.at("scope"), entry.at("enabled")};
    RequireScope(port.scope);
    return port;
}

}  // namespace

std::optional<FirewallState> LoadFirewallState(const std::filesystem::path& file) {
    try {
        const std::optional<std::string> text = ReadStateFile(file);
        if (!text) return std::nullopt;
        const json document = json::parse(*text);
        FirewallState state;
        state.on = document.at("on");
        for (const json& entry : document.at("programs")) state.programs.push_back(ProgramOf(entry));
        for (const json& entry : document.at("ports")) state.ports.push_back(PortOf(entry));
        return state;
    } catch (const std::exception& error) {
        throw CommandError("the firewall state " + file.string() + " cannot be used (" + error.what() +
                           "); mend or remove it");
    }
}

void SaveFirewallState(const FirewallState& state, const std::filesystem::path& file) {
    // The lists start as empty arrays so that a state without exceptions still has both keys,
    // which loading requires.
    json document = {{"on", state.on}, {"programs", json::array()}, {"ports", json::array()}};
    for (const ProgramException& program : state.programs)
        document["programs"].push_back(
            {{"path", program.path}, {"name", program.name}, {"scope", program.scope}, {"enabled", program.enabled}});
    for (const PortException& port : state.ports)
        document["ports"].push_back({{"port", port.port},
                                     {"protocol", ProtocolText(port.protocol)},
                                     {"name", port.name},
                                     {"scope", port.scope},
                                     {"enabled", port.enabled}});
    try {
        // The replace handler writes bytes that are not valid UTF-8 as the replacement character;
        // the default one would make dump throw.
        WriteStateFile(file, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
    } catch (const std::exception& error) {
        throw CommandError(error.what());
    }
}

}  // namespace service::nftables
