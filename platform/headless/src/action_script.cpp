#include "headless/action_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <map>

#include "afx/input.h"
#include "headless/state_dump.h"
#include "list_export.h"

namespace headless {
namespace {

using nlohmann::json;

// What an argument of an action may be.
enum class Arg {
    Number,   // a decimal from 0 to INT_MAX: control ID, page, entry, row, field, milliseconds
    Text,     // any word
    Field,    // a Number or "blank"
    Address,  // four parts joined by ".", each a Number or empty
    Result,   // "ok", "cancel", "yes", "no", "keep", "revert" or a Number
    Button,   // "ok" or "cancel"
    Open,     // "open"
    Add,      // "add"
    Key,      // a list key: up, down, pageup, pagedown, home, end (each also with "shift+"), ctrl+a, delete
    Letter,   // one letter or digit, as pressed with Alt
    Format,   // "csv" or "json"
};

// Arguments past minArgs are optional and can be left out only from the end, since each is checked
// by its position.
struct Verb {
    size_t minArgs;
    std::vector<Arg> args;  // the most it takes, in order
};

const std::map<std::string, Verb>& Verbs() {
    using enum Arg;
    static const std::map<std::string, Verb> verbs = {
        {"show", {1, {Number}}},
        {"click", {1, {Number}}},
        {"choose", {2, {Number, Number}}},
        {"type", {2, {Number, Text}}},
        {"focus", {1, {Number}}},
        {"leave", {1, {Number}}},
        {"ipfield", {3, {Number, Number, Field}}},
        {"ipaddress", {2, {Number, Address}}},
        {"rowcheck", {2, {Number, Number}}},
        {"rowclick", {2, {Number, Number, Add}}},
        {"space", {2, {Number, Number}}},
        {"key", {2, {Number, Key}}},
        {"enter", {1, {Number}}},
        {"close", {0, {}}},
        {"alt", {1, {Letter}}},
        {"advance", {1, {Number}}},
        {"answer", {1, {Result, Open, Number}}},
        {"file", {1, {Button, Text}}},
        {"dump", {0, {Text}}},
        {"export", {2, {Text, Format}}},
    };
    return verbs;
}

// Words separated by blanks; a word in double quotes is a JSON string (escapes allowed).
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') { ++i; continue; }
        // A comment starts only where a word could begin: a#b is one word, while a #b is the word
        // a and a comment.
        if (line[i] == '#') break;
        if (line[i] != '"') {
            const size_t end = line.find_first_of(" \t\r", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
            continue;
        }
        // Looks for the closing quote, stepping over a backslash together with the character after
        // it, so \" does not end the word. A backslash at the very end carries end past the line,
        // which counts as unterminated.
        size_t end = i + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) { error = "unterminated string"; return false; }
        // With exceptions off, bad JSON gives a discarded value, which is not a string and so
        // fails the next test.
        const json parsed = json::parse(line.substr(i, end - i + 1), nullptr, false);
        if (!parsed.is_string()) { error = "bad string"; return false; }
        words.push_back(parsed.get<std::string>());
        i = end + 1;
    }
    return true;
}

// key and shift mean something only when known is true.
struct ListKeyWord {
    bool known = false;
    afx::input::ListKey key = afx::input::ListKey::Down;
    bool shift = false;
};

// "down", "shift+end", "ctrl+a", ...
ListKeyWord ListKeyOf(std::string word) {
    using afx::input::ListKey;
    static const std::map<std::string, ListKey> keys = {
        {"up", ListKey::Up},   {"down", ListKey::Down}, {"pageup", ListKey::PageUp}, {"pagedown", ListKey::PageDown},
        {"home", ListKey::Home}, {"end", ListKey::End},   {"ctrl+a", ListKey::SelectAll},
    };
    ListKeyWord result;
    result.shift = word.rfind("shift+", 0) == 0;
    // Removes the six characters of "shift+", so "shift+end" is looked up as "end".
    if (result.shift) word.erase(0, 6);
    const auto key = keys.find(word);
    // Select-all has no shifted form, so "shift+ctrl+a" stays unknown.
    if (key == keys.end() || (result.shift && key->second == ListKey::SelectAll)) return result;
    result.known = true;
    result.key = key->second;
    return result;
}

// The result a word names; 0 when it names none.
int ResultOf(const std::string& word) {
    // keep and revert answer the host's question after a change: its Keep is OK, Revert Cancel.
    static const std::map<std::string, int> results = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES},
                                                       {"no", IDNO}, {"keep", IDOK},       {"revert", IDCANCEL}};
    const auto result = results.find(word);
    return result == results.end() ? 0 : result->second;
}

// Digits only, within int: a sign, blanks or anything after the digits make no number.
bool IsNumber(const std::string& text) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus sign for an int, hence the separate test. "12a" fails because
    // parsing stops before the end, and 2147483648 because it is out of range.
    return !text.empty() && text[0] != '-' && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool IsAddress(const std::string& text) {
    size_t parts = 0;
    // The bound is inclusive so that an empty part after a final dot is counted: "10.0.0." has
    // four parts, the last one empty, and "..." has four empty ones. The size of a number is not
    // held to 255 here.
    for (size_t start = 0; start <= text.size(); ++parts) {
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::string part = text.substr(start, dot - start);
        if (!part.empty() && !IsNumber(part)) return false;
        start = dot + 1;
    }
    return parts == 4;
}

// Empty when the word may stand where kind is asked, else what it should have been.
std::string Refusal(Arg kind, const std::string& word) {
    const std::string number = "a number from 0 to " + std::to_string(std::numeric_limits<int>::max());
    switch (kind) {
    case Arg::Number: return IsNumber(word) ? "" : number;
    case Arg::Text: return "";
    case Arg::Field: return word == "blank" || IsNumber(word) ? "" : number + " or blank";
    case Arg::Address: return IsAddress(word) ? "" : "four parts a.b.c.d, each empty or " + number;
    case Arg::Result: return ResultOf(word) || IsNumber(word) ? "" : "ok, cancel, yes, no or " + number;
    case Arg::Button: return word == "ok" || word == "cancel" ? "" : "ok or cancel";
    case Arg::Open: return word == "open" ? "" : "open";
    case Arg::Add: return word == "add" ? "" : "add";
    case Arg::Format: return table_export::FormatNamed(word) ? "" : "csv or json";
    case Arg::Letter: return word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0])) ? "" : "one letter or digit";
    case Arg::Key:
        return word == "delete" || ListKeyOf(word).known
                   ? ""
                   : "up, down, pageup, pagedown, home or end (with or without shift+), ctrl+a, or delete";
    }
    return "";
}

// Every argument checked where it is read, so that a number the session runs on is the one written.
std::string CheckArguments(const std::string& verb, const std::vector<std::string>& args) {
    // Parse has already found the verb and limited the count, so at() does not throw and kinds[i]
    // stays in range.
    const std::vector<Arg>& kinds = Verbs().at(verb).args;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string expected = Refusal(kinds[i], args[i]);
        if (!expected.empty())
            return verb + ": \"" + args[i] + "\" is not " + expected;
    }
    // "open" comes with its milliseconds.
    if (verb == "answer" && args.size() == 2) return "answer: \"open\" needs its milliseconds";
    return "";
}

// Text that is not a number would quietly give 0; IsNumber must have passed it before.
int Int(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Delete goes to the page; the other keys move the list's selection.
bool ListKeyInput(CPropertyPage& page, int id, const std::string& name) {
    if (name == "delete") return afx::input::PressKeyOnList(page, id, VK_DELETE);
    const ListKeyWord key = ListKeyOf(name);
    return key.known && afx::input::PressListKey(page, id, key.key, key.shift);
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
    if (v == "key") return ListKeyInput(page, Int(a[0]), a[1]);
    if (v == "enter") return in::PressEnter(page, Int(a[0]));
    if (v == "alt") return in::PressMnemonic(page, static_cast<char16_t>(a[0][0]));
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
    answer.result = ResultOf(a[0]) ? ResultOf(a[0]) : Int(a[0]);
    if (a.size() == 3 && a[1] == "open") answer.openForMs = Int(a[2]);
    return answer;
}

// The person closes the window (its Close button, Escape, the window manager): the sheet asks about
// changes not yet applied, and closes unless the person goes back.
bool CloseSheet(afx::PropertySheet& sheet, const afx::SheetTexts& texts) {
    if (!afx::MayCloseSheet(sheet, texts, [&sheet](int page) { return sheet.ShowPage(page); })) return false;
    sheet.DestroyPages();
    return true;
}

}  // namespace

bool ActionScript::Parse(std::istream& in, std::string& error) {
    std::string text;
    // Blank and comment lines are counted too, so the numbers in messages match the script as
    // written.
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
        // The count leaves out the verb itself: "choose 5 2" has three words and a count of 2,
        // just what choose takes.
        if (verb == Verbs().end() || count < verb->second.minArgs || count > verb->second.args.size()) {
            error = "line " + std::to_string(line) + ": unknown action or wrong number of arguments: " + text;
            return false;
        }
        // Texts reach pages and the dump: invalid UTF-8 is replaced here, as at every edge.
        std::vector<std::string> args;
        // Done before the check, so the text that is checked is the text that is stored.
        for (auto word = words.begin() + 1; word != words.end(); ++word) args.push_back(ToUtf8(FromUtf8(*word)));
        if (const std::string refusal = CheckArguments(words[0], args); !refusal.empty()) {
            error = "line " + std::to_string(line) + ": " + refusal;
            return false;
        }
        // Lines are stored as they pass, so after a failure the actions before the bad line
        // remain, and a second Parse adds to what is there.
        m_actions.push_back({line, words[0], std::move(args)});
    }
    return true;
}

json ActionScript::Run(afx::PropertySheet& sheet, HeadlessWindowSystem& system, const afx::SheetTexts& texts,
                       const DumpExtras& extras) const {
    json dumps = json::array();
    json refused = json::array();
    bool closed = false;
    auto dump = [&](const std::string& label) {
        json state = DumpSheet(sheet, system);
        state["label"] = label;
        state["refused"] = refused;
        state["closed"] = closed;
        if (extras) extras(state);
        dumps.push_back(std::move(state));
    };
    for (const Action& action : m_actions) {
        bool done = true;
        if (action.verb == "show") done = sheet.ShowPage(Int(action.args[0]));
        else if (action.verb == "advance") system.Advance(Int(action.args[0]));
        else if (action.verb == "answer" || action.verb == "file") system.Expect(Answer(action));
        else if (action.verb == "close") {
            done = !closed;  // a closed sheet has no window to close
            if (done) closed = CloseSheet(sheet, texts);
        }
        else if (action.verb == "dump") dump(action.args.empty() ? "line " + std::to_string(action.line) : action.args[0]);
        else if (action.verb == "export") {
            std::string error = "no page shown";
            done = !closed && sheet.ActiveIndex() >= 0 &&
                   ExportList(sheet.Page(sheet.ActiveIndex()), action.args[0], *table_export::FormatNamed(action.args[1]), error);
            if (!done) refused.push_back("line " + std::to_string(action.line) + ": export refused: " + error);
            continue;
        }
        else done = sheet.ActiveIndex() >= 0 && Input(sheet.Page(sheet.ActiveIndex()), action);
        // A disabled or hidden control takes no input, as on a screen.
        if (!done) refused.push_back("line " + std::to_string(action.line) + ": " + action.verb + " refused");
    }
    dump("end");
    return dumps;
}

}  // namespace headless
