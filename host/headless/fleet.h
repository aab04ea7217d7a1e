// One session against many machines: netpages-headless runs itself once per machine of a host
// list (--host MACHINE), a bounded number at a time, and gathers their dumps.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct FleetOptions {
    std::string program;                 // this program, run once per machine
    std::vector<std::string> arguments;  // what every run gets besides --host MACHINE
    size_t parallel = 4;
};

// The machines of a host list: one a line, blanks around it ignored, empty lines and lines
// starting with '#' skipped. False with a message when the file cannot be read.
bool ReadHostList(const std::string& path, std::vector<std::string>& machines, std::string& error);

// Runs every machine's session and gives one entry per machine, in list order: "machine",
// "status" (the run's exit status), "dumps" (its dumps, null when it printed none) and, for a
// run that failed, "error" (what it wrote to standard error).
nlohmann::json RunFleet(const std::vector<std::string>& machines, const FleetOptions& options);

// Whether an entry of RunFleet's counts as failed.
bool MachineFailed(const nlohmann::json& entry);
