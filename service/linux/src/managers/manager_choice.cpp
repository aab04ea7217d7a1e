/*
 * Decides who answers addressing, DNS and the firewall by asking the bus which service names have
 * an owner and by reading two small configuration files. ChooseManagers does this probing and
 * returns a plain ManagerChoice; OwnerOf and ChoiceText then read that value without touching the
 * bus or the disk. DNS and the firewall are settled apart from each other, so NetworkManager can
 * own the name servers while ufw owns the firewall.
 */
#include "manager_choice.h"

#include <sstream>

#include "../resolver_config.h"
#include "files/bounds.h"
#include "files/regular_file.h"
#include "network_manager.h"
#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

constexpr std::size_t kMaxUfwConfigBytes = 64 * 1024;
constexpr const char* kResolvedName = "org.freedesktop.resolve1";
constexpr const char* kFirewalldBusName = "org.fedoraproject.FirewallD1";

// Configuration files of a few lines; an unreadable or oversized one names nothing we look for.
std::string SmallFileText(const std::filesystem::path& path, std::size_t maxBytes) {
    try {
        return files::ReadRegularFileIfPresent(path.string(), maxBytes).value_or("");
    } catch (const files::FileError&) {
        return {};
    }
}

const char* OwnerName(Owner owner) {
    switch (owner) {
        case Owner::Kernel: return "kernel";
        case Owner::NetworkManager: return "NetworkManager";
        case Owner::Resolved: return "systemd-resolved";
        case Owner::Firewalld: return "firewalld";
        case Owner::Ufw: return "ufw (not supported)";
    }
    return "";
}

}  // namespace

bool NamesResolvedStub(const std::filesystem::path& resolverFile) {
    for (const IpAddress& server : ParseNameservers(SmallFileText(resolverFile, files::kMaxResolverFileBytes))) {
        const std::string text = server.ToText();
        if (text == "127.0.0.53" || text == "127.0.0.54") return true;
    }
    return false;
}

bool UfwEnabled(const std::filesystem::path& ufwConfig) {
    std::istringstream lines(SmallFileText(ufwConfig, kMaxUfwConfigBytes));
    std::string line;
    while (std::getline(lines, line)) {
        // On a blank line find_first_not_of gives npos, which empties the line, so it fails the
        // next test.
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.rfind("ENABLED=", 0) != 0) continue;
        // 8 is the length of "ENABLED=". ENABLED="yes" with a trailing blank becomes "yes" in
        // quotes once trimmed, then yes once the quotes go.
        std::string value = line.substr(8);
        // For a blank value find_last_not_of gives npos, and npos + 1 wraps to 0, so the value is
        // erased whole.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
        return value == "yes";
    }
    return false;
}

ManagerChoice ChooseManagers(BusConnection* bus, const ChoiceSettings& settings) {
    // Returns before the bus or a file is consulted; the defaults of ManagerChoice are the kernel
    // throughout.
    if (settings.setting == "kernel") return {};
    if (!settings.setting.empty() && settings.setting != "auto")
        throw CommandError("NETPAGES_LINUX_MANAGER \"" + settings.setting + "\" is neither \"auto\" nor \"kernel\"");
    ManagerChoice choice;
    const bool networkManager = bus && bus->NameHasOwner(kNetworkManagerName);
    // resolved is considered only where NetworkManager is absent, and needs both its stub in the
    // resolver file and an owner of its bus name. Addressing then stays with the kernel.
    if (networkManager) choice.addressing = choice.dns = Owner::NetworkManager;
    else if (bus && NamesResolvedStub(settings.resolverFile) && bus->NameHasOwner(kResolvedName))
        choice.dns = Owner::Resolved;
    // firewalld wins over ufw. ufw is recognized by its file, so it is found with a null bus too.
    if (bus && bus->NameHasOwner(kFirewalldBusName)) choice.firewall = Owner::Firewalld;
    else if (UfwEnabled(settings.ufwConfig)) choice.firewall = Owner::Ufw;
    return choice;
}

Owner OwnerOf(const ManagerChoice& choice, Concern concern) {
    switch (concern) {
        case Concern::Addressing: return choice.addressing;
        case Concern::Dns: return choice.dns;
        case Concern::Monitor: return Owner::Kernel;  // no manager measures traffic
        case Concern::Firewall: return choice.firewall;
    }
    return Owner::Kernel;
}

std::string ChoiceText(const ManagerChoice& choice) {
    return std::string("addressing: ") + OwnerName(choice.addressing) + ", DNS: " + OwnerName(choice.dns) +
           ", firewall: " + OwnerName(choice.firewall);
}

}  // namespace service::linux_system::managers
