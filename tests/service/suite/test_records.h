// Records as the pages fill them, for the service tests.
#pragma once

#include <string>

#include "service/command_service.h"
#include "service/command_table.h"
#include "service/record_check.h"

namespace service::test {

inline CommandRecord PageRecord(Command command, const std::string& paramText = "", const std::string& typeText = "") {
    return RecordOf(command, paramText, typeText);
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
