// The linux backend through NetworkManager: reading its devices, DHCP and fixed addressing with
// checkpoints, a change that cannot activate, a manager that leaves, the choice of managers.
#include <net/if.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "base/debug_output.h"
#include "desktop_client.h"
#include "desktop_network.h"
#include "managers/desktop_managers.h"
#include "service/command_error.h"
#include "service/linux_backend.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using service::linux_system::managers::DesktopManagers;
using service::linux_system::managers::DesktopOptions;

// Gives the first line without its newline, which is the whole value for the one-line files read
// here. A file that cannot be opened gives an empty string, so the comparison fails with both
// values shown.
std::string SysfsText(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// Asks for both in the same poll, because an address can be on the link while NetworkManager is
// still busy with the device. The state field starts with its number, and 100 is the activated
// state. The result is false after 10 s without a match.
bool ReadsActivated(const std::string& link, const std::string& addresses) {
    return WaitFor([&] { return Ipv4Summary(link) == addresses && NmcliField(link, "GENERAL.STATE").starts_with("100"); },
                   10s);
}

TEST(NetworkManagerBackend, AdaptersAreNetworkManagersDevices) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // The log is shared by the whole process, so it is emptied first; the text found below then
    // comes from this Open.
    base::DebugOutput::Instance().Clear();
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    EXPECT_NE(DebugOutputText().find("addressing: NetworkManager, DNS: NetworkManager"), std::string::npos)
        << DebugOutputText();

    const Fields fixed = AdapterFields(*backend, kFixedLink);
    ASSERT_FALSE(fixed.empty()) << Send(*backend, Command::GetAdapterConfigInfo).answer;
    EXPECT_EQ(fixed.at("Index"), std::to_string(if_nametoindex(kFixedLink)));
    EXPECT_EQ(fixed.at("MAC"), SysfsText(std::string("/sys/class/net/") + kFixedLink + "/address"));
    // nmcli's terse form escapes the colons and prints capitals, while the answer has the kernel's
    // spelling: "AA\:BB" becomes "AA:BB" and then "aa:bb". The cast to unsigned char is needed
    // because tolower is undefined for negative values.
    EXPECT_EQ(fixed.at("MAC"), [] {
        std::string mac = NmcliField(kFixedLink, "GENERAL.HWADDR");
        std::erase(mac, '\\');
        for (char& c : mac) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return mac;
    }());
    EXPECT_EQ(fixed.at("Status"), "Up");
    EXPECT_EQ(fixed.at("IP"), kFixedAddress);
    EXPECT_EQ(fixed.at("Mask"), "255.255.255.0");
    EXPECT_EQ(fixed.at("Gateway"), kFixedGateway);
    EXPECT_EQ(fixed.at("DhcpEnabled"), "0");
    EXPECT_EQ(fixed.at("Desc"), "veth (npf0)");

    const std::string list = Send(*backend, Command::GetAdapterConfigInfo).answer;
    // The positions in the raw answer stand for the order of the adapters, which a lookup by name
    // would not show.
    EXPECT_LT(list.find(kFixedLink), list.find(kDhcpLink)) << "the adapter with the gateway comes first";

    // Parameters are joined by "%%", each with its own prefix: the link name after "SZ**" and the
    // index after "DW**". The index is the one the adapter answer gave, so the two commands are
    // checked to fit together.
    const Fields conn = AnswerFields(Send(*backend, Command::GetConnInfo, std::string("SZ**") + kFixedLink + "%%DW**" +
                                                                            fixed.at("Index"))
                                         .answer);
    // The answer counts bits per second, so this is 10000 Mbit/s times 1000000.
    EXPECT_EQ(conn.at("BandWidth"), "10000000000") << "NetworkManager's speed of a veth";
}

TEST(NetworkManagerBackend, DhcpThenFixedAddressing) {
    NETPAGES_REQUIRE_DESKTOP(network);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());

    // The second parameter stays empty but is still sent. An empty answer means that the command
    // succeeded.
    EXPECT_EQ(Send(*backend, Command::SetDhcpEnable, std::string("SZ**") + kDhcpLink + "%%SZ**").answer, "");
    EXPECT_TRUE(std::regex_match(Ipv4Summary(kDhcpLink), std::regex(R"(198\.51\.100\.(5\d|[6-9]\d)/24 dynamic)")))
        << Ipv4Summary(kDhcpLink) << ": the lease is in place when the command returns";
    const Fields leased = AdapterFields(*backend, kDhcpLink);
    EXPECT_EQ(leased.at("IP") + "/24 dynamic", Ipv4Summary(kDhcpLink));
    EXPECT_EQ(leased.at("DhcpEnabled"), "1");
    EXPECT_EQ(leased.at("DhcpServer"), kDhcpServer);
    // Under DHCP this field stays empty although the lease brings name servers; those show in the
    // GetDnsInfo answer below. Once a server is set by hand, the field holds it.
    EXPECT_EQ(leased.at("DNS"), "");
    // The stored profile is read as well, since a change made only to the running device would be
    // lost at the next activation.
    const std::string profile = ProfileOnDisk("np-dhcp");
    EXPECT_NE(profile.find("method=auto"), std::string::npos) << profile;

    // obtained = expiry - lease time, both from the lease NetworkManager holds.
    const Fields dhcp = AnswerFields(Send(*backend, Command::GetDhcpInfo, std::string("SZ**") + kDhcpLink).answer);
    std::smatch expiry;
    // Kept in a named variable because the match results hold iterators into this string and are
    // read after the search.
    const std::string options = NmcliField(kDhcpLink, "DHCP4.OPTION");
    ASSERT_TRUE(std::regex_search(options, expiry, std::regex(R"(expiry = (\d+))"))) << options;
    char expected[32];
    // The expiry is in seconds since 1970. The answer is expected in local time, which is why
    // localtime and not gmtime formats both values.
    const time_t expires = std::stoll(expiry[1]);
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", std::localtime(&expires));
    EXPECT_EQ(dhcp.at("LeaseTerminatesTime"), expected);
    // The lease time is 7200 s, so an expiry of 1700007200 would give 1700000000 as the time it
    // was obtained.
    const time_t obtained = expires - 7200;
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", std::localtime(&obtained));
    EXPECT_EQ(dhcp.at("LeaseObtainedTime"), expected);
    EXPECT_EQ(dhcp.at("DhcpServer"), kDhcpServer);
    const Fields dns = AnswerFields(Send(*backend, Command::GetDnsInfo).answer);
    EXPECT_EQ(dns.at("PreferedDNS"), "198.51.100.1");
    EXPECT_EQ(dns.at("AlternateDNS"), "198.51.100.2");

    // A fixed address takes two commands: this one stores the new values, and SetNetworkParm
    // applies them. The second document names the address the adapter has now, here the leased
    // one, and the link must still end up with the stored 198.51.100.20.
    EXPECT_EQ(Send(*backend, Command::RegSetIp,
                   AdapterDocument("REGIP", kDhcpLink, "198.51.100.20", "255.255.255.0", "198.51.100.1", "198.51.100.2"))
                  .answer,
              "");
    EXPECT_EQ(Send(*backend, Command::SetNetworkParm,
                   AdapterDocument("AdapterInfo", kDhcpLink, leased.at("IP"), "255.255.255.0", "", ""))
                  .answer,
              "");
    // "forever" in place of "dynamic" shows that the leased address is gone and that the new one
    // has no lifetime. As the summary is compared whole, a leftover second address would fail too.
    EXPECT_EQ(Ipv4Summary(kDhcpLink), "198.51.100.20/24 forever");
    EXPECT_EQ(NmcliField(kDhcpLink, "IP4.ADDRESS"), "198.51.100.20/24");
    EXPECT_EQ(NmcliField(kDhcpLink, "IP4.GATEWAY"), "198.51.100.1");
    const Fields fixed = AdapterFields(*backend, kDhcpLink);
    EXPECT_EQ(fixed.at("DhcpEnabled"), "0");
    EXPECT_EQ(fixed.at("DNS"), "198.51.100.2");
    const std::string fixedProfile = ProfileOnDisk("np-dhcp");
    EXPECT_NE(fixedProfile.find("method=manual"), std::string::npos) << fixedProfile;
    EXPECT_NE(fixedProfile.find("198.51.100.20/24"), std::string::npos) << fixedProfile;
    EXPECT_NE(fixedProfile.find("dns=198.51.100.2;"), std::string::npos) << fixedProfile;
}

// `nmcli -g FIELD connection show PROFILE`, without the escapes of its terse form.
std::string ProfileField(const std::string& profile, const std::string& field) {
    std::string text = RunChecked({"nmcli", "-g", field, "connection", "show", profile});
    // Needed above all for IPv6, where "2001\:db8\:2\:\:10/64" has to become "2001:db8:2::10/64".
    // Every backslash goes, so this does not suit a value that contains one itself.
    std::erase(text, '\\');
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// What an addressing change does not name, in the profile and on the link.
struct Untouched {
    std::string ipv6;
    std::string search;
    std::string mtu;
    std::string routes;
};
// Apart from the search domain, each member joins the profile's value and the link's with " | ",
// so one comparison catches a change on either side. The scope filter leaves out link-local IPv6
// addresses, and "proto static" leaves out the subnet route the kernel makes for each address,
// which rightly changes with the address.
Untouched UntouchedOf(const std::string& profile, const std::string& link) {
    return {ProfileField(profile, "ipv6.addresses") + " | " +
                RunChecked({"ip", "-6", "-br", "addr", "show", "dev", link, "scope", "global"}),
            ProfileField(profile, "ipv4.dns-search"),
            ProfileField(profile, "802-3-ethernet.mtu") + " | " + SysfsText("/sys/class/net/" + link + "/mtu"),
            ProfileField(profile, "ipv4.routes") + " | " +
                RunChecked({"ip", "-4", "route", "show", "dev", link, "proto", "static"})};
}

// The plus sign adds to a list, while the names without it replace the value. Modifying alters the
// profile alone; only bringing the connection up puts the settings on the link, so call this
// before taking the values to compare with.
void GiveMoreSettings(const std::string& profile, const std::string& extraAddress, const std::string& ipv6,
                      const std::string& route) {
    RunChecked({"nmcli", "connection", "modify", profile, "+ipv4.addresses", extraAddress, "ipv4.dns-search",
                "example.test", "ipv6.method", "manual", "ipv6.addresses", ipv6, "ethernet.mtu", "1400", "+ipv4.routes",
                route});
    RunChecked({"nmcli", "connection", "up", profile});
}

TEST(NetworkManagerBackend, FixedAddressTakesTheFirstOnesPlaceAndKeepsTheRest) {
    NETPAGES_REQUIRE_DESKTOP(network);
    GiveMoreSettings("np-fixed", "192.0.2.11/24", "2001:db8:2::10/64", "203.0.113.0/24 192.0.2.254");
    const Untouched before = UntouchedOf("np-fixed", kFixedLink);
    // Makes sure the extra settings really are there, since two empty readings would also compare
    // equal later. The text spans the join: the end of the profile's value, then the link name
    // with which the brief output of `ip` starts.
    ASSERT_NE(before.ipv6.find("2001:db8:2::10/64 | npf0"), std::string::npos) << before.ipv6;
    ASSERT_NE(before.routes.find("203.0.113.0/24 via 192.0.2.254"), std::string::npos) << before.routes;
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    struct Case {
        const char* ip;
        const char* profileAddresses;  // afterwards
        const char* linkAddresses;
    };
    // The order matters, as the second case starts from what the first leaves. First .40 takes the
    // place of .10 and .11 stays second. Then .11 is asked for while it is already the second
    // address: it replaces .40 and must be listed once, not twice.
    for (const Case& test :
         {Case{"192.0.2.40", "192.0.2.40/24, 192.0.2.11/24", "192.0.2.40/24 forever, 192.0.2.11/24 forever"},
          Case{"192.0.2.11", "192.0.2.11/24", "192.0.2.11/24 forever"}}) {
        SCOPED_TRACE(test.ip);
        // Read again in each round, because the applying command is given the current address and
        // that is .40 by the second case.
        const Fields shown = AdapterFields(*backend, kFixedLink);
        EXPECT_EQ(Send(*backend, Command::RegSetIp,
                       AdapterDocument("REGIP", kFixedLink, test.ip, "255.255.255.0", kFixedGateway, ""))
                      .answer,
                  "");
        EXPECT_EQ(
            Send(*backend, Command::SetNetworkParm,
                 AdapterDocument("AdapterInfo", kFixedLink, shown.at("IP"), shown.at("Mask"), shown.at("Gateway"), ""))
                .answer,
            "");
        EXPECT_EQ(ProfileField("np-fixed", "ipv4.addresses"), test.profileAddresses);
        EXPECT_EQ(Ipv4Summary(kFixedLink), test.linkAddresses);
        EXPECT_EQ(AdapterFields(*backend, kFixedLink).at("IP"), test.ip);
        const Untouched after = UntouchedOf("np-fixed", kFixedLink);
        EXPECT_EQ(after.ipv6, before.ipv6);
        EXPECT_EQ(after.search, "example.test");
        // The profile's value and the link's own, both still as GiveMoreSettings set them; a
        // profile activated without its MTU would show a different second number.
        EXPECT_EQ(after.mtu, "1400 | 1400");
        EXPECT_EQ(after.routes, before.routes);
    }
}

TEST(NetworkManagerBackend, DhcpTakesThePlaceOfTheFixedAddressesAndKeepsTheRest) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // Adds a second fixed address, so that the test can tell removing all of them from removing
    // just the first.
    GiveMoreSettings("np-dhcp", "198.51.100.8/24", "2001:db8:3::9/64", "203.0.113.0/24 198.51.100.1");
    const Untouched before = UntouchedOf("np-dhcp", kDhcpLink);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    EXPECT_EQ(Send(*backend, Command::SetDhcpEnable, std::string("SZ**") + kDhcpLink + "%%SZ**").answer, "");
    EXPECT_EQ(ProfileField("np-dhcp", "ipv4.addresses"), "")
        << "the server's address takes the place of every fixed one";
    EXPECT_TRUE(std::regex_match(Ipv4Summary(kDhcpLink), std::regex(R"(198\.51\.100\.(5\d|[6-9]\d)/24 dynamic)")))
        << Ipv4Summary(kDhcpLink);
    const Untouched after = UntouchedOf("np-dhcp", kDhcpLink);
    EXPECT_EQ(after.ipv6, before.ipv6);
    EXPECT_EQ(after.search, "example.test");
    EXPECT_EQ(after.mtu, "1400 | 1400");
    EXPECT_EQ(after.routes, before.routes);
}

TEST(NetworkManagerBackend, AChangeThatCannotActivateIsRolledBack) {
    NETPAGES_REQUIRE_DESKTOP(network);
    DesktopOptions options;
    options.stateDirectory = std::getenv("NETPAGES_LINUX_STATE");  // the sandbox's, never the machine's
    // The fixed link has no DHCP server: this does not activate, and the limit ends it before the
    // device would be left asking.
    options.activationLimit = 1500ms;
    // The managers are used directly here, which lets the test pass its own limit and catch the
    // CommandError itself instead of reading a reply.
    DesktopManagers managers(options);
    // The whole text of the profile is kept, so the comparison at the end finds any trace the
    // failed change leaves on disk.
    const std::string before = ProfileOnDisk("np-fixed");

    const auto started = std::chrono::steady_clock::now();
    try {
        ASSERT_NE(managers.Addressing(), nullptr);
        managers.Addressing()->EnableDhcp({kFixedLink, {}});
        ADD_FAILURE() << "the change activated";
    } catch (const service::CommandError& error) {
        // The message gives whole seconds, so the limit of 1500 ms reads as 1 s.
        EXPECT_NE(std::string(error.what()).find("within 1 s; the change was rolled back"), std::string::npos) << error.what();
    }
    // Leaves room for the rollback on top of the 1.5 s limit, but not for a wait of
    // NetworkManager's own length for a DHCP server.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Polled rather than read once, because the restored connection may still be activating when
    // the error arrives.
    EXPECT_TRUE(ReadsActivated(kFixedLink, "192.0.2.10/24 forever")) << Ipv4Summary(kFixedLink);
    EXPECT_EQ(NmcliField(kFixedLink, "GENERAL.CONNECTION"), "np-fixed");
    EXPECT_EQ(ProfileOnDisk("np-fixed"), before);
}

TEST(NetworkManagerBackend, AManagerThatLeavesGivesAnErrorAndOneThatComesBackIsTaken) {
    NETPAGES_REQUIRE_DESKTOP(network);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    ASSERT_FALSE(AdapterFields(*backend, kFixedLink).empty());

    // The backend stays open across the stop, so it has already settled on NetworkManager. It must
    // report the loss and not quietly answer from the kernel.
    network->sandbox.Stop(Manager::NetworkManager, true);
    const auto started = std::chrono::steady_clock::now();
    const service::test::Reply gone = Send(*backend, Command::GetAdapterConfigInfo);
    EXPECT_NE(gone.returned, 0);
    EXPECT_NE(gone.answer.find("NetworkManager is not running"), std::string::npos) << gone.answer;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);

    // Removes the lines of the first Open, which also named NetworkManager and would satisfy the
    // last check of this test.
    base::DebugOutput::Instance().Clear();
    // The manager is chosen in Open, so closing and opening again is what makes the backend notice
    // the change, here and after the restart below.
    backend->Close();
    ASSERT_TRUE(backend->Open());
    EXPECT_NE(DebugOutputText().find("addressing: kernel"), std::string::npos) << DebugOutputText();

    std::string why;
    ASSERT_TRUE(network->sandbox.Run(Manager::NetworkManager, why)) << why;
    backend->Close();
    ASSERT_TRUE(backend->Open());
    EXPECT_NE(DebugOutputText().find("addressing: NetworkManager"), std::string::npos) << DebugOutputText();
}

TEST(NetworkManagerBackend, AManagerThatStopsAnsweringGivesAnErrorNotAHang) {
    NETPAGES_REQUIRE_DESKTOP(network);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    // Unlike in the test before, the manager is still present and merely silent, so only a time
    // limit on the call can end the wait. The error therefore names the call and the limit, not a
    // missing manager.
    network->sandbox.Pause(Manager::NetworkManager, true);
    const auto started = std::chrono::steady_clock::now();
    const service::test::Reply stuck = Send(*backend, Command::GetAdapterConfigInfo);
    const auto took = std::chrono::steady_clock::now() - started;
    // Resumed before anything is checked, since the last check needs answers again. The time was
    // taken before this, so resuming does not count in it.
    network->sandbox.Pause(Manager::NetworkManager, false);
    EXPECT_NE(stuck.answer.find("NetworkManager did not answer GetDevices within 3.0 s"), std::string::npos) << stuck.answer;
    // More than one limit of 3.0 s but less than two: a second call that also waited its full time
    // would take 6 s and fail here.
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(AdapterFields(*backend, kFixedLink).empty()) << "answers again once it goes on";
}

TEST(NetworkManagerBackend, TheSettingForcesTheKernelPathOrIsRefused) {
    NETPAGES_REQUIRE_DESKTOP(network);
    service::LinuxOptions options = service::LinuxOptionsFromEnvironment();
    options.managerSetting = "kernel";
    base::DebugOutput::Instance().Clear();
    auto kernel = service::CreateLinuxBackend(options);
    kernel->Open();
    EXPECT_NE(DebugOutputText().find("addressing: kernel, DNS: kernel, firewall: kernel"), std::string::npos)
        << DebugOutputText();
    // NetworkManager is still running, so this shows the kernel path reading the same address on
    // its own.
    EXPECT_EQ(AdapterFields(*kernel, kFixedLink).at("IP"), kFixedAddress);

    // A value that is not accepted does not stop the backend from being created; the refusal
    // arrives as the reply to the first command and quotes the setting.
    options.managerSetting = "desktop";
    auto refused = service::CreateLinuxBackend(options);
    const service::test::Reply reply = Send(*refused, Command::GetAdapterConfigInfo);
    EXPECT_NE(reply.returned, 0);
    EXPECT_NE(reply.answer.find("NETPAGES_LINUX_MANAGER \"desktop\""), std::string::npos) << reply.answer;
}

// Runs commands through the helper program as another user; one output line per command.
std::vector<std::string> RunAs(const SandboxUser& user, const std::vector<std::string>& commandsAndParameters) {
    Arguments command = {std::string(NETPAGES_DESKTOP_COMMAND)};
    command.insert(command.end(), commandsAndParameters.begin(), commandsAndParameters.end());
    // The exit status tells whether the helper itself ran. A refused command still leaves it at 0
    // and shows only in its line, such as "1 ERROR: not authorized: ...".
    const CommandResult result = RunCommand(DesktopSandbox::AsUser(user, command), 30s);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> lines;
    std::istringstream output(result.output);
    for (std::string line; std::getline(output, line);) lines.push_back(line);
    return lines;
}

TEST(NetworkManagerBackend, PolkitGrantsOneUserAndDeniesAnother) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const std::vector<std::string> change = {
        "REGSETIP", AdapterDocument("REGIP", kDhcpLink, "198.51.100.30", "255.255.255.0", "", ""), "SETNETWORKPARM",
        AdapterDocument("AdapterInfo", kDhcpLink, "198.51.100.9", "255.255.255.0", "", "")};
    const std::string before = Ipv4Summary(kDhcpLink);
    const std::string profile = ProfileOnDisk("np-dhcp");

    // The denied user goes first, while the address and profile read above still hold; the granted
    // user's run changes both.
    const std::vector<std::string> denied = RunAs(kDeniedUser, change);
    ASSERT_EQ(denied.size(), 2u);
    EXPECT_EQ(denied[0], "0 ") << "storing changes nothing yet";
    EXPECT_TRUE(denied[1].starts_with("1 ERROR: not authorized: ")) << denied[1];
    EXPECT_EQ(Ipv4Summary(kDhcpLink), before);
    EXPECT_EQ(ProfileOnDisk("np-dhcp"), profile);

    // The same commands as before, so the user is the only difference between refusal and success.
    const std::vector<std::string> granted = RunAs(kGrantedUser, change);
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[1], "0 ");
    EXPECT_EQ(Ipv4Summary(kDhcpLink), "198.51.100.30/24 forever");
}

// A checkpoint only guards a change. Being refused one must not refuse the change itself, so the
// reply, the link and the stored profile are all checked.
TEST(NetworkManagerBackend, AUserRefusedCheckpointsStillChangesTheProfile) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const std::vector<std::string> changed =
        RunAs(kNoCheckpointUser,
              {"REGSETIP", AdapterDocument("REGIP", kDhcpLink, "198.51.100.31", "255.255.255.0", "", ""),
               "SETNETWORKPARM", AdapterDocument("AdapterInfo", kDhcpLink, "198.51.100.9", "255.255.255.0", "", "")});
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[1], "0 ");
    EXPECT_EQ(Ipv4Summary(kDhcpLink), "198.51.100.31/24 forever");
    EXPECT_NE(ProfileOnDisk("np-dhcp").find("198.51.100.31/24"), std::string::npos);
}

}  // namespace
}  // namespace netpages_test
