// Program exceptions open the ports their program listens on, and follow them while the firewall
// runs. The listening sockets come from `ss`, a path independent of the backend's socket reader.
#include <regex>

#include "firewall_namespace.h"
#include "system_command.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using service::nftables::Firewall;
using service::nftables::ListeningSocket;
using service::nftables::Protocol;

// `ss -Hlnp` for one protocol: the local port and the owners' program paths of each listener.
std::vector<ListeningSocket> ListenersFromSs(Protocol protocol) {
    static const std::regex line(R"(\S+\s+\d+\s+\d+\s+\S*:(\d+)\s+\S+\s+users:\((.*)\))");
    static const std::regex owner(R"(pid=(\d+))");
    std::vector<ListeningSocket> sockets;
    std::istringstream output(RunCommand({"ss", "-Hlnp", protocol == Protocol::Tcp ? "-t" : "-u"}).output);
    for (std::string text; std::getline(output, text);) {
        std::smatch fields;
        if (!std::regex_search(text, fields, line)) continue;
        const std::string owners = fields[2];
        for (auto pid = std::sregex_iterator(owners.begin(), owners.end(), owner); pid != std::sregex_iterator(); ++pid) {
            std::error_code error;
            const auto path = std::filesystem::read_symlink("/proc/" + (*pid)[1].str() + "/exe", error);
            if (!error) sockets.push_back({protocol, static_cast<uint16_t>(std::stoi(fields[1])), path.string()});
        }
    }
    return sockets;
}

std::vector<ListeningSocket> ListenersFromSs() {
    std::vector<ListeningSocket> sockets = ListenersFromSs(Protocol::Tcp);
    for (const ListeningSocket& socket : ListenersFromSs(Protocol::Udp)) sockets.push_back(socket);
    return sockets;
}

TEST_F(FirewallTest, ProgramExceptionFollowsThePortsItsProgramListensOn) {
    // This test program is the program: its listeners are the ones the exception must open.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Listen(8005);
    auto options = Options();
    options.listeningSockets = [] { return ListenersFromSs(); };
    Firewall firewall(options);
    firewall.SetEnabled(true);
    EXPECT_EQ(TcpFrom(kPeer, 8005), Reach::TimedOut);

    firewall.AddProgram(self);
    EXPECT_EQ(TcpFrom(kPeer, 8005), Reach::Connected);
    Listen(8006);
    EXPECT_TRUE(WaitFor([&] { return TcpFrom(kPeer, 8006) == Reach::Connected; }, 5s)) << "a port opened later";

    CloseListener(8006);
    const auto opensPort = [&](int port) { return OurTable().dump().find(std::to_string(port)) != std::string::npos; };
    EXPECT_TRUE(WaitFor([&] { return !opensPort(8006); }, 5s)) << "a port closed later leaves the rules";

    firewall.SetProgramsEnabled({{self, false}});
    EXPECT_EQ(TcpFrom(kPeer, 8005), Reach::TimedOut) << "a disabled program exception opens nothing";
    firewall.SetProgramsEnabled({{self, true}});
    EXPECT_EQ(TcpFrom(kPeer, 8005), Reach::Connected);
    firewall.RemoveProgram(self);
    EXPECT_EQ(TcpFrom(kPeer, 8005), Reach::TimedOut);
    ExpectForeignTableUntouched();
}

}  // namespace
}  // namespace netpages_test
