// Changes through the desktop's managers, timed in the desktop sandbox: a fixed address applied
// through NetworkManager (the command returns at ACTIVATED) and a port exception added through
// firewalld (runtime and permanent). Needs root and the managers installed.
#include <benchmark/benchmark.h>

#include <iostream>

#include "desktop_client.h"
#include "desktop_network.h"
#include "service/linux_backend.h"

namespace netpages_test {
namespace {

// Marks the benchmark as skipped when the managers cannot be had; the caller must then return
// before its loop. The network is built on the first call and shared by both benchmarks.
DesktopNetwork* Network(benchmark::State& state) {
    std::string why;
    DesktopNetwork* network = StartDesktopNetwork(why);
    if (!network) state.SkipWithError(("needs the desktop's managers: " + why).c_str());
    return network;
}

void FixedAddressThroughNetworkManager(benchmark::State& state) {
    if (!Network(state)) return;
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    int turn = 0;
    for (auto _ : state) {
        const std::string address = "198.51.100." + std::to_string(20 + turn++ % 2);
        state.PauseTiming();
        const std::string stored = Send(*backend, Command::RegSetIp,
                                        AdapterDocument("REGIP", kDhcpLink, address, "255.255.255.0", "198.51.100.1", ""))
                                       .answer;
        state.ResumeTiming();
        const std::string applied = Send(*backend, Command::SetNetworkParm, AdapterDocument("AdapterInfo", kDhcpLink, "", "", "", "")).answer;
        if (!stored.empty() || !applied.empty()) state.SkipWithError((stored + applied).c_str());
    }
}
BENCHMARK(FixedAddressThroughNetworkManager)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void PortExceptionThroughFirewalld(benchmark::State& state) {
    if (!Network(state)) return;
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    int port = 7100;
    for (auto _ : state) {
        const std::string added = Send(*backend, Command::FirewallPortAdd,
                                       "<PortInfo><PortNum>" + std::to_string(port) +
                                           "</PortNum><IPProtocol>TCP</IPProtocol><Name>bench</Name></PortInfo>")
                                      .answer;
        if (!added.empty()) state.SkipWithError(added.c_str());
        state.PauseTiming();
        Send(*backend, Command::FirewallPortRemove, "DW**" + std::to_string(port++) + "%%SZ**TCP");
        state.ResumeTiming();
    }
}
BENCHMARK(PortExceptionThroughFirewalld)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace netpages_test

BENCHMARK_MAIN();
