// The backend the environment chooses, on the session's virtual clock, so that an action script's
// `advance` moves the simulated machine's time too (leases, connection times, rates).
#pragma once

#include <string>

#include "headless/headless_window_system.h"

// False with a message when the chosen backend cannot be made (e.g. a bad scenario file).
bool InstallSessionBackend(headless::HeadlessWindowSystem& windows, std::string& error);
