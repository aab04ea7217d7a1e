// The DHCP clients of the adapters: this backend's own dhclient, started with files of its own,
// and whatever DHCP client of this network namespace serves an adapter.
#pragma once

#include <filesystem>
#include <string>

namespace service::netconfig {

struct DhcpClientFiles {
    std::filesystem::path program;         // dhclient
    std::filesystem::path hook;            // the script dhclient runs on each lease event
    std::filesystem::path leaseDirectory;  // where the adapter list looks for leases
    std::filesystem::path stateDirectory;  // configuration and pid files
    std::filesystem::path proc;            // where the running clients are found (/proc)
};

class DhcpClients {
public:
    explicit DhcpClients(DhcpClientFiles files);

    // Whether a DHCP client of this network namespace (dhclient, dhcpcd, udhcpc) serves the
    // adapter: this backend's own for that interface index, or one that names the adapter among
    // its arguments.
    bool Serving(const std::string& adapter, int index) const;
    // Whether this backend's own dhclient serves the adapter.
    bool OwnServing(const std::string& adapter, int index) const;
    // Starts this backend's dhclient for the adapter. The adapter's name goes into a
    // configuration file of its own, never onto a command line (dhclient has no `--`, so a name
    // with a leading dash would pass for an option). Throws CommandError with dhclient's text.
    void Start(const std::string& adapter, int index) const;
    // Ends every DHCP client serving the adapter and waits for them; true when one was this
    // backend's; this backend's configuration and pid file for the adapter go. Throws
    // CommandError when one cannot be ended.
    bool StopAll(const std::string& adapter, int index) const;
    // Ends only this backend's own dhclient of the adapter (and removes its files).
    void StopOwn(const std::string& adapter, int index) const;

    std::filesystem::path LeaseFile(int index) const;

private:
    std::filesystem::path FileFor(const std::filesystem::path& folder, int index, const char* suffix) const;
    void RemoveOwnFiles(int index) const;
    // Ends the adapter's clients (only this backend's own, or all); true when one was its own.
    bool EndClients(const std::string& adapter, int index, bool onlyOwn) const;

    DhcpClientFiles m_files;
};

}  // namespace service::netconfig
