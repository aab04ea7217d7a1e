// Reading a script file: {"COMMANDNAME": [answer, ...], ...}; an answer is a text, or an object
// {"answer": text or [lines], "return": integer, "repeat": true/false}.
#include <limits>
#include <stdexcept>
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

std::string AnswerText(const json& answer, const std::string& where) {
    if (answer.is_string()) return answer.get<std::string>();
    if (!answer.is_array()) throw std::runtime_error(where + ": \"answer\" must be a text or a list of lines");
    std::string text;
    for (const json& line : answer) {
        if (!line.is_string()) throw std::runtime_error(where + ": every line of \"answer\" must be a text");
        if (!text.empty()) text += '\n';
        text += line.get<std::string>();
    }
    return text;
}

void CheckKeys(const json& entry, const std::string& where) {
    for (const auto& [key, value] : entry.items()) {
        if (key != "answer" && key != "return" && key != "repeat")
            throw std::runtime_error(where + ": unknown field \"" + key + "\" (answer, return, repeat)");
    }
    if (entry.contains("return")) {
        const json& value = entry["return"];
        if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int>::min() ||
            value.get<int64_t>() > std::numeric_limits<int>::max())
            throw std::runtime_error(where + ": \"return\" must be a 32-bit integer");
    }
    if (entry.contains("repeat") && !entry["repeat"].is_boolean())
        throw std::runtime_error(where + ": \"repeat\" must be true or false");
}

}  // namespace

void ScriptBackend::LoadFile(const std::string& path) {
    std::string text;
    try {
        text = files::ReadRegularFile(path, files::kMaxScriptFileBytes);
    } catch (const files::FileError& error) {
        throw std::runtime_error(std::string("script ") + error.what());
    }
    json script;
    try {
        script = json::parse(text);
    } catch (const json::parse_error& error) {
        throw std::runtime_error("script " + path + ": not JSON: " + error.what());
    }
    if (!script.is_object()) throw std::runtime_error("script " + path + ": must be an object of command names");
    // All or nothing: a faulty file leaves the queues as they were.
    std::vector<std::pair<std::string, Answer>> answers;
    for (const auto& [name, queue] : script.items()) {
        const std::string where = "script " + path + ", " + name;
        if (!FindCommand(FromUtf8(name).str())) throw std::runtime_error(where + ": unknown command name");
        if (!queue.is_array()) throw std::runtime_error(where + ": must be a list of answers");
        for (size_t i = 0; i < queue.size(); ++i) {
            const json& entry = queue[i];
            const std::string at = where + " answer " + std::to_string(i + 1);
            if (entry.is_string()) {
                answers.emplace_back(name, Answer{FromUtf8(entry.get<std::string>())});
                continue;
            }
            if (!entry.is_object()) throw std::runtime_error(at + ": must be a text or an object");
            CheckKeys(entry, at);
            answers.emplace_back(name, Answer{FromUtf8(AnswerText(entry.value("answer", json("")), at)),
                                              entry.value("return", 0), entry.value("repeat", false)});
        }
    }
    for (auto& [name, answer] : answers) m_queues[name].push_back(std::move(answer));
}

}  // namespace service
