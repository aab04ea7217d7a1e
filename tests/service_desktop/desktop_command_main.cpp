// Sends commands to the linux backend as another user would: the polkit tests run it with that
// user's ids. Usage: netpages-desktop-command COMMAND PARAMETERS [COMMAND PARAMETERS ...]
// Prints one line per command: the return value, a blank, the answer with line feeds as "\n".
#include <cstdio>
#include <string>

#include "service/command_table.h"
#include "service/linux_backend.h"
#include "test_records.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s COMMAND PARAMETERS [COMMAND PARAMETERS ...]\n", argv[0]);
        return 2;
    }
    auto backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    for (int i = 1; i + 1 < argc; i += 2) {
        const service::CommandInfo* info = service::FindCommand(FromUtf8(argv[i]).GetString());
        if (!info) {
            std::fprintf(stderr, "unknown command %s\n", argv[i]);
            return 2;
        }
        const service::test::Reply reply =
            service::test::Execute(*backend, service::test::PageRecord(info->command, argv[i + 1], "SZ"));
        std::string line;
        for (char c : reply.answer) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::printf("%d %s\n", reply.returned, line.c_str());
    }
    return 0;
}
