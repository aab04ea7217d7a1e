// The firewall page through firewalld: ports, programs and on/off checked with firewall-cmd, nft
// and connections from the peer namespace; the user's own ports and services stay as they were
// unless the page changed them.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include "desktop_client.h"
#include "desktop_network.h"
#include "firewalld_checks.h"
#include "managers/firewalld.h"
#include "service/linux_backend.h"
#include "test_sockets.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;

// The exception list's port rows as "PORT PROTOCOL ACTION NAME" lines.
std::string PortRows(service::Backend& backend) {
    // Relies on the rows being flat siblings under Ports: texts are collected until a Name element
    // ends the row. An answer without such elements gives an empty string.
    const std::string answer = Send(backend, Command::FirewallGetException).answer;
    pugi::xml_document document;
    document.load_string(answer.c_str());
    std::string rows;
    std::string row;
    for (pugi::xml_node child : document.document_element().child("Ports").children()) {
        const std::string name = child.name();
        // Left out of the row, so rows for scoped and unscoped ports look alike here; the rich
        // rule test searches the raw answer instead.
        if (name == "Scope") continue;
        row += (row.empty() ? "" : " ") + std::string(child.text().as_string());
        if (name == "Name") {
            rows += row + "\n";
            row.clear();
        }
    }
    return rows;
}

std::string PortSwitch(int port, const char* protocol, bool enabled) {
    return "<Ports><PortNum>" + std::to_string(port) + "</PortNum><IPProtocol>" + protocol + "</IPProtocol><Enable>" +
           (enabled ? "1" : "0") + "</Enable></Ports>";
}

TEST(FirewalldBackend, PortExceptionsAreZonePortsBesideTheUsersOwn) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // Held open for the whole test: without a listener an allowed port would be refused by the
    // kernel and look the same as a rejected one.
    const int listeners[] = {BoundSocket(SOCK_STREAM, kFixedAddress, 7001, true),
                             BoundSocket(SOCK_STREAM, kFixedAddress, 7002, true)};
    // The user's own: a port at runtime and permanently, and a service.
    for (const char* added : {"--add-port=7001/tcp", "--add-service=http"}) {
        // Set both ways because firewall-cmd without --permanent changes only the runtime, and the
        // test compares both configurations later.
        FirewallCmd({added});
        FirewallCmd({"--permanent", added});
    }
    // Service rows come before port rows and carry the service's name. ssh and dhcpv6-client are
    // expected in the zone from the start, http was added above.
    const std::string zoneServices = "22 TCP Enabled ssh\n546 UDP Enabled dhcpv6-client\n80 TCP Enabled http\n";
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    // The baseline: 7002 already has a listener, so this refusal is the firewall's.
    EXPECT_EQ(Probe(network->peer, 7002), "reject");

    EXPECT_EQ(Send(*backend, Command::FirewallPortAdd, PortInfo(7002, "TCP", "Web test")).answer, "");
    EXPECT_EQ(Probe(network->peer, 7002), "open");
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7001/tcp 7002/tcp");
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-ports"}), "7001/tcp 7002/tcp");
    // Looks at the kernel's rules as well, since firewall-cmd only tells what firewalld believes.
    EXPECT_NE(RunCommand({"nft", "list", "chain", "inet", "firewalld", "filter_IN_public_allow"}).output.find("tcp dport 7002 accept"),
              std::string::npos);
    // A port the page did not add has no name of its own, so its row shows "7001/TCP".
    EXPECT_EQ(PortRows(*backend), zoneServices + "7001 TCP Enabled 7001/TCP\n7002 TCP Enabled Web test\n");

    // Disabling takes the port out of the zone, yet the row keeps its name as Disabled; the
    // backend therefore has to remember what firewalld no longer holds.
    EXPECT_EQ(Send(*backend, Command::FirewallPortEnable, PortSwitch(7002, "TCP", false)).answer, "");
    EXPECT_EQ(Probe(network->peer, 7002), "reject");
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7001/tcp");
    EXPECT_EQ(PortRows(*backend), zoneServices + "7001 TCP Enabled 7001/TCP\n7002 TCP Disabled Web test\n");
    EXPECT_EQ(Send(*backend, Command::FirewallPortEnable, PortSwitch(7002, "TCP", true)).answer, "");
    EXPECT_EQ(Probe(network->peer, 7002), "open");

    EXPECT_EQ(Send(*backend, Command::FirewallPortRemove, "DW**7002%%SZ**TCP").answer, "");
    EXPECT_EQ(Probe(network->peer, 7002), "reject");
    // Port 80 is open through the http service, not as a zone port. The removal is answered with a
    // text naming the service, and the checks after it show the service still in both
    // configurations.
    const service::test::Reply service = Send(*backend, Command::FirewallPortRemove, "DW**80%%SZ**TCP");
    EXPECT_NE(service.answer.find("firewalld service \"http\""), std::string::npos) << service.answer;
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7001/tcp");
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-ports"}), "7001/tcp");
    EXPECT_EQ(FirewallCmd({"--list-services"}), FirewallCmd({"--permanent", "--list-services"}));
    EXPECT_NE(FirewallCmd({"--list-services"}).find("http"), std::string::npos);
    EXPECT_EQ(PortRows(*backend), zoneServices + "7001 TCP Enabled 7001/TCP\n");
    EXPECT_EQ(Probe(network->peer, 7001), "open");
    for (int fd : listeners) close(fd);
}

TEST(FirewalldBackend, OffAndOnKeepTheUsersZone) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7003, true);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    // Taken before the first change and compared as exact text at the end, so even a reordered or
    // leftover item after off and on fails the test.
    const std::string runtime = FirewallCmd({"--list-all"});
    const std::string permanent = FirewallCmd({"--permanent", "--list-all"});
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "1");

    EXPECT_EQ(Send(*backend, Command::FirewallDisable).answer, "");
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "0");
    EXPECT_EQ(Probe(network->peer, 7003), "open");
    // Off is carried out by an accepting rich rule in the zone; finding it in the permanent
    // configuration means a reload would not switch the firewall back on.
    EXPECT_NE(FirewallCmd({"--permanent", "--list-rich-rules"}).find("accept"), std::string::npos) << "off stays off";
    const Fields conn = AnswerFields(
        Send(*backend, Command::GetConnInfo, std::string("SZ**") + kFixedLink + "%%DW**" + AdapterFields(*backend, kFixedLink).at("Index"))
            .answer);
    EXPECT_EQ(conn.at("FireWalled"), "0");

    EXPECT_EQ(Send(*backend, Command::FirewallEnable).answer, "");
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "1");
    EXPECT_EQ(Probe(network->peer, 7003), "reject");
    EXPECT_EQ(FirewallCmd({"--list-all"}), runtime);
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-all"}), permanent);
    close(listener);
}

TEST(FirewalldBackend, ProgramExceptionIsAServiceOfOursWithTheProgramsPorts) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // Has to listen before the program is added: the exception takes its ports from what the
    // program is listening on.
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7004, true);  // this test program listens
    FirewallCmd({"--add-port=7005/tcp"});  // the user's, at runtime only: a reload must not lose it
    // The running test binary serves as the program, and the service name is derived from its
    // resolved path, so both sides must use the same spelling.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string service = service::linux_system::managers::ProgramServiceName(program);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());

    EXPECT_EQ(Send(*backend, Command::FirewallAppAdd, "SZ**" + program).answer, "");
    EXPECT_EQ(Probe(network->peer, 7004), "open");
    EXPECT_EQ(FirewallCmd({"--permanent", "--service=" + service, "--get-description"}), program);
    EXPECT_NE(FirewallCmd({"--permanent", "--service=" + service, "--get-ports"}).find("7004/tcp"), std::string::npos);
    EXPECT_NE(FirewallCmd({"--list-services"}).find(service), std::string::npos);
    // Equality shows two things: the user's runtime port survived, and 7004 was opened through the
    // service without becoming a zone port.
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7005/tcp");
    const std::string answer = Send(*backend, Command::FirewallGetException).answer;
    EXPECT_NE(answer.find("<Path>" + program + "</Path>"), std::string::npos) << answer;

    EXPECT_EQ(Send(*backend, Command::FirewallAppEnable,
                   "<Apps><AppPath>" + program + "</AppPath><Enable>0</Enable></Apps>")
                  .answer,
              "");
    // Disabling removes the service from the zone but not its definition, whose presence is
    // checked next; only the removal further down deletes it.
    EXPECT_EQ(Probe(network->peer, 7004), "reject");
    EXPECT_NE(FirewallCmd({"--permanent", "--get-services"}).find(service), std::string::npos) << "kept while disabled";
    EXPECT_NE(Send(*backend, Command::FirewallGetException).answer.find("<Action>Disabled</Action>"), std::string::npos);

    EXPECT_EQ(Send(*backend, Command::FirewallAppRemove, "SZ**" + program).answer, "");
    EXPECT_EQ(FirewallCmd({"--permanent", "--get-services"}).find(service), std::string::npos);
    close(listener);
}

// Runs commands through the helper program as another user; one output line per command.
std::vector<std::string> RunAs(const SandboxUser& user, const std::vector<std::string>& commandsAndParameters) {
    Arguments command = {std::string(NETPAGES_DESKTOP_COMMAND)};
    command.insert(command.end(), commandsAndParameters.begin(), commandsAndParameters.end());
    // Another process is needed because polkit judges the user of the caller. The exit status is
    // not checked here, since a denied command still prints the line the caller examines.
    const CommandResult result = RunCommand(DesktopSandbox::AsUser(user, command), 30s);
    std::vector<std::string> lines;
    std::istringstream output(result.output);
    for (std::string line; std::getline(output, line);) lines.push_back(line);
    return lines;
}

TEST(FirewalldBackend, PolkitGrantsOneUserAndDeniesAnother) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // The denied user goes first: with the port list still empty afterwards, the 7006/udp seen
    // later can only come from the granted one. Each output line holds the return code, a space
    // and the answer, so success with an empty answer is "0 ".
    const std::vector<std::string> denied = RunAs(kDeniedUser, {"WINDOWSFIREWALLPORTADD", PortInfo(7006, "UDP", "x")});
    ASSERT_EQ(denied.size(), 1u);
    EXPECT_TRUE(denied[0].starts_with("1 ERROR: not authorized: ")) << denied[0];
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "");

    const std::vector<std::string> granted = RunAs(kGrantedUser, {"WINDOWSFIREWALLPORTADD", PortInfo(7006, "UDP", "x")});
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0], "0 ");
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7006/udp");
}

TEST(FirewalldBackend, AFirewallThatLeavesGivesAnError) {
    NETPAGES_REQUIRE_DESKTOP(network);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    // Opened while firewalld still runs, so the loss hits a backend that has already chosen it.
    ASSERT_TRUE(backend->Open());
    network->sandbox.Stop(Manager::Firewalld, true);
    // The error has to arrive within 4 seconds, so waiting out a long call timeout would fail as
    // well.
    const auto started = std::chrono::steady_clock::now();
    const service::test::Reply gone = Send(*backend, Command::FirewallGetException);
    EXPECT_NE(gone.answer.find("firewalld is not running"), std::string::npos) << gone.answer;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

}  // namespace
}  // namespace netpages_test

namespace netpages_test {
namespace {

TEST(FirewalldBackend, ARichRuleOfTheUsersIsAScopedRowThatCanBeDisabledAndEnabled) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7010, true);
    // Accepts one source only, so the "open" below also depends on the peer connecting from
    // 192.0.2.254.
    const std::string rule = R"(rule family="ipv4" source address="192.0.2.254" port port="7010" protocol="tcp" accept)";
    FirewallCmd({"--add-rich-rule=" + rule});
    FirewallCmd({"--permanent", "--add-rich-rule=" + rule});
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    EXPECT_EQ(Probe(network->peer, 7010), "open");
    const std::string listed = Send(*backend, Command::FirewallGetException).answer;
    EXPECT_NE(listed.find("<Port>7010</Port>\n    <Protocol>TCP</Protocol>\n    <Scope>192.0.2.254</Scope>\n    <Action>Enabled</Action>"),
              std::string::npos)
        << listed;

    EXPECT_EQ(Send(*backend, Command::FirewallPortEnable, PortSwitch(7010, "TCP", false)).answer, "");
    EXPECT_EQ(Probe(network->peer, 7010), "reject");
    // Disabled means gone from both configurations; the backend has to keep the rule itself to
    // restore it.
    EXPECT_EQ(FirewallCmd({"--list-rich-rules"}), "");
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-rich-rules"}), "");
    EXPECT_NE(Send(*backend, Command::FirewallGetException).answer.find("<Scope>192.0.2.254</Scope>\n    <Action>Disabled</Action>"),
              std::string::npos);

    EXPECT_EQ(Send(*backend, Command::FirewallPortEnable, PortSwitch(7010, "TCP", true)).answer, "");
    EXPECT_EQ(Probe(network->peer, 7010), "open");
    // Compared with the original text, so enabling must restore the source address too and not
    // just the port.
    EXPECT_EQ(FirewallCmd({"--list-rich-rules"}), rule);
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-rich-rules"}), rule);
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "") << "a scoped row never becomes a zone port";

    // Port and protocol alone select the row; the scope is not part of the parameters.
    EXPECT_EQ(Send(*backend, Command::FirewallPortRemove, "DW**7010%%SZ**TCP").answer, "");
    EXPECT_EQ(Probe(network->peer, 7010), "reject");
    EXPECT_EQ(FirewallCmd({"--list-rich-rules"}), "");
    close(listener);
}

}  // namespace
}  // namespace netpages_test
