/*
 * Finds the DHCP lease behind an adapter's current address by reading the files that dhclient and
 * dhcpcd leave on disk. dhclient's are text with many lease blocks, dhcpcd's hold one raw DHCP
 * message; both are parsed into DhcpLease. FindAdapterLease gathers the candidates from both and
 * keeps those that fit the adapter's name and a non-permanent address it holds now, so stale
 * leases drop out. A missing, unreadable or malformed file counts as no lease and raises no error.
 * Throughout, a time of 0 means none or never, and LeaseTimeText shows it as blank.
 */
#include "dhcp_lease.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "files/bounds.h"
#include "files/regular_file.h"

namespace service::linux_system {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The copy gives inet_pton its terminating NUL. The whole text must be one address; a list of two
// gives none.
std::optional<IpAddress> ParseIpv4(std::string_view text) {
    const std::string copy(Trim(text));
    in_addr address{};
    if (inet_pton(AF_INET, copy.c_str(), &address) != 1) return std::nullopt;
    return IpAddress::V4(&address);
}

// Trailing characters make the number invalid: "3600" is read, "3600x" is not.
std::optional<long long> ParseNumber(std::string_view text) {
    text = Trim(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "3 2026/12/23 02:32:00" (UTC, dhclient's default) or "epoch 1798000000"; 0 for "never".
time_t ParseLeaseTime(std::string_view text) {
    if (StartsWith(text, "epoch ")) return static_cast<time_t>(ParseNumber(text.substr(6)).value_or(0));
    int weekday = 0;
    tm parts{};
    const std::string copy(text);
    // All seven fields must be read, which is also how "never" ends up as 0.
    if (std::sscanf(copy.c_str(), "%d %d/%d/%d %d:%d:%d", &weekday, &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 7)
        return 0;
    // tm counts years from 1900 and months from 0, so 2026/12 becomes 126 and 11. timegm then
    // reads the parts as UTC; mktime would shift them by the local zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return timegm(&parts);
}

// What has been read since the last "lease {". leaseSeconds stays -1 until a lease time is read,
// and without one the start of the lease cannot be worked out.
struct LeaseBlock {
    DhcpLease lease;
    bool hasAddress = false;
    long long leaseSeconds = -1;
};

void ParseStatement(std::string_view line, LeaseBlock& block) {
    if (StartsWith(line, "interface \"")) {
        // Written unescaped: the name runs to the last quote of the line, quotes inside included.
        const auto end = line.rfind('"');
        // The opening quote is at position 10, so a last quote beyond it is a closing one. In
        // interface "eth0"; it is at 15, and the 4 characters from 11 on are the name.
        if (end > 10) block.lease.interface = std::string(line.substr(11, end - 11));
        return;
    }
    // Cut only after the interface case, since a name may itself hold a semicolon. The cut also
    // removes a comment that follows the statement.
    line = line.substr(0, line.find(';'));
    auto value = [&](std::string_view keyword) -> std::optional<std::string_view> {
        // The blank after the keyword is required, so that a longer word merely beginning with it
        // does not match.
        if (!StartsWith(line, keyword) || line.size() <= keyword.size() || line[keyword.size()] != ' ')
            return std::nullopt;
        return Trim(line.substr(keyword.size() + 1));
    };
    if (auto text = value("fixed-address")) {
        if (auto address = ParseIpv4(*text)) {
            block.lease.address = *address;
            block.hasAddress = true;
        }
    } else if (auto text = value("option dhcp-server-identifier")) {
        // An unreadable server address leaves the server empty but keeps the lease; only the lack
        // of a fixed-address drops it.
        block.lease.server = ParseIpv4(*text);
    } else if (auto text = value("option dhcp-lease-time")) {
        block.leaseSeconds = ParseNumber(*text).value_or(-1);
    } else if (auto text = value("expire")) {
        block.lease.expires = ParseLeaseTime(*text);
    }
}

// A lease file that cannot be used (not a regular file, too large) holds no lease for us.
std::string ReadLeaseFile(const std::filesystem::path& path) {
    try {
        return files::ReadRegularFile(path.string(), files::kMaxLeaseFileBytes);
    } catch (const files::FileError&) {
        return {};
    }
}

std::vector<DhcpLease> DhclientLeases(const std::vector<std::filesystem::path>& folders) {
    std::vector<DhcpLease> leases;
    for (const std::filesystem::path& folder : folders) {
        // A folder that does not exist just sets the error, and the next one is still read.
        std::error_code error;
        // Stepped with an error code: a folder that changes while it is read is no failure.
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            std::error_code typeError;
            // Accepts names such as dhclient.leases and dhclient-eth0.leases; the dhclient6 files
            // belong to DHCPv6, and only IPv4 leases are parsed here.
            if (!StartsWith(name, "dhclient") || name.find(".lease") == std::string::npos ||
                StartsWith(name, "dhclient6") || !entry->is_regular_file(typeError))
                continue;
            auto found = ParseDhclientLeases(ReadLeaseFile(entry->path()));
            leases.insert(leases.end(), found.begin(), found.end());
        }
    }
    return leases;
}

std::vector<DhcpLease> DhcpcdLeases(const std::filesystem::path& folder, const std::string& interface) {
    std::vector<DhcpLease> leases;
    // The name becomes part of a file name below, so one with a slash must not lead out of the
    // folder.
    if (!IsOnePathComponent(interface)) return leases;
    for (const std::string& name : {interface + ".lease", "dhcpcd-" + interface + ".lease"}) {
        const std::string path = folder / name;
        struct stat status {};
        // The stat also supplies the modification time, which stands in for the moment the lease
        // was obtained.
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (auto lease = ParseDhcpcdLease(ReadLeaseFile(path), interface, status.st_mtime))
            leases.push_back(*lease);
    }
    return leases;
}

// A permanent address is taken as set by hand, even if an old lease happens to name the same one.
bool HoldsWithLifetime(const Adapter& adapter, const IpAddress& address) {
    return std::any_of(adapter.ipv4.begin(), adapter.ipv4.end(),
                       [&](const AdapterAddress& a) { return a.address == address && !a.permanent; });
}

}  // namespace

std::vector<DhcpLease> ParseDhclientLeases(std::string_view text) {
    std::vector<DhcpLease> leases;
    std::optional<LeaseBlock> block;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line == "lease {") {
            // Starts afresh even if the previous block was never closed; a block still open at the
            // end of the text is dropped as well.
            block.emplace();
        } else if (line == "}" && block) {
            if (block->hasAddress) {
                // The start is derived by going back from the expiry: 1798000000 with a lease time
                // of 3600 gives 1797996400. A lease that never expires keeps 0.
                if (block->lease.expires != 0 && block->leaseSeconds >= 0)
                    block->lease.obtained = block->lease.expires - static_cast<time_t>(block->leaseSeconds);
                leases.push_back(std::move(block->lease));
            }
            block.reset();
        } else if (block) {
            ParseStatement(line, *block);
        }
    }
    return leases;
}

std::optional<DhcpLease> ParseDhcpcdLease(std::string_view message, const std::string& interface, time_t written) {
    // BOOTP header: your-address at 16, the magic cookie at 236, options after it.
    constexpr size_t kOptionsStart = 240;
    constexpr unsigned char kCookie[] = {99, 130, 83, 99};
    // The size test comes first, as it covers both the cookie and the address at 16.
    if (message.size() < kOptionsStart || std::memcmp(message.data() + 236, kCookie, sizeof kCookie) != 0)
        return std::nullopt;
    DhcpLease lease;
    lease.interface = interface;
    lease.address = IpAddress::V4(message.data() + 16);
    lease.obtained = written;
    for (size_t at = kOptionsStart; at < message.size();) {
        const auto code = static_cast<unsigned char>(message[at]);
        if (code == 255) break;
        // Padding is a lone byte without a length, so it must be stepped over before a length is
        // read.
        if (code == 0) { ++at; continue; }
        if (at + 1 >= message.size()) break;
        const auto length = static_cast<unsigned char>(message[at + 1]);
        // A truncated option ends the walk; what earlier options gave is kept.
        if (at + 2 + length > message.size()) break;
        const char* value = message.data() + at + 2;
        if (code == 54 && length == 4) lease.server = IpAddress::V4(value);
        if (code == 51 && length == 4) {
            uint32_t seconds = 0;
            // Copied because the value may sit at any alignment; it is in network byte order, so
            // the bytes 00 01 51 80 become 86400, one day.
            std::memcpy(&seconds, value, 4);
            seconds = ntohl(seconds);
            // All bits set is DHCP's infinite lease, stored as 0 like dhclient's "never".
            lease.expires = seconds == 0xFFFFFFFFu ? 0 : written + static_cast<time_t>(seconds);
        }
        at += 2 + length;
    }
    return lease;
}

std::optional<DhcpLease> FindAdapterLease(const Adapter& adapter, const SystemRoots& roots) {
    std::vector<DhcpLease> leases = DhclientLeases(roots.dhclientLeases);
    const std::vector<DhcpLease> dhcpcd = DhcpcdLeases(roots.dhcpcdLeases, adapter.name);
    leases.insert(leases.end(), dhcpcd.begin(), dhcpcd.end());
    std::optional<DhcpLease> best;
    for (DhcpLease& lease : leases) {
        if (lease.interface != adapter.name || !HoldsWithLifetime(adapter, lease.address)) continue;
        // On equal expiry the later candidate wins: the one further down in a dhclient file, or
        // dhcpcd's over dhclient's, since those were appended last.
        if (!best || lease.expires >= best->expires) best = std::move(lease);
    }
    return best;
}

std::string LeaseTimeText(time_t when) {
    if (when == 0) return {};
    tm parts{};
    // Shown in the machine's local time, though the leases are kept as UTC seconds.
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace service::linux_system
