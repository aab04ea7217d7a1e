// What the bridge costs a query: the simulated machine answered in this process, through a local
// bridge, and through ssh to an sshd of the benchmark's own in a test namespace (a veth between
// two namespaces of this machine), each once connected; the endpoint listing of a busy machine
// (larger than a frame, in parts) through a local bridge against the same through ssh. And the
// peak memory of reading one frame of the largest length, as either side reads what the other
// sends.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bridge_fixture.h"
#include "large_listing.h"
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

double ListingSeconds(service::Backend& backend, std::string& failure) {
    static const CommandRecord record = service::test::PageRecord(service::Command::GetSysPortListMonitor, "DW**1", "DW");
    const auto start = std::chrono::steady_clock::now();
    CString answer;
    backend.Execute(record, answer);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (answer.GetLength() < 1000) failure = ToUtf8(answer);
    return took.count();
}

// The listing of 100,000 sockets (large_listing.h, 41 MiB as the module's text) through a local
// bridge and through ssh, one after the other in every iteration, by the time of the wall: both
// sides' processes work for it. Prints both and their ratio.
void ListingOverSshAgainstLocal(benchmark::State& state) {
    std::string why;
    if (!SshMachine::Get(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    service::BridgeOptions local = service::LocalBridge(kListingBridge, "listing");
    local.timeout = std::chrono::seconds(60);
    service::SshSettings settings = SshMachine::Settings();
    settings.bridgePath = kListingBridge;
    service::BridgeOptions ssh = service::SshBridge("far", settings);
    ssh.timeout = std::chrono::seconds(60);
    service::BridgeBackend localBridge(local);
    service::BridgeBackend sshBridge(ssh);
    std::string failure;
    ListingSeconds(localBridge, failure);  // connected, each far side with its listing made
    ListingSeconds(sshBridge, failure);
    double localSeconds = 0;
    double sshSeconds = 0;
    for (auto _ : state) {
        localSeconds += ListingSeconds(localBridge, failure);
        sshSeconds += ListingSeconds(sshBridge, failure);
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["local_ms"] = 1000 * localSeconds / iterations;
    state.counters["ssh_ms"] = 1000 * sshSeconds / iterations;
    state.counters["ssh_per_local"] = sshSeconds / localSeconds;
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
BENCHMARK(ListingOverSshAgainstLocal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_CAPTURE(Direct, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, FirewallState, Command::FirewallIsOn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Direct, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LocalBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SshBridge, AdapterList, Command::GetAdapterConfigInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
