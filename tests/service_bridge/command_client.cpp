// Sends one command by the pages' convention through the command service that the environment
// chooses, and prints ExecCMD's return value on the first line and the answer after it.
//
//   command_client COMMANDNAME
#include <cstdio>

#include "service/backend.h"
#include "service/command_table.h"
#include "test_records.h"

int main(int argc, char** argv) {
    const service::CommandInfo* info = argc == 2 ? service::FindCommand(FromUtf8(argv[1]).str()) : nullptr;
    if (!info) {
        std::fputs("usage: command_client COMMANDNAME\n", stderr);
        return 2;
    }
    CommandRecord record = service::test::PageRecord(info->command);
    CString answer;
    InitModelInterface(CString());
    const int returned = ExecCMD(&record, &answer);
    DeinitModelInterface();
    std::printf("%d\n%s", returned, ToUtf8(answer).c_str());
    return 0;
}
