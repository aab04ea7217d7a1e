/*
 * Answers commands from queues held per command name, filled at the tail by Enqueue and drained
 * from the head by Execute. Each executed record is also kept in arrival order until the caller
 * clears the list. FormatRecord stands apart from the queues and turns a record into one printable
 * line.
 */
#include "service/script_backend.h"

#include <cstdio>
#include <utility>

#include "service/rollback_params.h"

namespace service {
namespace {

void AppendEscaped(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would compare as
            // negative and be escaped, while here it passes through unchanged. Byte 0x01 becomes
            // \x01.
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(ch));
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

}  // namespace

void ScriptBackend::Enqueue(std::string_view commandName, const CString& answer, int returnValue, bool repeat) {
    m_queues[std::string(commandName)].push_back(Answer{answer, returnValue, repeat});
}

int ScriptBackend::Execute(const CommandRecord& record, CString& answer) {
    // Recorded before the lookup, so commands without an answer show up in Records too.
    m_records.push_back(record);
    const auto queue = m_queues.find(ToUtf8(record.CommandName));
    // A drained queue stays in the map, so emptiness is tested as well; front() needs an element.
    if (queue == m_queues.end() || queue->second.empty()) {
        // Canned answers change nothing that could be taken back: a change is made unasked.
        answer = record.CommandName == CString(InfoOf(Command::ArmRollback).name)
                     ? FromUtf8(NotArmedAnswer("a script answers, which holds nothing to roll back"))
                     : CString();
        return 0;
    }
    // A repeated answer is copied once, straight into the answer; any other is moved there.
    Answer& given = queue->second.front();
    // Copied out first, because pop_front destroys the element that given refers to.
    const int returnValue = given.returnValue;
    // A repeated answer is not popped, so answers queued behind it are not reached.
    if (given.repeat) {
        answer = given.text;
    } else {
        answer = std::move(given.text);
        queue->second.pop_front();
    }
    return returnValue;
}

std::string ScriptBackend::FormatRecord(const CommandRecord& record) {
    std::string line;
    for (const CString* field : {&record.CommandNumber, &record.FunctionModule, &record.Category,
                                 &record.CommandName, &record.Spare1, &record.CommandTag, &record.ParamText,
                                 &record.TypeText, &record.Spare2}) {
        AppendEscaped(line, ToUtf8(*field));
        line += ' ';
    }
    return line + std::to_string(record.Number);
}

}  // namespace service
