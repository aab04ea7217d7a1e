// Reading language files from disk through the product's file reader: regular files only, never
// more than files::kMaxLanguageFileBytes, never blocking on a pipe or device.
#pragma once

#include <optional>

#include "base/cstring.h"
#include "files/file_version.h"

namespace language {

using files::FileVersion;

// nullopt when the path names no regular file.
std::optional<FileVersion> RegularFileVersion(const CString& path);

bool IsReadableRegularFile(const CString& path);

struct FileContents {
    FileVersion version;
    CString text;
};

// The file's text read as UTF-8; nullopt when it is no regular file, cannot be read, or is larger
// than the bound.
std::optional<FileContents> ReadLanguageFile(const CString& path);

}  // namespace language
