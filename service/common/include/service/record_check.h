// The check of a record's fixed fields against the command table.
#pragma once

#include <string>

#include "service/command_record.h"
#include "service/command_table.h"

namespace service {

// The command a record asks for. Throws CommandError when the name is unknown or the number, tag,
// module or category does not belong to it. Spare fields and Number are not looked at.
const CommandInfo& ValidateRecord(const CommandRecord& record);

// A record of the command as the pages fill one: its number, name and tag, the module and category,
// the parameter and type texts given.
CommandRecord RecordOf(Command command, const std::string& paramText = {}, const std::string& typeText = {});

}  // namespace service
