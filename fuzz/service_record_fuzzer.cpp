// The command service's parameter parser, and records through the simulated machine's dispatch.
//
// Input: one record per line, "NAME PARAMTEXT" (the number and tag are the name's own; a name the
// command table lacks goes with none); a line "+N" lets N milliseconds pass. Every parameter text
// is also parsed on its own. The machine is the built-in one, fresh for each input.
//
// Held: the parser refuses a text only with a CommandError; a record is answered, never thrown
// out of the backend, and every answer has the shape of its kind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "service/command_error.h"
#include "service/params.h"
#include "support/sim_session.h"

namespace {

// The items of a tagged text, joined again, give the text sent: nothing is lost or moved.
void Parse(const CString& paramText) {
    try {
        const service::Params params = service::Params::Parse(paramText);
        if (params.IsDocument()) return;
        std::string joined;
        for (const service::ParamItem& item : params.Items()) {
            const char* tag = item.kind == service::ParamItem::Kind::Text ? "SZ**" : "DW**";
            joined += (joined.empty() ? "" : "%%") + std::string(tag) + item.text;
        }
        fuzz::Require(joined == ToUtf8(paramText), "the items give the text sent");
    } catch (const service::CommandError&) {
    }
}

void Run(fuzz::SimSession& sim, std::string_view line) {
    if (line.starts_with('+')) {
        sim.Advance(std::max(0LL, std::strtoll(std::string(line.substr(1)).c_str(), nullptr, 10)) % 3'600'000);
        return;
    }
    const size_t blank = std::min(line.find(' '), line.size());
    const CString name = FromUtf8(line.substr(0, blank));
    const CString paramText = FromUtf8(line.substr(std::min(blank + 1, line.size())));
    Parse(paramText);
    fuzz::RequireAnswerShape(name.str(), sim.Send(name.str(), paramText));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz::SimSession sim({});
    for (size_t start = 0; start < input.size();) {
        const size_t end = std::min(input.find('\n', start), input.size());
        Run(sim, input.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
