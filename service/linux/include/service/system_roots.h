// Where the linux backend's kernel path reads the system: the machine's own folders by default,
// a tree of files in their place for tests (as a socket tool honours another proc root). The
// readers take every path from here and none of their own.
#pragma once

#include <filesystem>
#include <vector>

namespace service {

struct SystemRoots {
    std::filesystem::path proc = "/proc";  // /proc/PID/{fd,stat,exe}
    std::filesystem::path sys = "/sys";    // /sys/class/net/NAME/{speed,device/driver}
    // dhclient's text leases (dhclient*.lease*), Debian's folder first, then Red Hat's; the
    // backend's own dhclient writes into the first.
    std::vector<std::filesystem::path> dhclientLeases = {"/var/lib/dhcp", "/var/lib/dhclient"};
    std::filesystem::path dhcpcdLeases = "/var/lib/dhcpcd";  // NAME.lease, dhcpcd-NAME.lease
    std::filesystem::path resolverFile = "/etc/resolv.conf";
};

}  // namespace service
