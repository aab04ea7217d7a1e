// Name servers behind systemd-resolved's stub (a stand-in for resolved on the private bus), and
// the refusal while ufw owns the firewall.
#include <net/if.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "base/debug_output.h"
#include "desktop_client.h"
#include "desktop_network.h"
#include "managers/desktop_managers.h"
#include "managers/manager_choice.h"
#include "service/command_error.h"
#include "service/linux_backend.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using namespace service::linux_system::managers;

// Truncates, so each call replaces the whole file. The temporary stream is destroyed at the end of
// the statement, which flushes it before the next line can read the file.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

TEST(ResolvedDns, ServersComeFromResolvedWhenResolvConfNamesItsStub) {
    NETPAGES_REQUIRE_DESKTOP(network);
    // With NetworkManager gone the addressing falls to the kernel, which the debug output checked
    // below names beside resolved.
    network->sandbox.Stop(Manager::NetworkManager);
    WriteText(TestResolvConfPath(), "nameserver 127.0.0.53\noptions edns0\n");
    const std::string link = std::to_string(if_nametoindex(kFixedLink));
    BackgroundProcess resolved({"/usr/bin/python3", std::string(NETPAGES_FAKE_RESOLVED), "192.0.2.53", link, "192.0.2.54"});
    // Starting the process does not mean it owns its bus name yet; a backend opened too early
    // could miss it.
    ASSERT_TRUE(WaitFor([] { return BusNameOwned("org.freedesktop.resolve1"); }, 10s));

    // Emptied first, so the line searched for below can only come from this opening.
    base::DebugOutput::Instance().Clear();
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    EXPECT_NE(DebugOutputText().find("addressing: kernel, DNS: systemd-resolved"), std::string::npos) << DebugOutputText();
    const Fields dns = AnswerFields(Send(*backend, Command::GetDnsInfo).answer);
    EXPECT_EQ(dns.at("PreferedDNS"), "192.0.2.53");
    EXPECT_EQ(dns.at("AlternateDNS"), "192.0.2.54");
    EXPECT_EQ(AdapterFields(*backend, kFixedLink).at("DNS"), "192.0.2.54");
    EXPECT_EQ(AdapterFields(*backend, kDhcpLink).at("DNS"), "");

    WriteText(TestResolvConfPath(), "nameserver 198.51.100.7\n");
    backend->Close();
    ASSERT_TRUE(backend->Open());
    EXPECT_EQ(AnswerFields(Send(*backend, Command::GetDnsInfo).answer).at("PreferedDNS"), "198.51.100.7")
        << "without the stub, resolv.conf is the truth";
}

TEST(UfwFirewall, EveryFirewallCommandNamesUfwAndChangesNothing) {
    const std::string config = testing::TempDir() + "/ufw.conf";
    struct Case {
        const char* text;
        bool enabled;
    };
    // Quotes around the value are accepted and a missing ENABLED line counts as off.
    for (const Case& ufw : {Case{"# comment\nENABLED=yes\nLOGLEVEL=low\n", true}, Case{"ENABLED=\"yes\"\n", true},
                            Case{"ENABLED=no\n", false}, Case{"LOGLEVEL=low\n", false}}) {
        WriteText(config, ufw.text);
        EXPECT_EQ(UfwEnabled(config), ufw.enabled) << ufw.text;
    }
    EXPECT_FALSE(UfwEnabled(testing::TempDir() + "/no-such-ufw.conf"));

    WriteText(config, "ENABLED=yes\n");
    DesktopOptions options;
    options.stateDirectory = testing::TempDir();  // never the machine's
    options.choice.ufwConfig = config;
    options.choice.resolverFile = testing::TempDir() + "/no-such-resolv.conf";
    DesktopManagers managers(options);
    // A running firewalld is chosen even though the ufw.conf above says yes, so ufw's refusal
    // cannot be seen then.
    if (managers.Choice().firewall == Owner::Firewalld) GTEST_SKIP() << "firewalld runs on this machine's bus";
    EXPECT_EQ(managers.Choice().firewall, Owner::Ufw);
    service::FirewallOwner* firewall = managers.Firewall();
    ASSERT_NE(firewall, nullptr);
    const std::function<void()> operations[] = {
        [&] { firewall->IsOn(); }, [&] { firewall->SetEnabled(false); },
        [&] { firewall->AddPort({8080, service::Protocol::Tcp, "web"}); }, [&] { firewall->ExceptionListXml(); }};
    for (const std::function<void()>& operation : operations) {
        try {
            operation();
            // Reached only when the operation returned instead of throwing; the loop still tries
            // the remaining ones.
            ADD_FAILURE() << "answered";
        } catch (const service::CommandError& error) {
            EXPECT_NE(std::string(error.what()).find("managed by ufw"), std::string::npos) << error.what();
        }
    }
    // Unlike the operations above, this question is answered without throwing while ufw is the
    // owner.
    EXPECT_TRUE(firewall->GuardsAdapters());
}

}  // namespace
}  // namespace netpages_test
