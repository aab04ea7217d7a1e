// Every command family on random machines, answered by the backend (which copies only the part a
// command may change, and puts it back when the command is refused) and by the machine as it
// first ran: each command on a copy of the whole machine that replaces it only on success. The
// answers and return values must be the same, byte for byte, refusals included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "commands.h"
#include "scenario_file.h"
#include "service/command_error.h"
#include "service/record_check.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace service {
namespace {

using sim::Millis;

// The reference the backend is compared with: one whole machine in memory, with no state file. It
// has no clock of its own, so the caller passes the time with each command, and that must be the
// same time the backend's clock gives.
class CopyingMachine {
public:
    CopyingMachine(const std::string& scenario, Millis now) : m_machine(sim::ReadScenario(scenario, "scenario", now)) {}

    // Returns 0 with the answer, or 1 with the error text when any step throws CommandError.
    // Another kind of exception is not caught here and fails the test.
    test::Reply Run(const CommandRecord& record, Millis now) {
        try {
            const CommandInfo& info = ValidateRecord(record);
            const Params params = Params::Parse(record.ParamText);
            // Time moves on the kept machine, before the copy is made, so what the passing of time
            // did stays even when the command is refused. A record that fails validation or
            // parsing throws before this, and the next command that gets here catches up to its
            // own time.
            sim::AdvanceTime(m_machine, now);
            // The handler works on this copy through the request. If it throws halfway, its
            // partial changes vanish with the copy.
            sim::Machine changed = m_machine;
            sim::Request request{changed, params, now};
            std::string text = sim::HandlerOf(info.command).run(request);
            // Reached only when the handler returned, so a refused command never replaces the
            // machine.
            m_machine = std::move(changed);
            return {0, std::move(text)};
        } catch (const CommandError& error) {
            return {1, ErrorText(error.what())};
        }
    }

private:
    sim::Machine m_machine;
};

// The one source of chance for a whole run: scenario, pauses and commands all draw from the same
// engine. Adding or removing a draw anywhere therefore changes everything generated after it.
class Random {
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    // Gives 0 to bound - 1. The bound must not be 0, as the remainder would then be undefined.
    unsigned Below(unsigned bound) { return static_cast<unsigned>(m_engine() % bound); }
    // True when the draw is 0: OneIn(3) holds about one time in three, OneIn(1) every time.
    bool OneIn(unsigned n) { return Below(n) == 0; }
    // The list must not be empty. The result refers into the list, so with a temporary list it may
    // be used only within the same expression.
    template <typename T>
    const T& Of(const std::vector<T>& values) { return values[Below(static_cast<unsigned>(values.size()))]; }

private:
    std::mt19937 m_engine;
};

// Adapters on one link whose DHCP pools overlap the fixed addresses, processes, endpoints of
// every kind, and a few exceptions.
std::string RandomScenario(Random& random) {
    std::string text = "<scenario seed=\"" + std::to_string(random.Below(100)) +
                       "\" start=\"2026-03-02T08:00:00Z\">\n<adapters>\n";
    // One to four adapters, a0 to a3. There must be at least one, because endpoints below pick
    // theirs with Below(adapters).
    const unsigned adapters = 1 + random.Below(4);
    for (unsigned n = 0; n < adapters; ++n) {
        const std::string number = std::to_string(n);
        text += "<adapter index=\"" + std::to_string(n + 1) + "\" name=\"a" + number + "\" desc=\"Adapter " + number +
                "\" speed=\"1000\" uptime=\"" + std::to_string(random.Below(100)) + "\"" +
                (random.OneIn(3) ? " firewalled=\"no\"" : "") + ">";
        const bool dhcp = random.Below(3) != 0;
        if (dhcp)
            text += "<dhcp server=\"10.0.0.1\" pool=\"10.0.0.10-10.0.0." + std::to_string(10 + random.Below(4)) +
                    "\" mask=\"255.255.255.0\"" + (random.OneIn(2) ? " gateway=\"10.0.0.1\"" : "") + " lease=\"" +
                    std::to_string(2 + random.Below(3000)) + "\" offerDelay=\"" + std::to_string(random.Below(5000)) + "\"/>";
        if (!dhcp || random.OneIn(3))
            text += "<static ip=\"10.0.0." + std::to_string(10 + n) + "\" mask=\"255.255.255.0\" gateway=\"10.0.0.1\"/>";
        else if (random.OneIn(2))
            text += "<lease ip=\"10.0.0." + std::to_string(50 + n) + "\" obtained=\"" + std::to_string(random.Below(2000)) + "\"/>";
        if (random.OneIn(3)) text += "<stored ip=\"10.0.0." + std::to_string(30 + n) + "\" mask=\"255.255.0.0\"/>";
        text += "</adapter>\n";
    }
    text += "</adapters>\n<resolver servers=\"" + std::string(random.OneIn(2) ? "10.0.0.1 10.0.0.2" : "") +
            "\"/>\n<processes>\n";
    // At least one process, since every endpoint names an owner drawn with Below(processes).
    const unsigned processes = 1 + random.Below(5);
    for (unsigned n = 0; n < processes; ++n)
        text += "<process name=\"proc" + std::to_string(n) + "\" path=\"/usr/bin/proc" + std::to_string(n) + "\"/>\n";
    text += "</processes>\n<endpoints>\n";
    const std::vector<std::string> locals = {"127.0.0.1:", "0.0.0.0:", "10.0.0.10:", "10.0.0.11:"};
    for (unsigned n = 0, endpoints = random.Below(20); n < endpoints; ++n) {
        const bool tcp = random.Below(3) != 0;
        // Only 100 ports for up to 19 endpoints, so the same port can turn up more than once.
        const std::string port = std::to_string(1000 + random.Below(100));
        text += tcp ? "<tcp" : "<udp";
        // Half the endpoints are tied to an adapter by name, the others to a literal address,
        // which may be one that no adapter holds at the moment.
        text += random.OneIn(2) ? " adapter=\"a" + std::to_string(random.Below(adapters)) + "\" port=\"" + port + "\""
                                : " local=\"" + random.Of(locals) + port + "\"";
        if (tcp)
            text += " remote=\"203.0.113." + std::to_string(random.Below(5)) + ":443\" state=\"" +
                    random.Of(std::vector<std::string>{"ESTABLISHED", "LISTEN", "TIME_WAIT"}) + "\"";
        text += " process=\"proc" + std::to_string(random.Below(processes)) + "\" down=\"" +
                std::to_string(random.Below(100)) + ".5\" up=\"" + std::to_string(random.Below(10)) + "\"";
        // The lifetime is 1 to 9 and so stays below the cycle of 10.
        if (random.OneIn(3)) text += " cycle=\"10\" lifetime=\"" + std::to_string(1 + random.Below(9)) + "\" offset=\"2\"";
        text += "/>\n";
    }
    text += "</endpoints>\n<firewall on=\"" + std::string(random.OneIn(2) ? "yes" : "no") + "\">\n";
    // Numbering by the loop keeps the paths distinct, as a scenario with a second exception for a
    // program is refused. At most app0 to app2 are listed, while commands draw app0 to app4, so
    // some name an exception that is not there. Ports work the same way, with 8000 to 8002 listed
    // and 8000 to 8004 drawn.
    for (unsigned n = 0, apps = random.Below(4); n < apps; ++n)
        text += "<app path=\"/usr/bin/app" + std::to_string(n) + "\" enabled=\"" + (random.OneIn(2) ? "yes" : "no") + "\"/>\n";
    for (unsigned n = 0, ports = random.Below(4); n < ports; ++n)
        text += "<port number=\"" + std::to_string(8000 + n) + "\" protocol=\"" + (random.OneIn(2) ? "TCP" : "UDP") +
                "\" name=\"Port " + std::to_string(n) + "\"/>\n";
    return text + "</firewall>\n</scenario>\n";
}

// The parameter text shared by RegSetIp and SetNetworkParm, which differ here only in the root
// element. Each field is drawn on its own, so valid and invalid values mix freely.
std::string Settings(const std::string& root, Random& random) {
    const std::vector<std::string> addresses = {"10.0.0.10", "10.0.0.11", "10.0.0.12", "10.0.0.20",
                                                "10.0.0.30", "10.0.0.51", "",          "10.0.0.256"};
    const std::vector<std::string> masks = {"255.255.255.0", "255.255.0.0", "255.0.255.0", ""};
    const std::vector<std::string> dns = {"", "10.0.0.1", "10.0.0.1,10.0.0.2", "0.0.0.0,10.0.0.3", "x"};
    return "<" + root + ">\n<AdapterName>a" + std::to_string(random.Below(5)) + "</AdapterName>\n<IP>" +
           random.Of(addresses) + "</IP>\n<NetMask>" + random.Of(masks) + "</NetMask>\n<NetGate>" +
           (random.OneIn(2) ? "10.0.0.1" : "") + "</NetGate>\n<DNSServer>" + random.Of(dns) + "</DNSServer>\n</" + root +
           ">\n";
}

// One to three entries, each a port with its protocol or a program path, followed by its switch.
// The same entry can come twice, and a bad one can follow good ones; a refused list must then
// leave no trace of the entries before it.
std::string Switches(const std::string& root, Random& random, bool ports) {
    std::string text = "<" + root + ">\n";
    for (unsigned n = 0, count = 1 + random.Below(3); n < count; ++n) {
        text += ports ? "<PortNum>" + std::to_string(8000 + random.Below(5)) + "</PortNum>\n<IPProtocol>" +
                            (random.OneIn(2) ? "TCP" : "UDP") + "</IPProtocol>\n"
                      : "<AppPath>/usr/bin/app" + std::to_string(random.Below(5)) + "</AppPath>\n";
        text += "<Enable>" + std::string(random.OneIn(8) ? "x" : random.OneIn(2) ? "1" : "0") + "</Enable>\n";
    }
    return text + "</" + root + ">\n";
}

// A command of any family, with parameters that are as often refused as not.
CommandRecord RandomCommand(Random& random) {
    const std::string adapter = "a" + std::to_string(random.Below(5));  // a4 is never listed
    const std::string flag = random.OneIn(2) ? "DW**1" : "DW**0";
    const std::string app = "/usr/bin/app" + std::to_string(random.Below(5));
    const std::string port = std::to_string(8000 + random.Below(5));
    const std::string protocol = random.OneIn(2) ? "TCP" : "UDP";
    // The bound must match the cases: 0 to 21 are listed and 22 falls to the default. A new case
    // needs a higher bound, or it is never drawn.
    switch (random.Below(23)) {
    case 0: return test::PageRecord(Command::GetAdapterConfigInfo);
    case 1: return test::PageRecord(Command::GetDhcpInfo, "SZ**" + adapter, "SZ");
    case 2: return test::PageRecord(Command::GetConnInfo, "SZ**" + adapter + "%%DW**" + std::to_string(random.Below(5)), "SZDW");
    case 3: return test::PageRecord(Command::GetDnsInfo);
    case 4:
        return test::PageRecord(Command::SetDhcpEnable,
                                "SZ**" + adapter + "%%SZ**" + (random.OneIn(2) ? "" : random.OneIn(2) ? "10.0.0.1" : "x"), "DW");
    case 5: return test::PageRecord(Command::RegSetIp, Settings("REGIP", random), "SZ");
    case 6: return test::PageRecord(Command::SetNetworkParm, Settings("AdapterInfo", random), "SZ");
    case 7:
        return random.OneIn(3) ? test::PageRecord(Command::InitNetMonitor)
                               : test::PageRecord(Command::InitNetMonitor, "DW**" + std::to_string(random.Below(5)), "DW");
    case 8: return test::PageRecord(Command::CloseNetMonitor, "", "DW");
    case 9: return test::PageRecord(Command::ClearNetMonitor, random.OneIn(2) ? "" : "DW**500", "DW");
    case 10: return test::PageRecord(Command::GetDescriptionsMonitor);
    case 11: return test::PageRecord(Command::GetPortListMonitor, flag, "DW");
    case 12: return test::PageRecord(Command::GetSysPortListMonitor, flag, "DW");
    case 13: return test::PageRecord(Command::FirewallIsOn);
    case 14: return test::PageRecord(random.OneIn(2) ? Command::FirewallEnable : Command::FirewallDisable);
    case 15: return test::PageRecord(Command::FirewallAppAdd, "SZ**" + app, "SZ");
    case 16: return test::PageRecord(Command::FirewallAppRemove, "SZ**" + app, "SZ");
    case 17: return test::PageRecord(Command::FirewallAppEnable, Switches("Apps", random, false), "SZ");
    case 18:
        return test::PageRecord(Command::FirewallPortAdd, "<PortInfo>\n<PortNum>" + port + "</PortNum>\n<IPProtocol>" +
                                                              protocol + "</IPProtocol>\n<Name>n</Name>\n</PortInfo>\n", "SZ");
    case 19: return test::PageRecord(Command::FirewallPortRemove, "DW**" + port + "%%SZ**" + protocol, "DWSZ");
    case 20: return test::PageRecord(Command::FirewallPortEnable, Switches("Ports", random, true), "SZ");
    case 21: return test::PageRecord(Command::FirewallGetException);
    default: return test::PageRecord(Command::GetSysPortListMonitor, "DW**2", "DW");  // a flag out of range
    }
}

// Moves the clock by nothing, by seconds, or (rarely) past a lease's renewal.
Millis RandomPause(Random& random) {
    // A pause of nothing puts two commands at the same instant.
    if (random.OneIn(4)) return Millis(0);
    if (random.OneIn(20)) return std::chrono::seconds(1800);
    return Millis(random.Below(4000));
}

struct Outcomes {
    int accepted = 0;
    int refused = 0;
};

// Returns void because the ASSERT macros leave the function with a plain return. The first
// difference ends the run, since machines that have parted would go on differing.
void CompareOnRandomMachines(unsigned seed, int machines, int steps, bool withStateFile, Outcomes& outcomes) {
    Random random(seed);
    for (int round = 0; round < machines; ++round) {
        const std::string scenario = RandomScenario(random);
        Millis now{5000000};
        const std::string state =
            withStateFile ? (std::filesystem::temp_directory_path() / ("netpages_sim_copying." + std::to_string(getpid()))).string()
                          : "";
        // A file left by an earlier run would give the backend a past that the reference does not
        // have.
        if (withStateFile) std::filesystem::remove(state);
        CopyingMachine copying(scenario, now);
        SimOptions options;
        options.scenarioText = scenario;
        options.statePath = state;
        // The clock reads the local variable by reference, so one step of it is seen by the
        // backend at its next command. The variable is declared before the backend and so outlives
        // it.
        options.clock = [&now] { return now; };
        const std::unique_ptr<Backend> backend = CreateSimBackend(std::move(options));
        for (int step = 0; step < steps; ++step) {
            // Moved once, before both sides run, so that both answer for the same time.
            now += RandomPause(random);
            const CommandRecord record = RandomCommand(random);
            const test::Reply expected = copying.Run(record, now);
            const test::Reply reply = test::Execute(*backend, record);
            ASSERT_EQ(reply.returned, expected.returned) << ToUtf8(record.CommandName) << " " << ToUtf8(record.ParamText)
                                                         << "\nstep " << step << " of\n" << scenario;
            // For a refused command this compares the error text.
            ASSERT_EQ(reply.answer, expected.answer) << ToUtf8(record.CommandName) << " " << ToUtf8(record.ParamText)
                                                     << "\nstep " << step << " of\n" << scenario;
            (expected.returned == 0 ? outcomes.accepted : outcomes.refused)++;
        }
        if (withStateFile) {
            std::filesystem::remove(state);
            std::filesystem::remove(state + ".lock");
        }
    }
}

TEST(CopyingOnlyTheChangedPart, AnswersAsWholeCopiesOnRandomMachines) {
    Outcomes outcomes;
    // 60 machines with 400 commands each, 24,000 in all.
    CompareOnRandomMachines(11, 60, 400, false, outcomes);
    // Requires that more than about a fifth of the commands were refused: with 4,800 refused and
    // 19,200 accepted, 4,800 > 4,800 fails. The next line asks the same of the accepted ones.
    EXPECT_GT(outcomes.refused, outcomes.accepted / 4) << "too few refusals to compare";
    EXPECT_GT(outcomes.accepted, outcomes.refused / 4) << "too few successes to compare";
}

// With a state file every change goes through its lock and write; a single process on the file
// answers as one without it.
TEST(CopyingOnlyTheChangedPart, AnswersAsWholeCopiesKeepingAStateFile) {
    Outcomes outcomes;
    // Far fewer commands, 2,000, as accepted changes are also written to the file.
    CompareOnRandomMachines(12, 10, 200, true, outcomes);
    EXPECT_GT(outcomes.refused, 0);
}

}  // namespace
}  // namespace service
