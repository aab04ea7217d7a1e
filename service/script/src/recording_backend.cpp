/*
 * Passes each command on to the wrapped backend and appends the exchange to a log as one JSON
 * line. The caller gets the wrapped backend's answer and return value unchanged.
 */
#include "service/recording_backend.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace service {

RecordingBackend::RecordingBackend(std::unique_ptr<Backend> answering, const std::string& logPath)
    : m_answering(std::move(answering)), m_log(logPath, std::ios::app | std::ios::binary) {
    if (!m_log) throw std::runtime_error("log " + logPath + ": cannot be opened for writing");
}

int RecordingBackend::Execute(const CommandRecord& record, CString& answer) {
    // The answer must be there before the line is built, so a call that throws leaves no line.
    // Flushing each line hands it to the system before the next command runs.
    const int returnValue = m_answering->Execute(record, answer);
    // The log only watches: a full disk must not change the session's answers.
    m_log << LogLine(record, returnValue, answer) << '\n' << std::flush;
    return returnValue;
}

std::string RecordingBackend::LogLine(const CommandRecord& record, int returnValue, const CString& answer) {
    // The ordered variant keeps the fields in the order set here; plain json would sort them by
    // name.
    nlohmann::ordered_json fields;
    fields["CommandNumber"] = ToUtf8(record.CommandNumber);
    fields["FunctionModule"] = ToUtf8(record.FunctionModule);
    fields["Category"] = ToUtf8(record.Category);
    fields["CommandName"] = ToUtf8(record.CommandName);
    fields["Spare1"] = ToUtf8(record.Spare1);
    fields["CommandTag"] = ToUtf8(record.CommandTag);
    fields["ParamText"] = ToUtf8(record.ParamText);
    fields["TypeText"] = ToUtf8(record.TypeText);
    fields["Spare2"] = ToUtf8(record.Spare2);
    fields["Number"] = record.Number;
    nlohmann::ordered_json line;
    line["record"] = std::move(fields);
    line["return"] = returnValue;
    line["answer"] = ToUtf8(answer);
    // Indent -1 keeps everything on one line, and line breaks inside an answer are escaped, so a
    // raw newline in the log always ends a record.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace service
