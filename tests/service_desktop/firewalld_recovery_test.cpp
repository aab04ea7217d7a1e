// firewalld changes that are cut short: the backend killed at each D-Bus message it sends, or
// firewalld stopped for longer than a call may take, end as before the change or as after it
// once the backend opens again; "on" closes every zone; a reload of ours keeps the runtime.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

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

struct Step {
    std::string command;
    std::string parameters;
};

// The helper program's answer to one command, "" when it did not finish (killed).
std::string Helper(const Step& step, int killAtMessage = 0) {
    Arguments command = {"env", "ASAN_OPTIONS=detect_leaks=0"};
    if (killAtMessage > 0)
        command.insert(command.end(), {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=sendmsg", "-e",
                                       "inject=sendmsg:signal=KILL:when=" + std::to_string(killAtMessage)});
    command.insert(command.end(), {std::string(NETPAGES_DESKTOP_COMMAND), step.command, step.parameters});
    const CommandResult result = RunCommand(command, 60s);
    std::string line = result.output;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return result.status == 0 ? line : "";
}

struct CutShort {
    Step change;
    Step undo;
    int port;
    bool opens;  // the change opens the port (else it closes it)
};

// Kills the backend at its first message, its second, ... until the change gets through; after
// each kill the backend opens again, and the zones must be as before or as after.
void KillAtEveryMessage(const DesktopNetwork& network, const CutShort& test) {
    // A listener per connection: one never accepted fills its queue.
    // Neither outcome drops a connection: an unanswered one meets firewalld still putting its
    // rules in place after the reopening's reload, and is tried again for a while.
    const auto probe = [&] {
        const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, test.port, true);
        std::string met = Probe(network.peer, test.port);
        for (int attempt = 0; met == "drop" && attempt < 3; ++attempt) met = Probe(network.peer, test.port);
        close(listener);
        return met;
    };
    const std::string before = AllZones();
    ASSERT_EQ(Helper(test.change), "0 ");
    const std::string after = AllZones();
    ASSERT_NE(after, before);
    ASSERT_EQ(Helper(test.undo), "0 ");
    ASSERT_EQ(AllZones(), before);
    for (int message = 1; message < 200; ++message) {
        const bool finished = Helper(test.change, message) == "0 ";
        EXPECT_FALSE(Helper({"WINDOWSFIREWALLISON", ""}).empty()) << "opening again";
        const std::string now = AllZones();
        EXPECT_TRUE(now == before || now == after) << "killed at message " << message << ":\n" << now;
        EXPECT_EQ(probe(), (now == after) == test.opens ? "open" : "reject")
            << "killed at message " << message;
        if (finished) break;
        if (now == after) {
            ASSERT_EQ(Helper(test.undo), "0 ");
        }
    }
}

const Step kOff{"WINDOWSFIREWALLDISABLE", ""};
const Step kOn{"WINDOWSFIREWALLENABLE", ""};
const Step kAddPort{"WINDOWSFIREWALLPORTADD", PortInfo(7031, "TCP", "Cut short")};
const Step kRemovePort{"WINDOWSFIREWALLPORTREMOVE", "DW**7031%%SZ**TCP"};

TEST(FirewalldCutShort, OffKilledAtEveryMessage) {
    NETPAGES_REQUIRE_DESKTOP(network);
    KillAtEveryMessage(*network, {kOff, kOn, 7030, true});
}

TEST(FirewalldCutShort, OnKilledAtEveryMessage) {
    NETPAGES_REQUIRE_DESKTOP(network);
    ASSERT_EQ(Helper(kOff), "0 ");
    KillAtEveryMessage(*network, {kOn, kOff, 7030, false});
}

TEST(FirewalldCutShort, PortAddKilledAtEveryMessage) {
    NETPAGES_REQUIRE_DESKTOP(network);
    KillAtEveryMessage(*network, {kAddPort, kRemovePort, 7031, true});
}

TEST(FirewalldCutShort, PortRemoveKilledAtEveryMessage) {
    NETPAGES_REQUIRE_DESKTOP(network);
    ASSERT_EQ(Helper(kAddPort), "0 ");
    KillAtEveryMessage(*network, {kRemovePort, kAddPort, 7031, false});
}

// firewalld stopped from the change's first step on, for longer than a call may take: it
// carries the calls out once it goes on, and the answer says what it did.
TEST(FirewalldCutShort, AFirewallStoppedMidChangeGivesATrueAnswer) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7032, true);
    const std::filesystem::path journal = std::string(std::getenv("NETPAGES_LINUX_STATE")) + "/firewalld.change.json";
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    ASSERT_TRUE(backend->Open());
    for (const Step& step : {kOff, Step{"WINDOWSFIREWALLPORTADD", PortInfo(7032, "TCP", "Stopped")}}) {
        std::atomic<bool> done = false;
        std::thread stopper([&] {
            while (!done && !std::filesystem::exists(journal)) std::this_thread::sleep_for(1ms);
            if (done) return;
            network->sandbox.Pause(Manager::Firewalld, true);
            std::this_thread::sleep_for(4s);
            network->sandbox.Pause(Manager::Firewalld, false);
        });
        const Command command = service::FindCommand(FromUtf8(step.command).GetString())->command;
        const service::test::Reply reply = Send(*backend, command, step.parameters);
        done = true;
        stopper.join();
        EXPECT_EQ(reply.answer, "") << step.command;
    }
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "0");
    EXPECT_EQ(FirewallCmd({"--list-ports"}), "7032/tcp");
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-ports"}), "7032/tcp");
    EXPECT_EQ(FirewallCmd({"--permanent", "--list-rich-rules"}).find("-32768") != std::string::npos, true);
    EXPECT_FALSE(std::filesystem::exists(journal));
    close(listener);
}

TEST(FirewalldOnAndOff, OnClosesTheZoneTheInterfacesLeft) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7033, true);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    EXPECT_EQ(Send(*backend, Command::FirewallDisable).answer, "");
    for (const char* link : {kFixedLink, kDhcpLink}) FirewallCmd({"--zone=home", std::string("--change-interface=") + link});
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "0") << "public still accepts everything";

    EXPECT_EQ(Send(*backend, Command::FirewallEnable).answer, "");
    EXPECT_EQ(Send(*backend, Command::FirewallIsOn).answer, "1");
    EXPECT_EQ(AllZones().find("-32768"), std::string::npos) << AllZones();
    EXPECT_EQ(Probe(network->peer, 7033), "reject");
    close(listener);
}

// Every kind of runtime-only setting, in the zone of the interfaces and in another one, stays
// through the reload a program exception needs; deleting it leaves no service of ours behind.
TEST(FirewalldRuntime, RuntimeOnlySettingsOutliveAProgramException) {
    NETPAGES_REQUIRE_DESKTOP(network);
    const int listener = BoundSocket(SOCK_STREAM, kFixedAddress, 7034, true);
    for (const Arguments& setting : std::vector<Arguments>{
             {"--add-port=7035/tcp"},
             {"--add-service=http"},
             {"--add-rich-rule=rule family=\"ipv4\" source address=\"192.0.2.7\" port port=\"7036\" protocol=\"tcp\" accept"},
             {"--add-masquerade"},
             {"--add-forward-port=port=7037:proto=tcp:toport=7038"},
             {"--add-source=203.0.113.0/24"},
             {"--add-protocol=gre"},
             {"--add-source-port=7039/udp"},
             {"--add-icmp-block=echo-request"},
             {"--zone=home", "--add-port=7040/udp"},
             {"--zone=work", std::string("--change-interface=") + kDhcpLink},
         })
        FirewallCmd(setting);
    const std::string before = AllZones();
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string service = service::linux_system::managers::ProgramServiceName(program);
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());

    EXPECT_EQ(Send(*backend, Command::FirewallAppAdd, "SZ**" + program).answer, "");
    EXPECT_EQ(Probe(network->peer, 7034), "open");
    std::string added = AllZones();
    for (size_t at; (at = added.find(service + " ")) != std::string::npos;) added.erase(at, service.size() + 1);
    EXPECT_EQ(added, before) << "all but our service in the zones concerned";

    EXPECT_EQ(Send(*backend, Command::FirewallAppRemove, "SZ**" + program).answer, "");
    EXPECT_EQ(AllZones(), before);
    EXPECT_EQ(FirewallCmd({"--get-services"}).find(service), std::string::npos) << "the runtime forgot it";
    close(listener);
}

}  // namespace
}  // namespace netpages_test
