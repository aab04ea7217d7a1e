// Tells one version of a file from another, for callers that keep what they read.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

namespace files {

struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileVersion& other) const;
};

// The version of the regular file at path; nullopt when path names no regular file.
std::optional<FileVersion> RegularFileVersion(const std::string& path);

}  // namespace files
