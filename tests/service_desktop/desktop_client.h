// Commands to a backend from the desktop tests, and what their answers say.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "service/backend.h"
#include "service/command_table.h"
#include "test_records.h"

namespace netpages_test {

using service::Command;
using Fields = std::map<std::string, std::string>;

service::test::Reply Send(service::Backend& backend, Command command, const std::string& parameters = "");
// The adapter group of that name in GETADAPTERCONFIGINFO; empty when it is not listed.
Fields AdapterFields(service::Backend& backend, const std::string& name);
// The root's children of an answer.
Fields AnswerFields(const std::string& answer);
std::string AdapterDocument(const char* root, const std::string& adapter, const std::string& ip,
                            const std::string& mask, const std::string& gateway, const std::string& dns);
// Everything written to the debugger output so far, joined.
std::string DebugOutputText();

}  // namespace netpages_test
