// The simulated machine at 2,000 and 20,000 endpoints: the endpoint list with as many processes as
// endpoints against the same list owned by 40 processes (measured side by side, so a lookup that
// grows with the processes shows as a ratio above 1), the rate list, loading the scenario, a
// query and a change on the large machine, with and without a state file, and firewall changes
// beside 1,000 and 100,000 exceptions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "benchmark_figures.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace {

using service::Command;
using std::chrono::milliseconds;

// One adapter with an address; endpoints owned by the processes in turn: a tenth on loopback, a
// quarter of the rest UDP, every other one TCP on the adapter.
std::string Scenario(int endpoints, int processes) {
    std::string text = "<scenario seed=\"3\" start=\"2026-03-02T08:00:00Z\"><adapters>"
                       "<adapter index=\"1\" name=\"lan\" desc=\"Lan\">"
                       "<static ip=\"192.0.2.20\" mask=\"255.255.255.0\" gateway=\"192.0.2.1\"/></adapter>"
                       "</adapters>\n<processes>\n";
    for (int n = 0; n < processes; ++n) {
        const std::string number = std::to_string(n);
        text += "<process name=\"proc" + number + "\" path=\"/opt/programs/p" + number + "/bin/p\"/>\n";
    }
    text += "</processes>\n<endpoints>\n";
    for (int n = 0; n < endpoints; ++n) {
        const std::string owner = " process=\"proc" + std::to_string(n % processes) + "\"";
        const std::string port = std::to_string(1024 + n % 60000);
        if (n % 10 == 9)
            text += "<tcp local=\"127.0.0.1:" + port + "\" remote=\"127.0.0.1:5001\" state=\"ESTABLISHED\"" + owner + " down=\"9\"/>\n";
        else if (n % 4 == 3)
            text += "<udp adapter=\"lan\" port=\"" + port + "\"" + owner + " up=\"3\"/>\n";
        else
            text += "<tcp adapter=\"lan\" port=\"" + port + "\" remote=\"198.51.100." + std::to_string(n % 200) +
                    ":443\" state=\"ESTABLISHED\"" + owner + " down=\"40\" up=\"2\"/>\n";
    }
    return text + "</endpoints>\n<firewall on=\"yes\"/>\n</scenario>\n";
}

// The machine on a virtual clock that the benchmark moves.
class Machine {
public:
    explicit Machine(const std::string& scenario, const std::string& statePath = "") {
        service::SimOptions options;
        options.scenarioText = scenario;
        options.statePath = statePath;
        options.clock = [this] { return m_now; };
        m_backend = service::CreateSimBackend(std::move(options));
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    std::string Ask(Command command, const std::string& param = "", const std::string& type = "") {
        const service::test::Reply reply = service::test::Execute(*m_backend, service::test::PageRecord(command, param, type));
        if (reply.returned != 0) throw std::runtime_error(reply.answer);
        return reply.answer;
    }
    void Advance(milliseconds time) { m_now += time; }

private:
    milliseconds m_now{1000000};
    std::unique_ptr<service::Backend> m_backend;
};

using benchmark_figures::SideBySide;

int Endpoints(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// The list the monitor page asks for every 9 s, with loopback endpoints. Reported: the time with
// as many processes as endpoints (also the iteration time), with 40 processes, and their ratio.
void BM_EndpointList(benchmark::State& state) {
    Machine many(Scenario(Endpoints(state), Endpoints(state)));
    Machine forty(Scenario(Endpoints(state), 40));
    SideBySide times;
    for (auto _ : state) {
        many.Advance(std::chrono::seconds(9));
        forty.Advance(std::chrono::seconds(9));
        times.Time(
            state, [&] { benchmark::DoNotOptimize(many.Ask(Command::GetSysPortListMonitor, "DW**1", "DW")); },
            [&] { benchmark::DoNotOptimize(forty.Ask(Command::GetSysPortListMonitor, "DW**1", "DW")); });
    }
    times.Report(state, "many_processes_ms", "forty_processes_ms", "many_per_forty");
}

// The rate list of the watched adapter, 9 s after the last one.
void BM_RateList(benchmark::State& state) {
    Machine machine(Scenario(Endpoints(state), Endpoints(state)));
    machine.Ask(Command::InitNetMonitor);
    for (auto _ : state) {
        machine.Advance(std::chrono::seconds(9));
        benchmark::DoNotOptimize(machine.Ask(Command::GetPortListMonitor, "DW**1", "DW"));
    }
}

void BM_ScenarioLoad(benchmark::State& state) {
    const std::string scenario = Scenario(Endpoints(state), static_cast<int>(state.range(1)));
    for (auto _ : state) Machine machine(scenario);
}

// A query that reads one flag: what every command costs beyond its own work.
void BM_SmallQuery(benchmark::State& state) {
    Machine machine(Scenario(Endpoints(state), Endpoints(state)));
    for (auto _ : state) benchmark::DoNotOptimize(machine.Ask(Command::FirewallIsOn));
}

// Switching the firewall, off and on in turn; with a state file each change is written (and
// synced) there under its lock.
void BM_Change(benchmark::State& state) {
    const bool withState = state.range(1) != 0;
    const std::string statePath =
        withState ? (std::filesystem::temp_directory_path() / ("netpages_sim_benchmark." + std::to_string(getpid()))).string() : "";
    {
        Machine machine(Scenario(Endpoints(state), Endpoints(state)), statePath);
        bool on = true;
        for (auto _ : state) {
            machine.Ask(on ? Command::FirewallDisable : Command::FirewallEnable);
            on = !on;
        }
    }
    if (withState) {
        std::filesystem::remove(statePath);
        std::filesystem::remove(statePath + ".lock");
    }
}

// Adding a port exception and removing it again, beside as many program exceptions as given;
// each change copies the firewall to put it back should it be refused.
void BM_FirewallChange(benchmark::State& state) {
    std::string scenario = "<scenario><firewall on=\"yes\">\n";
    for (int n = 0; n < state.range(0); ++n)
        scenario += "<app path=\"/opt/programs/p" + std::to_string(n) + "/bin/p\"/>\n";
    Machine machine(scenario + "</firewall></scenario>\n");
    const std::string port = "<PortInfo><PortNum>8080</PortNum><IPProtocol>TCP</IPProtocol><Name>Proxy</Name></PortInfo>";
    for (auto _ : state) {
        machine.Ask(Command::FirewallPortAdd, port, "SZ");
        machine.Ask(Command::FirewallPortRemove, "DW**8080%%SZ**TCP", "DWSZ");
    }
}

}  // namespace

BENCHMARK(BM_EndpointList)->Arg(2000)->Arg(20000)->ArgName("endpoints")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateList)->Arg(2000)->Arg(20000)->ArgName("endpoints")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioLoad)
    ->Args({2000, 40})
    ->Args({2000, 2000})
    ->Args({20000, 40})
    ->Args({20000, 20000})
    ->ArgNames({"endpoints", "processes"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallQuery)->Arg(2000)->Arg(20000)->ArgName("endpoints")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Change)->ArgsProduct({{2000, 20000}, {0, 1}})->ArgNames({"endpoints", "state_file"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirewallChange)->Arg(1000)->Arg(100000)->ArgName("exceptions")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
