#include "service/record_check.h"

#include "service/command_error.h"

namespace service {
namespace {

std::string Quoted(const CString& text) { return "\"" + ToUtf8(text) + "\""; }

void Expect(const CString& field, std::u16string_view expected, const char* fieldName, const CommandInfo& info) {
    if (field.str() == expected) return;
    throw CommandError(std::string(fieldName) + " " + Quoted(field) + " does not belong to " +
                       ToUtf8(info.name) + " (expected " + Quoted(CString(expected)) + ")");
}

}  // namespace

const CommandInfo& ValidateRecord(const CommandRecord& record) {
    const CommandInfo* info = FindCommand(record.CommandName.str());
    if (!info) throw CommandError("unknown command " + Quoted(record.CommandName));
    Expect(record.CommandNumber, info->number, "command number", *info);
    Expect(record.CommandTag, info->tag, "command tag", *info);
    Expect(record.FunctionModule, kFunctionModule, "function module", *info);
    Expect(record.Category, kCategory, "category", *info);
    return *info;
}

CommandRecord RecordOf(Command command, const std::string& paramText, const std::string& typeText) {
    const CommandInfo& info = InfoOf(command);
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

}  // namespace service
