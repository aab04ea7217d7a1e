// netpages-bridge: the command service of this machine, spoken to over standard input and output.
//
//   netpages-bridge [--version]
//
// Answers the frames of docs/bridge.md with the backend NETPAGES_SERVICE names (linux when unset)
// until its input ends. Standard output carries frames only; everything else goes to standard
// error. Started by netpages through ssh (another machine) or pkexec (root on this one).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "service/bridge_protocol.h"
#include "bridge_server.h"

namespace {

std::string HostName() {
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

// The frames get descriptors of their own; standard output then points at standard error, so
// that nothing a library prints can get between two frames.
bool TakeStandardStreams(int& input, int& output) {
    input = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    output = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    return input >= 0 && output >= 0 && nothing >= 0 && dup2(nothing, STDIN_FILENO) == STDIN_FILENO &&
           dup2(STDERR_FILENO, STDOUT_FILENO) == STDOUT_FILENO && close(nothing) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("netpages-bridge %s (protocol %d)\n", std::string(service::bridge::ProgramVersion()).c_str(),
                    service::bridge::kProtocolVersion);
        return 0;
    }
    if (argc != 1) {
        std::fputs("usage: netpages-bridge [--version]\n", stderr);
        return 2;
    }
    const char* chosen = std::getenv("NETPAGES_SERVICE");
    const std::string backend = chosen && *chosen ? chosen : "linux";
    if (backend == "bridge") {
        std::fputs("netpages-bridge: NETPAGES_SERVICE=bridge would start a bridge from the bridge\n", stderr);
        return 2;
    }
    setenv("NETPAGES_SERVICE", backend.c_str(), 1);
    unsetenv("NETPAGES_REMOTE");  // this side answers itself
    signal(SIGPIPE, SIG_IGN);     // a client that left is seen as a failed write
    int input = -1;
    int output = -1;
    if (!TakeStandardStreams(input, output)) {
        std::perror("netpages-bridge: standard streams");
        return 2;
    }
    return service::bridge::ServeBridge(input, output, {backend, HostName()}, std::cerr);
}
