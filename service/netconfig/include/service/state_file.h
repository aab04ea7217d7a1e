// The backend's own state files (under /var/lib/netpages unless the options say otherwise): read
// whole, written whole through a file beside them, so that a crash leaves the old or the new one.
// Every session (window, headless host, bridge) of the machine changes the same files: a change
// reads and writes a file under its lock, so that another session's change comes before or after
// it, never in between. A read alone needs no lock: a file is replaced whole.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_lock.h"

namespace service {

// The lock of the file, waited for at most wait. Throws std::runtime_error, "nothing was changed:
// the lock ... was held by another process for 5 s", when another session holds it that long.
files::FileLock LockStateFile(const std::filesystem::path& file, std::chrono::milliseconds wait);

// The file's content; nullopt when it does not exist. Throws std::runtime_error when it cannot be read.
std::optional<std::string> ReadStateFile(const std::filesystem::path& file);
// Replaces the file (and creates its folder); throws std::runtime_error naming the step that failed.
void WriteStateFile(const std::filesystem::path& file, const std::string& content);
// What a write of the file cut short leaves beside it.
std::filesystem::path UnfinishedWriteOf(const std::filesystem::path& file);
// Removes what a write cut short (the backend killed) left beside the file; called with the
// file's lock held, since it is another session's write under way otherwise.
void RemoveUnfinishedWriteOf(const std::filesystem::path& file);

}  // namespace service
