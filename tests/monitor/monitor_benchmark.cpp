// The connection list refresh and the rate update at 2,000 and 20,000 rows, beside the time
// pugixml takes to parse the same answers, each per row, and their ratio measured side by side.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "benchmark_figures.h"
#include "pages/monitor/network_monitor_page.h"
#include "resources/resource_ids.h"
#include "shown_page.h"

namespace {

std::string Element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// A quarter of the endpoints are UDP; every endpoint has a program path of its own.
struct Answers {
    std::string list, rates, ratesWithNewRows;

    explicit Answers(int rows) {
        const int udp = rows / 4;
        std::string tcpList, udpList, tcpRates, udpRates, newTcpRates;
        for (int n = 0; n < rows; ++n) {
            const std::string local = "192.0.2." + std::to_string(n % 250) + ":" + std::to_string(1024 + n);
            const std::string remote = "198.51.100." + std::to_string(n % 200) + ":" + std::to_string(443 + n % 7);
            const std::string rate = Element("Up", std::to_string(n % 97) + ".25") + Element("Down", n % 3 ? "0.00" : "1.50");
            const std::string owner = Element("Process", "proc" + std::to_string(n % 40)) +
                                      Element("ProPath", "/opt/programs/p" + std::to_string(n) + "/bin/p");
            if (n < rows - udp) {
                tcpList += Element("Local", local) + Element("Remote", remote) + owner + Element("Status", "ESTABLISHED");
                tcpRates += Element("Local", local) + Element("Remote", remote) + rate;
                // Every second TCP endpoint gets a second connection the list does not show yet.
                newTcpRates += Element("Local", local) + Element("Remote", n % 2 ? remote : "203.0.113.1:80") + rate;
            } else {
                udpList += Element("Local", local) + Element("Remote", "*:*") + owner;
                udpRates += Element("Local", local) + rate;
            }
        }
        list = "<PortList><TCP>" + tcpList + "</TCP><UDP>" + udpList + "</UDP></PortList>";
        rates = "<PortList><TCP>" + tcpRates + "</TCP><UDP>" + udpRates + "</UDP></PortList>";
        ratesWithNewRows = "<PortList><TCP>" + newTcpRates + "</TCP><UDP>" + udpRates + "</UDP></PortList>";
    }
};

// The page answered from repeating scripted answers.
class ShownMonitor : public ShownPage<CNetWorkMonitorPage> {
public:
    ShownMonitor(const Answers& answers, const std::string& rates) : ShownPage(Answering(answers, rates)) {}
    std::vector<afx::ListRow>& Rows() { return Page().Dialog()->Find(IDC_MONITOR_CONNECTION_LIST)->rows; }

private:
    static std::unique_ptr<service::ScriptBackend> Answering(const Answers& answers, const std::string& rates) {
        auto script = std::make_unique<service::ScriptBackend>();
        script->Enqueue("INITNETMONITOR", CString());
        script->Enqueue("GETDESCRIPTIONSMONITOR", FromUtf8("<M><Desc>Ethernet</Desc></M>"));
        script->Enqueue("GETSYSPORTLISTMONITOR", FromUtf8(answers.list), 0, true);
        script->Enqueue("GETPORTLISTMONITOR", CString());  // the first refresh leaves the rows as listed
        script->Enqueue("GETPORTLISTMONITOR", FromUtf8(rates), 0, true);
        return script;
    }
};

void PerRow(benchmark::State& state) {
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// As the list timer runs it: the rewrite of every row, then the rate update with a full answer.
void BM_RefreshConnectionList(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    for (auto _ : state) benchmark::DoNotOptimize(shown.Page().RefreshConnectionList(FALSE));
    PerRow(state);
}

// A full rate answer whose every entry has its row.
void BM_UpdateTrafficRates(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    for (auto _ : state) benchmark::DoNotOptimize(shown.Page().UpdateTrafficRates());
    PerRow(state);
}

// A full rate answer with new TCP endpoints for three eighths of the rows, which go in front of
// every UDP row; the listed rows are put back between runs.
void BM_UpdateTrafficRatesAddingRows(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.ratesWithNewRows);
    const std::vector<afx::ListRow> listed = shown.Rows();
    for (auto _ : state) {
        state.PauseTiming();
        shown.Rows() = listed;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown.Page().UpdateTrafficRates());
    }
    PerRow(state);
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    PerRow(state);
}

void BM_PugixmlParseListAnswer(benchmark::State& state) { Parse(state, Answers(static_cast<int>(state.range(0))).list); }
void BM_PugixmlParseRateAnswer(benchmark::State& state) { Parse(state, Answers(static_cast<int>(state.range(0))).rates); }

using benchmark_figures::SideBySide;

// The work of one list timer tick (the refresh with its rate update) against pugixml parsing the
// same two answers, each timed on its own in every iteration by processor time: "page_per_parse"
// is the ratio of the two, "core_share_percent" the share of one core the page takes with a
// refresh every 9 s.
void BM_RefreshAgainstParse(benchmark::State& state) {
    const Answers answers(static_cast<int>(state.range(0)));
    ShownMonitor shown(answers, answers.rates);
    SideBySide times;
    for (auto _ : state) {
        times.Time(
            state, [&] { benchmark::DoNotOptimize(shown.Page().RefreshConnectionList(FALSE)); },
            [&] {
                for (const std::string* text : {&answers.list, &answers.rates}) {
                    pugi::xml_document document;
                    benchmark::DoNotOptimize(document.load_buffer(text->data(), text->size()));
                }
            });
    }
    times.Report(state, "page_ms", "parse_ms", "page_per_parse");
    state.counters["core_share_percent"] = 100 * times.FirstSeconds(state) / 9.0;
}

BENCHMARK(BM_RefreshAgainstParse)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshConnectionList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseListAnswer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTrafficRates)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateTrafficRatesAddingRows)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseRateAnswer)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
