// Reading language files from disk: regular files only, never more than kMaxLanguageFileBytes,
// never blocking on a pipe or device that stands where a file is expected.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

#include "afx/cstring.h"

namespace language {

// Tells one version of a file from another.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileVersion& other) const;
};

// nullopt when the path names no regular file.
std::optional<FileVersion> RegularFileVersion(const CString& path);

bool IsReadableRegularFile(const CString& path);

struct FileContents {
    FileVersion version;
    CString text;
};

// The file's text read as UTF-8; nullopt when it is no regular file, cannot be read, or is larger
// than kMaxLanguageFileBytes.
std::optional<FileContents> ReadLanguageFile(const CString& path);

}  // namespace language
