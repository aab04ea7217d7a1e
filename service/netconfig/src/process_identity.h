// A process told apart from any later one that gets its id: the id with the time the process
// started (in clock ticks since boot, field 22 of /proc/PID/stat).
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace service::netconfig {

struct ProcessIdentity {
    pid_t pid = 0;
    uint64_t started = 0;

    // This process.
    static ProcessIdentity Self();
    // False when no process has the id, the one that has it started at another time, or it has
    // ended and waits only to be reaped (a zombie holds no lock and finishes nothing).
    bool Alive() const;

    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

}  // namespace service::netconfig
