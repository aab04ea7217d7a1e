// The simulated machine's scenario loader on any text. A scenario the machine accepts is then
// used as the pages use it: every query, the monitor over a few seconds, and a change of
// addressing and of the firewall, which writes the state file; a second machine started from the
// same scenario and that state file writes the same state again.
//
// Held: a refused scenario is a ScenarioError, never a crash; every answer has the shape of its
// kind (unless the scenario injects faults, which exist to break that); a state file the machine
// wrote is one it reads back unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "support/sim_session.h"

namespace {

namespace fs = std::filesystem;

// In a folder of this run's own, removed when the run ends.
const fs::path& StatePath() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "scenario_fuzzer.XXXXXX").string();
        fuzz::Require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        return fs::path(pattern);
    }();
    static const int removal = std::atexit([] { fs::remove_all(folder); });
    static const fs::path path = folder / "state.xml";
    (void)removal;
    return path;
}

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct AdapterId {
    CString name, index;
};

std::vector<AdapterId> Adapters(const CString& answer) {
    std::vector<AdapterId> adapters;
    CMarkup xml;
    if (!xml.SetDoc(answer)) return adapters;
    while (adapters.size() < 4 && xml.FindChildElem(u"Index")) {
        AdapterId adapter{CString(), xml.GetChildData()};
        if (xml.FindChildElem(u"Name")) adapter.name = xml.GetChildData();
        adapters.push_back(adapter);
    }
    return adapters;
}

class PageSession {
public:
    PageSession(fuzz::SimSession& sim, bool checkShapes) : m_sim(sim), m_checkShapes(checkShapes) {}

    fuzz::Reply Send(std::u16string_view name, const CString& param = CString()) {
        fuzz::Reply reply = m_sim.Send(name, param);
        if (m_checkShapes) fuzz::RequireAnswerShape(name, reply);
        else fuzz::Require(fuzz::HoldsOnlyCharacters(reply.answer), "an answer holds characters only");
        return reply;
    }

    // What the three pages ask when they are shown and while they run.
    std::vector<AdapterId> QueryAll() {
        const std::vector<AdapterId> adapters = Adapters(Send(u"GETADAPTERCONFIGINFO").answer);
        for (const AdapterId& adapter : adapters) {
            Send(u"GETDHCPINFO", u"SZ**" + adapter.name);
            Send(u"GETCONNINFO", u"SZ**" + adapter.name + u"%%DW**" + adapter.index);
        }
        Send(u"GETDNSINFO");
        Send(u"INITNETMONITOR");
        Send(u"GETDESCRIPTIONSMONITOR");
        Send(u"GETSYSPORTLISTMONITOR", u"DW**1");
        m_sim.Advance(4000);
        Send(u"GETPORTLISTMONITOR", u"DW**0");
        Send(u"CLEARNETMONITOR", u"DW**500");
        Send(u"WINDOWSFIREWALLISON");
        Send(u"WINDOWSFIREWALLGETEXCEPTION");
        Send(u"CLOSENETMONITOR");
        return adapters;
    }

private:
    fuzz::SimSession& m_sim;
    bool m_checkShapes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string scenario(reinterpret_cast<const char*>(data), size);
    const bool checkShapes = scenario.find("<faults") == std::string::npos;
    fs::remove(StatePath());
    try {
        fuzz::SimSession sim(scenario, StatePath().string());
        PageSession session(sim, checkShapes);
        const std::vector<AdapterId> adapters = session.QueryAll();
        if (!adapters.empty()) session.Send(u"SETDHCPENABLE", u"SZ**" + adapters.front().name + u"%%SZ**");
        sim.Advance(1000);
        session.Send(u"WINDOWSFIREWALLDISABLE");
    } catch (const service::ScenarioError&) {
        return 0;
    }
    if (!fs::exists(StatePath())) return 0;  // the change was refused: nothing was written
    const std::string written = ReadText(StatePath());
    try {
        fuzz::SimSession again(scenario, StatePath().string());
        again.Send(u"WINDOWSFIREWALLDISABLE");
    } catch (const service::ScenarioError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fuzz::Require(false, "a state file the machine wrote reads back");
    }
    fuzz::Require(ReadText(StatePath()) == written, "a state file read back is written the same");
    return 0;
}
