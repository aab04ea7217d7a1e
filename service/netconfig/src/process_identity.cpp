#include "process_identity.h"

#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace service::netconfig {
namespace {

struct ProcessStatus {
    char state = '?';
    uint64_t started = 0;
};

// The name in parentheses may hold blanks and parentheses itself, so the fields are counted from
// the last ')': the state is field 3, the start time field 22.
std::optional<ProcessStatus> StatusOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessStatus status;
    fields >> status.state;
    std::string skipped;
    for (int field = 4; field < 22; ++field) fields >> skipped;
    if (!(fields >> status.started)) return std::nullopt;
    return status;
}

}  // namespace

ProcessIdentity ProcessIdentity::Self() {
    const pid_t pid = getpid();
    const std::optional<ProcessStatus> status = StatusOf(pid);
    return {pid, status ? status->started : 0};
}

bool ProcessIdentity::Alive() const {
    const std::optional<ProcessStatus> status = StatusOf(pid);
    return status && status->started == started && status->state != 'Z' && status->state != 'X';
}

}  // namespace service::netconfig
