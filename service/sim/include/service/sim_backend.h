// The simulated machine: a backend that answers every command from a machine described by a
// scenario file (docs/scenario.md) whose state the commands change. Nothing on the real system
// is read or touched.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "service/backend_interface.h"

namespace service {

// The machine's time in milliseconds; only differences matter. Hosts pass their virtual clock.
using SimClock = std::function<std::chrono::milliseconds()>;
// How a delayed answer waits (a "delay" fault).
using SimSleep = std::function<void(std::chrono::milliseconds)>;

struct SimOptions {
    std::string scenarioPath;  // "" : scenarioText, or else the built-in default scenario
    std::string scenarioText;  // a scenario given as text, used when scenarioPath is ""
    std::string statePath;     // "" : no state kept; every start is the scenario's
    SimClock clock;            // empty: the steady wall clock
    SimSleep sleep;            // empty: the calling thread sleeps
    SimClock wallClock;        // Unix time, for a rollback's deadline; empty: the system clock
};

// A scenario or state file that cannot be used; the text names the file, line and element.
class ScenarioError : public std::runtime_error {
public:
    explicit ScenarioError(const std::string& text) : std::runtime_error(text) {}
};

// Throws ScenarioError.
std::unique_ptr<Backend> CreateSimBackend(SimOptions options = {});
// The scenario built into the library.
std::string_view DefaultScenarioText();

}  // namespace service
