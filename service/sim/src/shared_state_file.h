// The state file, shared by every process that runs the simulated machine on it. A change runs
// under an exclusive lock on "<file>.lock" (files::FileLock: waited for a few seconds at most, then
// the change is refused), on the machine as the file holds it, and is kept through
// a temporary file of its own that replaces the state atomically; a change that cannot be kept is
// not made. Between changes the machine picks up what other processes wrote.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/file_version.h"
#include "machine.h"
#include "rollback.h"

namespace service::sim {

class SharedStateFile {
public:
    explicit SharedStateFile(std::string path) : m_path(std::move(path)) {}

    // Reads the file into the machine when it is not the version the machine holds. A missing file
    // leaves the machine as it is. Throws ScenarioError for a file that cannot be used.
    void Refresh(Machine& machine, Millis now);
    // Runs change on the machine as the file holds it and writes the result. Throws CommandError
    // when the change is refused or cannot be kept, with the file as it was and the part of the
    // machine the change may make put back.
    std::string Change(Machine& machine, Millis now, Part part, const std::function<std::string(Machine&)>& change);

private:
    files::FileVersion Write(const Machine& machine, Millis now) const;

    std::string m_path;
    // The version the machine holds (every write makes a new file); none: not read from the file.
    std::optional<files::FileVersion> m_held;
};

}  // namespace service::sim
