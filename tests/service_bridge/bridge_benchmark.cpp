// What the bridge costs a query: the simulated machine answered in this process, through a local
// bridge, and through ssh to an sshd of the benchmark's own in a test namespace (a veth between
// two namespaces of this machine), each once connected.
#include <benchmark/benchmark.h>

#include "bridge_fixture.h"
#include "service/bridge_backend.h"
#include "service/sim_backend.h"
#include "ssh_machine.h"

namespace {

using namespace bridge_test;

void Query(benchmark::State& state, service::Backend& backend, service::Command command) {
    const CommandRecord record = service::test::PageRecord(command);
    for (auto _ : state) {
        CString answer;
        benchmark::DoNotOptimize(backend.Execute(record, answer));
        if (answer.IsEmpty() || answer.Left(6) == u"ERROR:") {
            state.SkipWithError(ToUtf8(answer).c_str());
            return;
        }
    }
}

void Direct(benchmark::State& state, service::Command command) {
    const std::unique_ptr<service::Backend> backend = service::CreateSimBackend({});
    Query(state, *backend, command);
}

void LocalBridge(benchmark::State& state, service::Command command) {
    service::BridgeBackend backend(SimBridge());
    Query(state, backend, command);
}

void SshBridge(benchmark::State& state, service::Command command) {
    std::string why;
    if (!SshMachine::Get(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    service::BridgeBackend backend(SshMachine::Bridge("far", std::chrono::seconds(10)));
    Query(state, backend, command);
}

using service::Command;
BENCHMARK_CAPTURE(Direct, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Direct, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
