#include "headless/action_script.h"

#include <charconv>
#include <map>

#include "afx/input.h"
#include "headless/state_dump.h"

namespace headless {
namespace {

using nlohmann::json;

struct Verb {
    size_t minArgs, maxArgs;
};

const std::map<std::string, Verb>& Verbs() {
    static const std::map<std::string, Verb> verbs = {
        {"show", {1, 1}},     {"click", {1, 1}},   {"choose", {2, 2}},   {"type", {2, 2}},     {"focus", {1, 1}},
        {"leave", {1, 1}},    {"ipfield", {3, 3}}, {"ipaddress", {2, 2}}, {"rowcheck", {2, 2}}, {"rowclick", {2, 3}},
        {"space", {2, 2}},    {"advance", {1, 1}}, {"answer", {1, 3}},   {"file", {1, 2}},     {"dump", {0, 1}},
    };
    return verbs;
}

// Words separated by blanks; a word in double quotes is a JSON string (escapes allowed).
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') { ++i; continue; }
        if (line[i] == '#') break;
        if (line[i] != '"') {
            const size_t end = line.find_first_of(" \t\r", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
            continue;
        }
        size_t end = i + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) { error = "unterminated string"; return false; }
        const json parsed = json::parse(line.substr(i, end - i + 1), nullptr, false);
        if (!parsed.is_string()) { error = "bad string"; return false; }
        words.push_back(parsed.get<std::string>());
        i = end + 1;
    }
    return true;
}

bool Number(const std::string& text, long long& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int Int(const std::string& text) {
    long long value = 0;
    Number(text, value);
    return static_cast<int>(value);
}

bool Input(CPropertyPage& page, const Action& action) {
    namespace in = afx::input;
    const auto& a = action.args;
    const std::string& v = action.verb;
    if (v == "click") return in::Click(page, Int(a[0]));
    if (v == "choose") return in::ChooseEntry(page, Int(a[0]), Int(a[1]));
    if (v == "type") return in::TypeText(page, Int(a[0]), FromUtf8(a[1]));
    if (v == "focus") return in::Focus(page, Int(a[0]));
    if (v == "leave") return in::LeaveField(page, Int(a[0]));
    if (v == "ipfield") return in::SetIpField(page, Int(a[0]), Int(a[1]), a[2] == "blank" ? -1 : Int(a[2]));
    if (v == "rowcheck") return in::ClickRowCheckBox(page, Int(a[0]), Int(a[1]));
    if (v == "rowclick") return in::ClickRowText(page, Int(a[0]), Int(a[1]), a.size() > 2 && a[2] == "add");
    if (v == "space") return in::PressSpaceOnRow(page, Int(a[0]), Int(a[1]));
    if (v == "ipaddress") {
        // A person types the four numbers from the left, leaving each field in turn.
        std::string text = a[1] + ".";
        for (int field = 0; field < 4; ++field) {
            const size_t dot = text.find('.');
            if (dot == std::string::npos) return false;
            const std::string part = text.substr(0, dot);
            text.erase(0, dot + 1);
            if (!in::SetIpField(page, Int(a[0]), field, part.empty() ? -1 : Int(part))) return false;
        }
        return true;
    }
    return false;
}

DialogAnswer Answer(const Action& action) {
    DialogAnswer answer;
    const auto& a = action.args;
    if (action.verb == "file") {
        answer.kind = DialogKind::FileDialog;
        answer.result = a[0] == "ok" ? IDOK : IDCANCEL;
        if (a.size() > 1) answer.path = FromUtf8(a[1]);
        return answer;
    }
    answer.result = a[0] == "ok" ? IDOK : a[0] == "cancel" ? IDCANCEL : Int(a[0]);
    if (a.size() == 3 && a[1] == "open") answer.openForMs = Int(a[2]);
    return answer;
}

}  // namespace

bool ActionScript::Parse(std::istream& in, std::string& error) {
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::vector<std::string> words;
        std::string problem;
        if (!Tokenize(text, words, problem)) {
            error = "line " + std::to_string(line) + ": " + problem;
            return false;
        }
        if (words.empty()) continue;
        const auto verb = Verbs().find(words[0]);
        const size_t count = words.size() - 1;
        if (verb == Verbs().end() || count < verb->second.minArgs || count > verb->second.maxArgs) {
            error = "line " + std::to_string(line) + ": unknown action or wrong number of arguments: " + text;
            return false;
        }
        m_actions.push_back({line, words[0], {words.begin() + 1, words.end()}});
    }
    return true;
}

json ActionScript::Run(afx::PropertySheet& sheet, HeadlessWindowSystem& system) const {
    json dumps = json::array();
    json refused = json::array();
    auto dump = [&](const std::string& label) {
        json state = DumpSheet(sheet, system);
        state["label"] = label;
        state["refused"] = refused;
        dumps.push_back(std::move(state));
    };
    for (const Action& action : m_actions) {
        bool done = true;
        if (action.verb == "show") done = sheet.ShowPage(Int(action.args[0]));
        else if (action.verb == "advance") system.Advance(Int(action.args[0]));
        else if (action.verb == "answer" || action.verb == "file") system.Expect(Answer(action));
        else if (action.verb == "dump") dump(action.args.empty() ? "line " + std::to_string(action.line) : action.args[0]);
        else done = sheet.ActiveIndex() >= 0 && Input(sheet.Page(sheet.ActiveIndex()), action);
        // A disabled or hidden control takes no input, as on a screen.
        if (!done) refused.push_back("line " + std::to_string(action.line) + ": " + action.verb + " refused");
    }
    dump("end");
    return dumps;
}

}  // namespace headless
