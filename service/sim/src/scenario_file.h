// Scenario and state files (format: docs/scenario.md). A scenario describes the whole machine;
// a state file holds the adapters and the firewall as commands left them, in the same syntax.
#pragma once

#include <string>
#include <string_view>

#include "machine.h"

namespace service::sim {

// The longest time either file gives, in seconds: 100 years.
constexpr int64_t kMaxSeconds = 100LL * 365 * 86400;

// Reads a scenario into a machine whose clock stands at now. origin names the text in errors.
// Throws ScenarioError naming the line and element at fault.
Machine ReadScenario(std::string_view text, const std::string& origin, Millis now);
// Replaces the adapters and the firewall of the machine with those of a state document.
void ReadState(Machine& machine, std::string_view text, const std::string& origin, Millis now);
// The state document of the machine at time now.
std::string WriteState(const Machine& machine, Millis now);

}  // namespace service::sim
