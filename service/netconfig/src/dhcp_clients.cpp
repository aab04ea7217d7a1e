#include "dhcp_clients.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "process_descriptor.h"
#include "program_run.h"
#include "service/command_error.h"
#include "service/state_file.h"

namespace service::netconfig {

namespace {

using namespace std::chrono_literals;

constexpr std::array<std::string_view, 3> kClientNames = {"dhclient", "dhcpcd", "udhcpc"};

struct ClientProcess {
    int pid = 0;
    bool ours = false;
};

std::optional<ino_t> NetworkNamespaceOf(const std::filesystem::path& proc, const std::string& process) {
    struct stat info {};
    if (stat((proc / process / "ns/net").c_str(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<std::string> CommandLine(const std::filesystem::path& proc, const std::string& process) {
    std::vector<std::string> arguments;
    std::istringstream text(FileText(proc / process / "cmdline"));
    for (std::string argument; std::getline(text, argument, '\0');) arguments.push_back(argument);
    return arguments;
}

// DHCP clients of this network namespace whose arguments hold the adapter's name, or this
// backend's configuration file for the interface.
std::vector<ClientProcess> FindClients(const std::filesystem::path& proc, const std::string& adapter,
                                       const std::string& ownConfig) {
    std::vector<ClientProcess> clients;
    const auto ownNamespace = NetworkNamespaceOf(proc, "self");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(proc, error)) {
        const std::string process = entry.path().filename();
        int pid = 0;
        if (std::from_chars(process.data(), process.data() + process.size(), pid).ptr != process.data() + process.size())
            continue;
        std::string name = FileText(proc / process / "comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        if (std::ranges::find(kClientNames, name) == kClientNames.end()) continue;
        if (!ownNamespace || NetworkNamespaceOf(proc, process) != ownNamespace) continue;
        const std::vector<std::string> arguments = CommandLine(proc, process);
        const bool ours = std::ranges::find(arguments, ownConfig) != arguments.end();
        if (ours || std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), adapter) != arguments.end())
            clients.push_back({pid, ours});
    }
    return clients;
}

// A process descriptor becomes readable when its process ends. False means that the time ran out
// or that poll failed.
bool AwaitEnd(int process, std::chrono::milliseconds limit) {
    pollfd wait{process, POLLIN, 0};
    return poll(&wait, 1, static_cast<int>(limit.count())) == 1;
}

// Ends the process: SIGTERM (dhclient then leaves the address alone), SIGKILL when it lingers.
void End(const ClientProcess& client) {
    // The descriptor stays tied to this one process, so the signals and the wait cannot reach
    // another that was given the same number later.
    const int process = pidfd_open(client.pid, 0);
    if (process < 0) {
        if (errno == ESRCH) return;  // ended meanwhile
        throw CommandError("cannot end DHCP client " + std::to_string(client.pid) + ": " + std::strerror(errno));
    }
    // SIGKILL follows if SIGTERM could not be sent or three seconds passed without an end; with
    // its two seconds, one client can take up to five.
    const bool ended = (pidfd_send_signal(process, SIGTERM, nullptr, 0) == 0 && AwaitEnd(process, 3s)) ||
                       (pidfd_send_signal(process, SIGKILL, nullptr, 0) == 0 && AwaitEnd(process, 2s));
    // Kept before close, which may overwrite errno.
    const int code = errno;
    close(process);
    if (!ended && code != ESRCH)
        throw CommandError("cannot end DHCP client " + std::to_string(client.pid) + ": " + std::strerror(code));
}

// A string of dhclient's configuration language.
std::string Quoted(const std::string& text) {
    // Quotes and backslashes get a backslash in front, so a name like a"b becomes "a\"b" and
    // cannot end the string early.
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string LastLines(const std::string& text) {
    // Keeps the whole text apart from line feeds and spaces at its end, and gives "no message" if
    // nothing is left, so that the error after "dhclient: " is not blank.
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) trimmed.pop_back();
    return trimmed.empty() ? "no message" : trimmed;
}

}  // namespace

DhcpClients::DhcpClients(DhcpClientFiles files) : m_files(std::move(files)) {}

std::filesystem::path DhcpClients::FileFor(const std::filesystem::path& folder, int index, const char* suffix) const {
    // The interface index makes the files distinct for each adapter: index 3 gives
    // dhclient.netpages.3.conf. FindClients compares this path as text, so Start and the searches
    // must both build it here.
    return folder / ("dhclient.netpages." + std::to_string(index) + suffix);
}

std::filesystem::path DhcpClients::LeaseFile(int index) const { return FileFor(m_files.leaseDirectory, index, ".leases"); }

bool DhcpClients::Serving(const std::string& adapter, int index) const {
    return !FindClients(m_files.proc, adapter, FileFor(m_files.stateDirectory, index, ".conf")).empty();
}

bool DhcpClients::OwnServing(const std::string& adapter, int index) const {
    return std::ranges::any_of(FindClients(m_files.proc, adapter, FileFor(m_files.stateDirectory, index, ".conf")),
                               &ClientProcess::ours);
}

// Clients of other programs keep running. Recovery uses this when the adapter had no client of
// this backend before the change.
void DhcpClients::StopOwn(const std::string& adapter, int index) const {
    EndClients(adapter, index, true);
    RemoveOwnFiles(index);
}

void DhcpClients::Start(const std::string& adapter, int index) const {
    // Checked first, so that a hook that cannot be run is reported before a file is written or a
    // client started.
    if (access(m_files.hook.c_str(), X_OK) != 0)
        throw CommandError("the DHCP hook " + m_files.hook.string() + " cannot be run: " + std::strerror(errno));
    const std::filesystem::path config = FileFor(m_files.stateDirectory, index, ".conf");
    try {
        // The file must exist before dhclient starts and reads it. Writing it also creates the
        // state folder, but the lease folder needs its own call.
        WriteStateFile(config, "# dhclient of netpages for one adapter\ninterface " + Quoted(adapter) + " {\n}\n");
        std::filesystem::create_directories(m_files.leaseDirectory);
    } catch (const std::exception& error) {
        throw CommandError(error.what());
    }
    // -nw: into the background at once; the lease comes when the server answers.
    const ProgramResult result =
        RunProgram({m_files.program.string(), "-4", "-nw", "-q", "-cf", config.string(), "-pf",
                    FileFor(m_files.stateDirectory, index, ".pid").string(), "-lf", LeaseFile(index).string(), "-sf",
                    m_files.hook.string()},
                   10s);
    if (result.status != 0) {
        // A failed start leaves no client behind that would need the configuration and pid file.
        RemoveOwnFiles(index);
        throw CommandError("dhclient: " + LastLines(result.errors));
    }
}

bool DhcpClients::StopAll(const std::string& adapter, int index) const {
    // If ending a client throws, the files are not removed, as the client may still be running
    // with them.
    const bool ours = EndClients(adapter, index, false);
    RemoveOwnFiles(index);
    return ours;
}

// A client forks to run its hook, and the copy carries the client's command line until it runs
// the hook: one ended in that moment leaves a copy that the list taken before did not show.
// So the clients are listed again until none is left.
bool DhcpClients::EndClients(const std::string& adapter, int index, bool onlyOwn) const {
    constexpr int kRounds = 4;
    bool ours = false;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<ClientProcess> clients = FindClients(m_files.proc, adapter, FileFor(m_files.stateDirectory, index, ".conf"));
        if (onlyOwn) std::erase_if(clients, [](const ClientProcess& client) { return !client.ours; });
        if (clients.empty()) break;
        for (const ClientProcess& client : clients) {
            End(client);
            ours = ours || client.ours;
        }
    }
    return ours;
}

// The configuration and pid file are of use only while the client runs; the lease stays, as
// dhclient keeps it for the next start.
void DhcpClients::RemoveOwnFiles(int index) const {
    // A file that is already gone is no error, so this may be called whether or not a client was
    // ever started.
    std::error_code ignored;
    std::filesystem::remove(FileFor(m_files.stateDirectory, index, ".conf"), ignored);
    std::filesystem::remove(FileFor(m_files.stateDirectory, index, ".pid"), ignored);
}

}  // namespace service::netconfig
