// The backend's own state files (under /var/lib/netpages unless the options say otherwise): read
// whole, written whole through a file beside them, so that a crash leaves the old or the new one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace service {

// The file's content; nullopt when it does not exist. Throws std::runtime_error when it cannot be read.
std::optional<std::string> ReadStateFile(const std::filesystem::path& file);
// Replaces the file (and creates its folder); throws std::runtime_error naming the step that failed.
void WriteStateFile(const std::filesystem::path& file, const std::string& content);
// Removes what a write cut short (the backend killed) left beside the file; called when the
// backend opens, before anything writes.
void RemoveUnfinishedWriteOf(const std::filesystem::path& file);

}  // namespace service
