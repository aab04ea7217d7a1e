// The simulated machine on the session's virtual clock, so that an action script's `advance`
// moves the machine's time too (leases, connection times, rates).
#pragma once

#include <string>

#include "headless/headless_window_system.h"

// Installs the simulated machine with the virtual clock when the environment chooses it (the
// default); other backends stay as the environment makes them. False with a message when the
// scenario cannot be used.
bool UseVirtualClockForSimulatedMachine(headless::HeadlessWindowSystem& windows, std::string& error);
