// Reading a script file: {"COMMANDNAME": [answer, ...], ...}; an answer is a text, or an object
// {"answer": text or [lines], "return": integer, "repeat": true/false}. A log (one object
// {"record": {...}, "return": n, "answer": text} per line, as RecordingBackend writes it) loads too.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/bounds.h"
#include "files/regular_file.h"
#include "service/command_table.h"
#include "service/script_backend.h"

namespace service {
namespace {

using nlohmann::json;

std::string ReadScriptText(const std::string& path) {
    try {
        return files::ReadRegularFile(path, files::kMaxScriptFileBytes);
    } catch (const files::FileError& error) {
        throw std::runtime_error(std::string("script ") + error.what());
    }
}

// The deepest container either form has: object, list of answers, answer object, list of lines.
constexpr int kDeepestContainer = 3;

// Hands the text to the parser and remembers how far it has read, so that a fault found while
// parsing can name its line.
class ReadingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ReadingIterator(const char* at, const char** reached) : m_at(at), m_reached(reached) {}
    reference operator*() const { return *m_at; }
    ReadingIterator& operator++() {
        *m_reached = ++m_at;
        return *this;
    }
    ReadingIterator operator++(int) {
        ReadingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ReadingIterator& other) const { return m_at == other.m_at; }

private:
    const char* m_at;
    const char** m_reached;
};

// Follows the parse so that a fault names the command and the answer's position, and refuses
// before the tree grows what no script holds: nesting deeper than the format, a key given twice.
class ParseFollower {
public:
    // script: the text is a script object, whose keys are commands; else one line of a log.
    ParseFollower(std::string origin, std::string_view text, int firstLine, bool script)
        : m_origin(std::move(origin)), m_text(text), m_firstLine(firstLine), m_script(script), m_reached(text.data()) {}

    json Parse() {
        try {
            return json::parse(ReadingIterator(m_text.data(), &m_reached),
                               ReadingIterator(m_text.data() + m_text.size(), &m_reached),
                               [this](int depth, json::parse_event_t event, json& parsed) {
                                   return Follow(depth, event, parsed);
                               });
        } catch (const json::exception& error) {
            Fail(Reason(error));
        }
    }

private:
    bool Follow(int depth, json::parse_event_t event, const json& parsed) {
        using Event = json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start) {
            if (depth > kDeepestContainer) Fail("nested deeper than a script can be");
            m_keys.resize(depth + 1);
            m_keys[depth].clear();
        } else if (event == Event::key) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!m_keys[depth - 1].insert(key).second) Fail("\"" + key + "\" is given twice", false);
            if (m_script && depth == 1) {
                m_command = key;
                m_answers = 0;
            }
        } else if (depth == 2 && (event == Event::value || event == Event::object_end || event == Event::array_end)) {
            ++m_answers;  // a finished element of a command's list
        }
        return true;
    }

    [[noreturn]] void Fail(const std::string& fault, bool inAnswer = true) const {
        std::string where = m_origin;
        if (inAnswer && !m_command.empty()) where += ", " + m_command + " answer " + std::to_string(m_answers + 1);
        throw std::runtime_error(where + ", line " + std::to_string(Line()) + ": " + fault);
    }

    int Line() const {
        const auto before = std::string_view(m_text.data(), static_cast<size_t>(m_reached - m_text.data()));
        return m_firstLine + static_cast<int>(std::ranges::count(before, '\n'));
    }

    // The parser's own text, without its prefix and its idea of the position.
    static std::string Reason(const json::exception& error) {
        std::string text = error.what();
        if (const size_t end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
        if (const size_t colon = text.find(": "); text.starts_with("parse error") && colon != std::string::npos)
            text.erase(0, colon + 2);
        return "not JSON: " + text;
    }

    std::string m_origin;
    std::string_view m_text;
    int m_firstLine;
    bool m_script;
    const char* m_reached;
    std::vector<std::set<std::string>> m_keys;
    std::string m_command;
    size_t m_answers = 0;
};

std::string AnswerText(const json& answer, const std::string& where) {
    if (answer.is_string()) return answer.get<std::string>();
    if (!answer.is_array()) throw std::runtime_error(where + ": \"answer\" must be a text or a list of lines");
    std::string text;
    for (const json& line : answer) {
        if (!line.is_string()) throw std::runtime_error(where + ": every line of \"answer\" must be a text");
        if (!text.empty()) text += '\n';
        text += line.get_ref<const std::string&>();
    }
    return text;
}

int ReturnValue(const json& entry, const std::string& where) {
    if (!entry.contains("return")) return 0;
    const json& value = entry["return"];
    // An unsigned number past the signed range would wrap when read as one.
    const bool fits = value.is_number_integer() && !(value.is_number_unsigned() &&
                                                     value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX));
    if (!fits || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
        throw std::runtime_error(where + ": \"return\" must be a 32-bit integer, not " + value.dump());
    return static_cast<int>(value.get<int64_t>());
}

void CheckFields(const json& entry, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : entry.items()) {
        if (std::ranges::find(known, key) == known.end())
            throw std::runtime_error(where + ": unknown field \"" + key + "\"");
    }
    if (entry.contains("repeat") && !entry["repeat"].is_boolean())
        throw std::runtime_error(where + ": \"repeat\" must be true or false");
}

using Loaded = std::vector<std::pair<std::string, ScriptBackend::Answer>>;

void ReadScript(const json& script, const std::string& origin, Loaded& answers) {
    if (!script.is_object()) throw std::runtime_error(origin + ": must be an object of command names");
    for (const auto& [name, queue] : script.items()) {
        const std::string where = origin + ", " + name;
        if (!FindCommand(FromUtf8(name).str())) throw std::runtime_error(where + ": unknown command name");
        if (!queue.is_array()) throw std::runtime_error(where + ": must be a list of answers");
        for (size_t i = 0; i < queue.size(); ++i) {
            const json& entry = queue[i];
            const std::string at = where + " answer " + std::to_string(i + 1);
            if (entry.is_string()) {
                answers.emplace_back(name, ScriptBackend::Answer{FromUtf8(entry.get<std::string>())});
                continue;
            }
            if (!entry.is_object()) throw std::runtime_error(at + ": must be a text or an object");
            CheckFields(entry, at, {"answer", "return", "repeat"});
            const std::string text = entry.contains("answer") ? AnswerText(entry["answer"], at) : "";
            answers.emplace_back(name, ScriptBackend::Answer{FromUtf8(text), ReturnValue(entry, at),
                                                             entry.value("repeat", false)});
        }
    }
}

// One line of a log: the record as it was sent, and the answer it got.
void ReadLogLine(const json& line, const std::string& origin, Loaded& answers) {
    if (!line.is_object()) throw std::runtime_error(origin + ": must be an object with a record");
    CheckFields(line, origin, {"record", "return", "answer"});
    const json* record = line.contains("record") ? &line["record"] : nullptr;
    if (!record || !record->is_object() || !record->contains("CommandName") || !(*record)["CommandName"].is_string())
        throw std::runtime_error(origin + ": \"record\" must be an object with a text CommandName");
    const json answer = line.value("answer", json(""));
    if (!answer.is_string()) throw std::runtime_error(origin + ": \"answer\" must be a text");
    answers.emplace_back((*record)["CommandName"].get<std::string>(),
                         ScriptBackend::Answer{FromUtf8(answer.get<std::string>()), ReturnValue(line, origin)});
}

std::string_view FirstLine(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

// A log is told by its first line: an object of its own that holds a record.
bool IsLog(std::string_view text) {
    // Only the top level is kept, so that no deep line is built while telling.
    const json first = json::parse(FirstLine(text), [](int depth, json::parse_event_t, json&) { return depth <= 1; },
                                   false);
    return !first.is_discarded() && first.is_object() && first.contains("record");
}

Loaded ReadLog(std::string_view text, const std::string& origin) {
    Loaded answers;
    int number = 0;
    for (size_t start = 0; start <= text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        const std::string at = origin + ", line " + std::to_string(number + 1);
        ReadLogLine(ParseFollower(origin, line, number + 1, false).Parse(), at, answers);
    }
    return answers;
}

}  // namespace

void ScriptBackend::LoadFile(const std::string& path) {
    const std::string origin = "script " + path;
    const std::string text = ReadScriptText(path);
    Loaded answers;
    if (IsLog(text)) {
        answers = ReadLog(text, origin);
    } else {
        ReadScript(ParseFollower(origin, text, 1, true).Parse(), origin, answers);
    }
    // All or nothing: a faulty file leaves the queues as they were.
    for (auto& [name, answer] : answers) m_queues[name].push_back(std::move(answer));
}

}  // namespace service
