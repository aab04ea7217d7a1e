// What the bridge costs a query: the simulated machine answered in this process, through a local
// bridge, and through ssh to an sshd of the benchmark's own in a test namespace (a veth between
// two namespaces of this machine), each once connected. And the peak memory of reading one frame
// of the largest length, as either side reads what the other sends.
#include <benchmark/benchmark.h>

#include "bridge_fixture.h"
#include "large_payloads.h"
#include "peak_memory.h"
#include "service/bridge_backend.h"
#include "service/bridge_protocol.h"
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

// The peak memory that reading the payload adds, in MiB and per byte of the payload, measured in a
// process of its own (this one never reads a frame, so that no memory it freed can serve the
// reading); the time is that of the measuring process.
void FrameMemory(benchmark::State& state, std::string (*payload)(size_t)) {
    const std::string frame = payload(service::bridge::kMaxFrameBytes);
    std::optional<size_t> grown;
    for (auto _ : state) {
        grown = peak_memory::PeakGrowthBytes([&] {
            try {
                benchmark::DoNotOptimize(service::bridge::DecodeMessage(frame));
            } catch (const service::bridge::ProtocolError&) {
            }
        });
    }
    if (!grown) {
        state.SkipWithError("the peak memory could not be measured");
        return;
    }
    state.counters["peak_MiB"] = static_cast<double>(*grown) / 1048576;
    state.counters["peak_per_frame_byte"] = static_cast<double>(*grown) / static_cast<double>(frame.size());
}

using service::Command;
BENCHMARK_CAPTURE(FrameMemory, Deep, bridge_test::DeepPayload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FrameMemory, ManyFields, bridge_test::ManyFieldsPayload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(FrameMemory, LongAnswer, bridge_test::LongAnswerPayload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Direct, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Direct, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
