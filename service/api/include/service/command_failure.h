// What the service knows of the commands that failed, for a host to show beside the pages: the
// pages show their own messages, the reason the service gave is told here.
#pragma once

#include <cstdint>
#include <string>

namespace service {

struct CommandFailure {
    // Counts the failures since the backend was installed; a new failure has a higher one. 0: none.
    uint64_t serial = 0;
    std::string command;  // the record's CommandName
    std::string reason;   // the error text without its "ERROR: "
    // The backend could not reach the machine (or the process) that answers: nothing was asked.
    bool unreachable = false;
};

// The failure that stands: the latest one, until a later success of the same command clears it,
// or, for one that could not reach the machine, any later success (the machine answers again).
// serial 0 when none stands.
CommandFailure StandingFailure();
// The latest failure that could not reach the machine since the backend was installed, cleared
// or not; serial 0 when every command reached it.
CommandFailure LastUnreachable();

}  // namespace service
