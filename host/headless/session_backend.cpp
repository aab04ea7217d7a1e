/*
 * Builds the service backend with clock and sleep callbacks that run on the session's window
 * system; they hold windows by reference, so it must outlive their last use.
 */
#include "session_backend.h"

#include "service/backend_from_environment.h"

bool InstallSessionBackend(headless::HeadlessWindowSystem& windows, std::string& error) {
    auto clock = [&windows] { return std::chrono::milliseconds(windows.Now()); };
    auto sleep = [&windows](std::chrono::milliseconds wait) { windows.Sleep(static_cast<UINT>(wait.count())); };
    try {
        service::InstallBackend(service::CreateBackendFromEnvironment(clock, sleep));
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    return true;
}
