// SetDoc and a full walk of a connection-list answer of about a million characters, as the monitor
// page reads it every few seconds.
#include <benchmark/benchmark.h>

#include "markup/Markup.h"

namespace {

constexpr int kEntries = 5000;  // about 1 MB of answer text in UTF-8, twice that in UTF-16

CString ConnectionAnswer() {
    CString text = u"<Answer>\n  <TCP>\n";
    for (int i = 0; i < kEntries; ++i) {
        CString entry;
        entry.Format(u"    <Local>192.0.2.10:%d</Local>\n    <Remote>198.51.100.%d:443</Remote>\n"
                     u"    <Process>program-%d</Process>\n    <ProPath>/usr/lib/program-%d/bin/program</ProPath>\n"
                     u"    <Status>ESTABLISHED</Status>\n",
                     40000 + i, i % 250, i, i);
        text += entry;
    }
    return text + u"  </TCP>\n  <UDP/>\n</Answer>\n";
}

int WalkEntries(CMarkup& xml) {
    int fields = 0;
    if (!xml.FindChildElem(u"TCP")) return fields;
    xml.IntoElem();
    while (xml.FindChildElem(u"Local")) {
        fields += xml.GetChildData().GetLength() > 0;
        for (const char16_t* name : {u"Remote", u"Process", u"ProPath", u"Status"}) {
            xml.FindChildElem(name);
            fields += xml.GetChildData().GetLength() > 0;
        }
    }
    xml.OutOfElem();
    return fields;
}

void BM_SetDocAndWalk(benchmark::State& state) {
    const CString answer = ConnectionAnswer();
    for (auto _ : state) {
        CMarkup xml;
        if (!xml.SetDoc(answer)) state.SkipWithError("answer refused");
        benchmark::DoNotOptimize(WalkEntries(xml));
    }
    const auto answerBytes = static_cast<int64_t>(answer.GetLength()) * static_cast<int64_t>(sizeof(char16_t));
    state.SetBytesProcessed(state.iterations() * answerBytes);
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["answer_chars"] = answer.GetLength();
}
BENCHMARK(BM_SetDocAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
