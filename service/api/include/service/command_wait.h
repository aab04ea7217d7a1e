// How ExecCMD waits for an answer. Without a wait installed, the command runs on the calling
// thread. A host with a window installs one that runs the command on another thread and keeps
// the window painted meanwhile; the pages still block in ExecCMD, as they expect.
#pragma once

#include <functional>

namespace service {

// Calls run exactly once, on any thread, and returns after it has returned.
using CommandWait = std::function<void(const std::function<void()>& run)>;

// Replaces the wait; an empty one runs commands on the calling thread again.
void InstallCommandWait(CommandWait wait);
// While a wait runs: whether the command under way can be cancelled (Backend::Cancellable).
bool CommandCancellable();
// While a wait runs: asks the command under way to end with a failure, where it can.
void CancelCommand();

}  // namespace service
