// Records as the pages fill them, for the service tests.
#pragma once

#include <string>

#include "service/command_service.h"
#include "service/command_table.h"

namespace service::test {

// Fills a record from the command's table row and two UTF-8 texts, then runs it on a backend, so a
// test can compare the outcome as plain values.
inline CommandRecord PageRecord(Command command, const std::string& paramText = "", const std::string& typeText = "") {
    const CommandInfo& info = InfoOf(command);
    // Spare1, Spare2 and Number stay as CommandRecord sets them up.
    CommandRecord record;
    record.CommandNumber = CString(info.number);
    record.FunctionModule = CString(kFunctionModule);
    record.Category = CString(kCategory);
    record.CommandName = CString(info.name);
    record.CommandTag = CString(info.tag);
    record.ParamText = FromUtf8(paramText);
    record.TypeText = FromUtf8(typeText);
    return record;
}

// The answer is kept as UTF-8 so a failed check can print it.
struct Reply {
    int returned = 0;
    std::string answer;
};

inline Reply Execute(Backend& backend, const CommandRecord& record) {
    CString answer;
    const int returned = backend.Execute(record, answer);
    return {returned, ToUtf8(answer)};
}

}  // namespace service::test
