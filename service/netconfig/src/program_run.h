// Running a program of the system with an argument vector (never a shell), bounded in time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace service::netconfig {

struct ProgramResult {
    int status = -1;      // exit status; -1 when it could not be started or was killed at the limit
    std::string errors;   // what it wrote to standard error (or why it could not be started)
};

// Runs the program (arguments[0], a full path) with a minimal environment, standard input and
// output on /dev/null and no descriptor of this process but standard error, and waits for it to
// exit. A program that leaves a daemon behind returns when the program itself has exited.
ProgramResult RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

}  // namespace service::netconfig
