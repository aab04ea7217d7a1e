// Reading a whole file that must be a regular file of bounded size.
//
// The file is opened without blocking and refused, without a read, when it is a FIFO, a device,
// a socket or a folder; it is refused when it holds more than the caller's bound, also when it
// grows while it is read. Every refusal is a FileError whose text names the path and the reason.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "files/file_version.h"

namespace files {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FileContents {
    std::string bytes;
    FileVersion version;  // of the file as it was opened
};

// The bytes of the file at path, at most maxBytes of them; throws FileError.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes);

// As ReadRegularFile, but nullopt when nothing is at path.
std::optional<std::string> ReadRegularFileIfPresent(const std::string& path, std::size_t maxBytes);

// As ReadRegularFile, with the version of the file that was read.
FileContents ReadRegularFileWithVersion(const std::string& path, std::size_t maxBytes);

// Whether path names a regular file that this process can open for reading.
bool IsReadableRegularFile(const std::string& path);

// "1 MiB", "64 KiB", "100 bytes": a bound as the error texts state it.
std::string SizeText(std::size_t bytes);

}  // namespace files
