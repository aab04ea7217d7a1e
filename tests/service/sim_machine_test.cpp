// Behaviour of the simulated machine beyond the shared suite: time, rates, faults and the state file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "service/sim_backend.h"
#include "service_suite.h"
#include "test_records.h"

namespace service {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using suite::Children;
using suite::Runs;
using suite::Text;

// Tests change this text by searching for pieces of it, so the spelling of the seed, the first
// fault and lan's static element matters. The adapter other holds the first of the two addresses
// in lan's pool. The endpoints differ on purpose: download only, idle, opening and closing in a
// cycle, loopback, and upload only on the second adapter.
const std::string kScenario = R"(<scenario seed="5" start="2026-03-02T08:00:00Z">
  <adapters>
    <adapter index="1" name="lan" desc="Lan" speed="100000000" uptime="60">
      <dhcp server="192.0.2.1" pool="192.0.2.50-192.0.2.51" mask="255.255.255.0" gateway="192.0.2.1"
            lease="3600" offerDelay="3000"/>
      <static ip="192.0.2.20" mask="255.255.255.0" gateway="192.0.2.1"/>
    </adapter>
    <adapter index="2" name="other" desc="Other">
      <static ip="192.0.2.50" mask="255.255.255.0"/>
    </adapter>
  </adapters>
  <processes><process name="app" path="/usr/bin/app"/></processes>
  <endpoints>
    <tcp adapter="lan" port="40000" remote="203.0.113.1:443" state="ESTABLISHED" process="app" down="100"/>
    <tcp adapter="lan" port="41000" remote="203.0.113.2:443" state="ESTABLISHED" process="app"/>
    <tcp adapter="lan" port="42000" remote="203.0.113.3:443" state="ESTABLISHED" process="app" down="5" up="5"
         cycle="10" lifetime="5"/>
    <tcp local="127.0.0.1:5000" remote="127.0.0.1:5001" state="ESTABLISHED" process="app" down="50"/>
    <udp adapter="other" port="6000" process="app" up="20"/>
  </endpoints>
  <firewall on="yes"/>
  <faults>
    <fault command="GETDNSINFO" kind="empty" count="1"/>
    <fault command="WINDOWSFIREWALLDISABLE" kind="error" text="policy locked"/>
    <fault command="GETDHCPINFO" kind="delay" delay="1500"/>
  </faults>
</scenario>
)";

// A simulated machine on a virtual clock that starts at 1000 s.
class SimMachine : public testing::Test {
protected:
    // The clock and the sleep refer to the fixture, so a machine must not be used after the test
    // that made it. Sleep just notes the time asked for: it neither waits nor moves m_now. Without
    // a state path the machine starts from the scenario alone.
    std::unique_ptr<Backend> Make(const std::string& scenario = kScenario, const std::string& statePath = "") {
        SimOptions options;
        options.scenarioText = scenario;
        options.statePath = statePath;
        options.clock = [this] { return m_now; };
        options.sleep = [this](milliseconds time) { m_slept.push_back(time); };
        return CreateSimBackend(std::move(options));
    }

    // The returned value of the last command stays in m_returned. Check it before the next Ask,
    // and mind that Adapter asks too.
    std::string Ask(Backend& backend, Command command, const std::string& param = "", const std::string& type = "") {
        const test::Reply reply = test::Execute(backend, test::PageRecord(command, param, type));
        m_returned = reply.returned;
        return reply.answer;
    }

    // Asks again on each call, so the result shows the adapter at the present m_now. The answer
    // lists the adapters one after another, and Index marks where each begins. An unknown name
    // gives no elements.
    suite::Elements Adapter(Backend& backend, const std::string& name) {
        for (const suite::Elements& adapter : Runs(Children(Ask(backend, Command::GetAdapterConfigInfo)), "Index")) {
            if (Text(adapter, "Name") == name) return adapter;
        }
        return {};
    }

    // Time stands still unless a test adds to this, which is why the tests can expect exact
    // seconds.
    milliseconds m_now{1000000};
    std::vector<milliseconds> m_slept;
    int m_returned = 0;
};

// Storing and applying a configuration take the same body under different roots, REGIP and
// AdapterInfo. The adapter, mask and gateway are fixed, so tests vary just the address.
std::string RegIp(const std::string& root, const std::string& ip) {
    return "<" + root + "><AdapterName>lan</AdapterName><IP>" + ip +
           "</IP><NetMask>255.255.255.0</NetMask><NetGate>192.0.2.1</NetGate><DNSServer></DNSServer></" + root + ">";
}

TEST_F(SimMachine, DhcpShowsNoAddressUntilTheOfferThenALeaseThatRenews) {
    const auto machine = Make();
    EXPECT_EQ(Ask(*machine, Command::SetDhcpEnable, "SZ**lan%%SZ**", "DW"), "");
    // One millisecond short of the offerDelay of 3000; the single millisecond added further down
    // brings the offer.
    m_now += milliseconds(2999);
    suite::Elements lan = Adapter(*machine, "lan");
    EXPECT_EQ(Text(lan, "IP"), "0.0.0.0");
    EXPECT_EQ(Text(lan, "Mask"), "") << "blank, so that the page proposes a mask for a fixed address";
    EXPECT_EQ(Text(lan, "DhcpEnabled"), "1");
    // While no server has answered, the adapter list gives the broadcast address as the server,
    // and GetDhcpInfo leaves it blank.
    EXPECT_EQ(Text(lan, "DhcpServer"), "255.255.255.255");
    EXPECT_EQ(Text(Children(Ask(*machine, Command::GetDhcpInfo, "SZ**lan", "SZ")), "DhcpServer"), "");

    m_now += milliseconds(1);
    lan = Adapter(*machine, "lan");
    EXPECT_EQ(Text(lan, "IP"), "192.0.2.51") << "the pool's first address is held by the other adapter";
    EXPECT_EQ(Text(lan, "Gateway"), "192.0.2.1");
    EXPECT_EQ(Text(lan, "DhcpServer"), "192.0.2.1");
    // The scenario starts at 08:00:00 and the offer comes 3 s later. The lease of 3600 s then ends
    // at 09:00:03.
    EXPECT_EQ(Text(lan, "LeaseObtained"), "2026-03-02 08:00:03");
    EXPECT_EQ(Text(lan, "LeaseExpires"), "2026-03-02 09:00:03");
    // The connection time counts from the lease, not from the start of the machine 3 s before.
    EXPECT_EQ(Text(Children(Ask(*machine, Command::GetConnInfo, "SZ**lan%%DW**1", "SZDW")), "ConnTime"), "0");

    // Half of the 3600 s lease has now passed, and that is when it renews: obtained at 08:30:03,
    // it runs for a full hour again.
    m_now += seconds(1800);
    const suite::Elements renewed = Children(Ask(*machine, Command::GetDhcpInfo, "SZ**lan", "SZ"));
    EXPECT_EQ(Text(renewed, "LeaseObtainedTime"), "2026-03-02 08:30:03");
    EXPECT_EQ(Text(renewed, "LeaseTerminatesTime"), "2026-03-02 09:30:03");
}

// Changing an address takes two commands: RegSetIp stores the new configuration, and
// SetNetworkParm applies it. The second names the address the adapter holds at that moment, not
// the new one.
TEST_F(SimMachine, ApplyingRefusesAnAddressTheAdapterDoesNotHold) {
    const auto machine = Make();
    EXPECT_EQ(Ask(*machine, Command::RegSetIp, RegIp("REGIP", "192.0.2.30"), "SZ"), "");
    EXPECT_NE(Ask(*machine, Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.99"), "SZ"), "");
    EXPECT_EQ(Text(Adapter(*machine, "lan"), "IP"), "192.0.2.20");

    EXPECT_EQ(Ask(*machine, Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.20"), "SZ"), "");
    EXPECT_EQ(Text(Adapter(*machine, "lan"), "IP"), "192.0.2.30");
    // Applying restarts the connection time, so 5 s later it reads 5.
    m_now += seconds(5);
    EXPECT_EQ(Text(Children(Ask(*machine, Command::GetConnInfo, "SZ**lan%%DW**1", "SZDW")), "ConnTime"), "5");
    // This time the address named is the one now held, so the refusal can come only from there
    // being nothing left to apply.
    EXPECT_NE(Ask(*machine, Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.30"), "SZ"), "")
        << "the stored configuration was used up";
}

// The further fixed addresses of the adapter, as the state file keeps them.
std::vector<std::string> OtherAddressesIn(const std::string& stateFile, const std::string& adapter) {
    // Reads the file itself, because the adapter list shows just the first address. Each entry has
    // the form ip/mask. The name goes into the XPath between single quotes and so must not contain
    // one.
    pugi::xml_document state;
    EXPECT_TRUE(state.load_file(stateFile.c_str())) << stateFile;
    std::vector<std::string> addresses;
    for (const pugi::xpath_node node : state.select_nodes(("//adapter[@name='" + adapter + "']/address").c_str()))
        addresses.push_back(node.node().attribute("ip").value() + std::string("/") +
                            node.node().attribute("mask").value());
    return addresses;
}

// The lan adapter starts with three addresses here, and each case checks which of them are left
// after a change.
TEST_F(SimMachine, ChangesKeepTheAddressesTheyDoNotName) {
    std::string scenario = kScenario;
    // This must match the scenario letter for letter: if it were not found, replace would throw
    // for a position past the end.
    const std::string fixed = R"(<static ip="192.0.2.20" mask="255.255.255.0" gateway="192.0.2.1"/>)";
    scenario.replace(
        scenario.find(fixed), fixed.size(),
        fixed +
            R"(<address ip="192.0.2.21" mask="255.255.255.0"/><address ip="198.51.100.21" mask="255.255.255.128"/>)");
    struct Case {
        const char* why;
        // Commands run in this order, and each one has to succeed.
        std::vector<std::pair<Command, std::string>> commands;
        const char* first;  // the address the adapter list shows afterwards
        std::vector<std::string> others;
    };
    // In the second case .21 moves from the further addresses to the first place and .20 is gone,
    // so one further address remains. In the first case .30 replaces .20 and both others stay.
    const std::vector<Case> cases = {
        {"a new fixed address takes the first one's place",
         {{Command::RegSetIp, RegIp("REGIP", "192.0.2.30")},
          {Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.20")}},
         "192.0.2.30",
         {"192.0.2.21/255.255.255.0", "198.51.100.21/255.255.255.128"}},
        {"one of the others becomes the first",
         {{Command::RegSetIp, RegIp("REGIP", "192.0.2.21")},
          {Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.20")}},
         "192.0.2.21",
         {"198.51.100.21/255.255.255.128"}},
        {"DHCP takes the place of every fixed address", {{Command::SetDhcpEnable, "SZ**lan%%SZ**"}}, "0.0.0.0", {}},
    };
    const std::string state = (std::filesystem::temp_directory_path() / "netpages_sim_addresses.xml").string();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.why);
        // Each case needs a file of its own making; otherwise it would start from the addresses
        // the case before it left there.
        std::filesystem::remove(state);
        const auto machine = Make(scenario, state);
        // Another adapter asks for an address that lan holds in third place, so the check for
        // duplicates has to look past the first address.
        EXPECT_NE(Ask(*machine, Command::RegSetIp,
                      "<REGIP><AdapterName>other</AdapterName><IP>198.51.100.21</IP><NetMask>255.255.255.0</NetMask>"
                      "<NetGate></NetGate><DNSServer></DNSServer></REGIP>",
                      "SZ"),
                  "")
            << "a further address is held as well";
        for (const auto& [command, param] : test.commands)
            EXPECT_EQ(Ask(*machine, command, param, command == Command::SetDhcpEnable ? "DW" : "SZ"), "");
        EXPECT_EQ(Text(Adapter(*machine, "lan"), "IP"), test.first);
        // Compares the masks as well, so an address kept with the wrong mask also fails.
        EXPECT_EQ(OtherAddressesIn(state, "lan"), test.others);
    }
    std::filesystem::remove(state);
}

TEST_F(SimMachine, RatesFollowTheSeedAndTheWatchedAdapter) {
    // Puts the clock back and makes a new machine each time, so two measurements differ in nothing
    // but the scenario given.
    auto measure = [this](const std::string& scenario) {
        m_now = milliseconds(1000000);
        const auto machine = Make(scenario);
        Ask(*machine, Command::InitNetMonitor);
        m_now += seconds(4);
        return Ask(*machine, Command::GetPortListMonitor, "DW**1", "DW");
    };
    const std::string rates = measure(kScenario);
    const std::vector<suite::Elements> tcp = Runs(Children(rates, "TCP"), "Local");
    // The scenario has four TCP endpoints. The one between loopback addresses is not listed, as it
    // does not run over the watched adapter, and the cycling one is still open at 4 s.
    ASSERT_EQ(tcp.size(), 3u) << rates;
    EXPECT_EQ(Text(tcp[0], "Local"), "192.0.2.20:40000");
    EXPECT_NE(Text(tcp[0], "Up"), "0.00") << "download goes in Up";
    EXPECT_EQ(Text(tcp[0], "Down"), "0.00");
    EXPECT_EQ(Text(tcp[1], "Up"), "0.00") << "idle";
    EXPECT_TRUE(Children(rates, "UDP").empty()) << "the other adapter is not watched";
    // The same seed has to give the same text to the last digit, while another seed further down
    // has to change the rate.
    EXPECT_EQ(measure(kScenario), rates);
    std::string reseeded = kScenario;
    // The 8 is the length of seed="5" with its quotes.
    reseeded.replace(reseeded.find("seed=\"5\""), 8, "seed=\"6\"");
    EXPECT_NE(Text(Runs(Children(measure(reseeded), "TCP"), "Local")[0], "Up"), Text(tcp[0], "Up"));

    const auto machine = Make();
    // The number counts adapters from zero: 1 picks other, whose index in the scenario is 2.
    // Without a parameter, as above, lan is watched.
    Ask(*machine, Command::InitNetMonitor, "DW**1", "DW");
    m_now += seconds(4);
    const suite::Elements udp = Children(Ask(*machine, Command::GetPortListMonitor, "DW**1", "DW"), "UDP");
    EXPECT_EQ(Text(udp, "Local"), "192.0.2.50:6000");
    EXPECT_EQ(Text(udp, "Up"), "0.00");
    EXPECT_NE(Text(udp, "Down"), "0.00") << "upload goes in Down";
}

TEST_F(SimMachine, ClearRestartsTheMeasurement) {
    // Each variant reads its rates 64 s after the machine was made. What differs is when measuring
    // began: at 0 s, or at 60 s by opening or by clearing then.
    auto measure = [this](bool clearAt60, bool openAt60) {
        m_now = milliseconds(1000000);
        const auto machine = Make();
        if (!openAt60) Ask(*machine, Command::InitNetMonitor);
        m_now += seconds(60);
        if (openAt60) Ask(*machine, Command::InitNetMonitor);
        if (clearAt60) {
            EXPECT_EQ(Ask(*machine, Command::ClearNetMonitor, "", "DW"), "");
        }
        m_now += seconds(4);
        return Ask(*machine, Command::GetPortListMonitor, "DW**0", "DW");
    };
    const std::string cleared = measure(true, false);
    EXPECT_EQ(cleared, measure(false, true));
    // Without this the check above would prove little: it shows that measuring from 0 s does give
    // a different answer.
    EXPECT_NE(cleared, measure(false, false));
}

// With a cycle of 10 s and a lifetime of 5 s the endpoint is open from 0 to 5 s, closed until 10
// s, and then open again with port 42001 instead of 42000.
TEST_F(SimMachine, CyclingEndpointReopensUnderTheNextPort) {
    const auto machine = Make();
    auto listed = [&](const std::string& local) {
        return Ask(*machine, Command::GetSysPortListMonitor, "DW**0", "DW").find(local) != std::string::npos;
    };
    m_now += seconds(1);
    EXPECT_TRUE(listed("192.0.2.20:42000"));
    m_now += seconds(5);
    // At 6 s. The last digit is left off, so the search would find port 42000 as well as 42001.
    EXPECT_FALSE(listed("192.0.2.20:4200"));
    // Monitoring starts while the endpoint is closed, so the rate list has to take up a connection
    // that opens later, at 10 s.
    Ask(*machine, Command::InitNetMonitor);
    m_now += seconds(4);
    EXPECT_NE(Ask(*machine, Command::GetPortListMonitor, "DW**0", "DW").find("192.0.2.20:42001"), std::string::npos);
    EXPECT_TRUE(listed("192.0.2.20:42001"));
}

TEST_F(SimMachine, InjectsTheScenariosFaults) {
    const auto machine = Make();
    // An empty fault is still a success: the answer is blank and the returned value 0.
    EXPECT_EQ(Ask(*machine, Command::GetDnsInfo), "");
    EXPECT_EQ(m_returned, 0);
    EXPECT_EQ(Ask(*machine, Command::GetDnsInfo), "<DNSInfo />\n") << "count 1: the second answer is the machine's";

    EXPECT_EQ(Ask(*machine, Command::FirewallDisable), "ERROR: policy locked");
    EXPECT_EQ(m_returned, 1);
    EXPECT_EQ(Ask(*machine, Command::FirewallIsOn), "1") << "a refused command changes nothing";

    // None of the commands so far has a delay, so the one entry found below belongs to
    // GetDhcpInfo.
    EXPECT_TRUE(m_slept.empty());
    EXPECT_EQ(Text(Children(Ask(*machine, Command::GetDhcpInfo, "SZ**lan", "SZ")), "DhcpServer"), "");
    // The delay is asked for once, through the sleep the fixture gives, and the answer after it is
    // the machine's own.
    EXPECT_EQ(m_slept, std::vector<milliseconds>{milliseconds(1500)});

    std::string notXml = kScenario;
    // The 22 covers kind="empty", a space and count="1". The new fault gives its text as it
    // stands, without the ERROR prefix.
    notXml.replace(notXml.find("kind=\"empty\" count=\"1\""), 22, "kind=\"notxml\" text=\"x y\"");
    EXPECT_EQ(Ask(*Make(notXml), Command::GetDnsInfo), "x y");
}

TEST_F(SimMachine, StateFileKeepsChangesAcrossRuns) {
    const std::string state = (std::filesystem::temp_directory_path() / "netpages_sim_state.xml").string();
    // A file left by an earlier run would be read as state and spoil the check that nothing is
    // written before a change.
    std::filesystem::remove(state);
    {
        // The block ends the first machine's life, so what the second one knows can have come only
        // through the file.
        const auto machine = Make(kScenario, state);
        EXPECT_FALSE(std::filesystem::exists(state)) << "nothing written before a change";
        EXPECT_EQ(Ask(*machine, Command::FirewallPortAdd,
                      "<PortInfo><PortNum>8080</PortNum><IPProtocol>TCP</IPProtocol><Name>Proxy</Name></PortInfo>", "SZ"),
                  "");
        EXPECT_EQ(Ask(*machine, Command::RegSetIp, RegIp("REGIP", "192.0.2.30"), "SZ"), "");
        // Storing alone does not change the address, so the configuration is applied as well
        // before the file is read back.
        EXPECT_EQ(Ask(*machine, Command::SetNetworkParm, RegIp("AdapterInfo", "192.0.2.20"), "SZ"), "");
        EXPECT_EQ(Ask(*machine, Command::SetDhcpEnable, "SZ**other%%SZ**", "DW"), "");
    }
    m_now += seconds(100);
    {
        const auto machine = Make(kScenario, state);
        EXPECT_EQ(Text(Adapter(*machine, "lan"), "IP"), "192.0.2.30");
        EXPECT_EQ(Text(Adapter(*machine, "other"), "DhcpEnabled"), "1");
        EXPECT_NE(Ask(*machine, Command::FirewallGetException).find("<Port>8080</Port>"), std::string::npos);
    }
    EXPECT_EQ(Text(Adapter(*Make(), "lan"), "IP"), "192.0.2.20") << "without a state file the scenario starts afresh";

    // This is well-formed XML, but the adapter entry carries nothing besides its name. The machine
    // refuses it while being made, and the message has to give the file, the line and the element.
    std::ofstream(state, std::ios::trunc) << "<state><adapters><adapter name=\"x\"/></adapters></state>";
    try {
        Make(kScenario, state);
        ADD_FAILURE() << "a broken state file was accepted";
    } catch (const ScenarioError& error) {
        EXPECT_NE(std::string(error.what()).find(state + ": line 1: <adapter name=\"x\">"), std::string::npos) << error.what();
    }
    std::filesystem::remove(state);
}

TEST_F(SimMachine, StateFileOfTheLongestUptimeReadsBack) {
    const std::string state =
        (std::filesystem::temp_directory_path() / ("netpages_sim_uptime_state." + std::to_string(getpid()))).string();
    std::filesystem::remove(state);
    // The uptime is a hundred years of 365 days in seconds. Five seconds later the plain sum would
    // be 3153600005, more than the longest, and a file holding that would not read back.
    const std::string scenario = "<scenario><adapters><adapter index=\"1\" name=\"lan\" uptime=\"3153600000\">"
                                 "<static ip=\"192.0.2.20\" mask=\"255.255.255.0\"/></adapter></adapters></scenario>";
    {
        const auto machine = Make(scenario, state);
        m_now += seconds(5);
        // Any change will do here: the file is written only when something changes.
        EXPECT_EQ(Ask(*machine, Command::FirewallDisable), "");
    }
    EXPECT_NO_THROW(Make(scenario, state)) << "the uptime written stays within what a state file may give";
    std::filesystem::remove(state);
}

// Processes sharing one state file, each adding port exceptions of its own as fast as it can:
// every change of every process is kept, and none is refused.
TEST_F(SimMachine, StateFileSharedByRacingProcessesLosesNothing) {
    // Two processes make 300 changes each, or eight make 60 each, so 600 and 480 entries have to
    // be in the file at the end.
    for (const int processes : {2, 8}) {
        const int each = processes == 2 ? 300 : 60;
        const std::string state = (std::filesystem::temp_directory_path() /
                                   ("netpages_sim_race_state." + std::to_string(getpid()))).string();
        std::filesystem::remove(state);
        std::vector<pid_t> children;
        for (int process = 0; process < processes; ++process) {
            // Each child makes its machine after the fork, so the processes share the file and no
            // machine in memory.
            const pid_t child = fork();
            if (child == 0) {
                int refused = 0;
                const auto machine = Make(kScenario, state);
                for (int i = 0; i < each; ++i) {
                    // The port ranges cannot meet, since each process has a thousand ports and
                    // uses 300 at most: process 0 starts at 1000, process 1 at 2000.
                    const std::string port = std::to_string(1000 + process * 1000 + i);
                    Ask(*machine, Command::FirewallPortAdd,
                        "<PortInfo><PortNum>" + port + "</PortNum><IPProtocol>TCP</IPProtocol><Name>p</Name></PortInfo>", "SZ");
                    refused += m_returned != 0;
                }
                // _exit leaves without running the destructors and test reports copied from the
                // parent. An exit status keeps only 8 bits, so 256 refusals would read as 0, hence
                // the limit of 255.
                _exit(refused > 255 ? 255 : refused);
            }
            children.push_back(child);
        }
        // All children must have ended before the file is read, or entries still to come would
        // count as missing.
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "changes refused: " << WEXITSTATUS(status);
        }
        // A new machine reads the file, so this counts what was kept there and not what some
        // process remembers.
        const std::string exceptions = Ask(*Make(kScenario, state), Command::FirewallGetException);
        int missing = 0;
        for (int process = 0; process < processes; ++process) {
            for (int i = 0; i < each; ++i)
                missing += exceptions.find("<Port>" + std::to_string(1000 + process * 1000 + i) + "</Port>") == std::string::npos;
        }
        EXPECT_EQ(missing, 0) << processes << " processes";
        std::filesystem::remove(state);
        // The lock file stays beside the state when the machines are done, so the test clears it
        // away too.
        std::filesystem::remove(state + ".lock");
        // Names that begin with the state file's name and .new must all be gone once the changes
        // are done.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            EXPECT_FALSE(entry.path().string().starts_with(state + ".new")) << "left behind: " << entry.path();
    }
}

// Two machines on one file see each other's changes, and a change checks against them.
TEST_F(SimMachine, StateFileChangesOfAnotherProcessAreSeen) {
    const std::string state =
        (std::filesystem::temp_directory_path() / ("netpages_sim_shared_state." + std::to_string(getpid()))).string();
    std::filesystem::remove(state);
    // Both machines are made before the first change, so the second cannot have learned of it when
    // it started.
    const auto first = Make(kScenario, state);
    const auto second = Make(kScenario, state);
    EXPECT_EQ(Ask(*first, Command::FirewallAppAdd, "SZ**/usr/bin/app", "SZ"), "");
    EXPECT_NE(Ask(*second, Command::FirewallGetException).find("/usr/bin/app"), std::string::npos);
    // The second machine has not added this program itself. The refusal shows that it checks
    // against the file as it is now.
    EXPECT_NE(Ask(*second, Command::FirewallAppAdd, "SZ**/usr/bin/app", "SZ").find("ERROR: "), std::string::npos);
    EXPECT_EQ(Ask(*second, Command::FirewallAppRemove, "SZ**/usr/bin/app", "SZ"), "");
    // The other direction: the removal by the second machine reaches the first, which made the
    // entry.
    EXPECT_EQ(Ask(*first, Command::FirewallGetException).find("/usr/bin/app"), std::string::npos);
    std::filesystem::remove(state);
    std::filesystem::remove(state + ".lock");
}

// A change that cannot be kept is not made either, and the answer says so.
TEST_F(SimMachine, ChangeThatCannotBeKeptIsNotMade) {
    // The directory does not exist, so nothing can be written. Making the machine still works,
    // because a missing state file just means starting from the scenario.
    const auto machine = Make("<scenario><firewall on=\"yes\"/></scenario>", "/nonexistent/netpages/state.xml");
    EXPECT_TRUE(Ask(*machine, Command::FirewallDisable).starts_with("ERROR: the change was not made"));
    EXPECT_EQ(m_returned, 1);
    // The firewall reads as on, so the change was not left behind in memory when writing it
    // failed.
    EXPECT_EQ(Ask(*machine, Command::FirewallIsOn), "1");
    const std::string refused = Ask(*machine, Command::FirewallAppAdd, "SZ**/usr/bin/app", "SZ");
    EXPECT_EQ(m_returned, 1);
    EXPECT_TRUE(refused.starts_with("ERROR: the change was not made")) << refused;
    EXPECT_NE(refused.find("/nonexistent/netpages/state.xml"), std::string::npos) << refused;
    EXPECT_EQ(Ask(*machine, Command::FirewallGetException).find("/usr/bin/app"), std::string::npos);
    // Had the first attempt stayed in memory, this one would be refused as a duplicate, in other
    // words. The same answer shows that it did not.
    EXPECT_EQ(Ask(*machine, Command::FirewallAppAdd, "SZ**/usr/bin/app", "SZ"), refused) << "refused alike, not listed";
}

}  // namespace
}  // namespace service
