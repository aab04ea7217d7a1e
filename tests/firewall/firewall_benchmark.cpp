// The firewall page's reload of its exception list at 1,000 to 100,000 exceptions, three quarters
// programs and a quarter ports, answered from a repeating scripted answer. Linear work shows as a
// flat time per exception; main prints each size's time per exception against the smallest's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmark_figures.h"
#include "pages/firewall/firewall_page.h"
#include "shown_page.h"

namespace {

const std::vector<int> kSizes = {1000, 10000, 30000, 100000};

std::string ExceptionAnswer(int exceptions) {
    std::string apps, ports;
    for (int n = 0; n < exceptions; ++n) {
        const std::string number = std::to_string(n);
        if (n % 4 != 3)
            apps += "<Path>/opt/programs/p" + number + "/bin/p</Path><Scope>" + (n % 2 ? "*" : "LocalSubNet") +
                    "</Scope><Action>Enabled</Action><Name>Program " + number + "</Name>";
        else
            ports += "<Port>" + std::to_string(1024 + n % 60000) + "</Port><Protocol>TCP</Protocol><Scope>*</Scope>"
                     "<Action>Disabled</Action><Name>Port " + number + "</Name>";
    }
    return "<Exceptions><Apps>" + apps + "</Apps><Ports>" + ports + "</Ports></Exceptions>";
}

std::unique_ptr<service::ScriptBackend> FirewallAnswering(const std::string& exceptions) {
    auto script = std::make_unique<service::ScriptBackend>();
    script->Enqueue("WINDOWSFIREWALLISON", FromUtf8("<Firewall><State>1</State></Firewall>"), 0, true);
    script->Enqueue("WINDOWSFIREWALLGETEXCEPTION", FromUtf8(exceptions), 0, true);
    return script;
}

void BM_LoadExceptionList(benchmark::State& state) {
    ShownPage<CFireWallPage> shown(FirewallAnswering(ExceptionAnswer(static_cast<int>(state.range(0)))));
    for (auto _ : state) shown.Page().LoadExceptionList();
    state.counters["per_exception"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Keeps the processor time of each size (the machine may be shared: time spent waiting for a
// processor is not the page's), from the median of repetitions where there are some, else the
// mean, else the single run; never a spread such as the coefficient of variation.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string size = run.run_name.args;
            if (!m_figures.Stands(size, run)) continue;
            times[std::stoi(size)] = run.GetAdjustedCPUTime();
        }
    }
    std::map<int, double> times;

private:
    benchmark_figures::CaseFigures m_figures;
};

}  // namespace

BENCHMARK(BM_LoadExceptionList)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto smallest = reporter.times.find(kSizes[0]);
    if (smallest == reporter.times.end()) return 0;
    for (const auto& [size, time] : reporter.times)
        std::printf("reload of %d exceptions: %.2f ms of processor time, time per exception %.2f x that at %d\n", size, time,
                    (time / size) / (smallest->second / kSizes[0]), kSizes[0]);
    return 0;
}
