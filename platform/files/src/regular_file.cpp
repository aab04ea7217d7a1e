/*
 * Reads a whole regular file into memory under a size bound and turns refusals into FileError. The
 * public readers share Read, which checks the path, looks at the file by name, opens it and checks
 * the opened file again before ReadBounded takes the bytes. Read reports an absent file as
 * nullopt; ReadRegularFileIfPresent passes that on, while the other two readers throw.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "version_of.h"

namespace files {
namespace {

// Owns the descriptor, so it is closed on each way out of a function, a thrown FileError included.
// Copying is ruled out because two owners would close the same number twice; -1 from a failed open
// is held and never closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The path as an error text shows it: a NUL would end the text.
std::string Shown(const std::string& path) {
    std::string shown;
    for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw FileError(Shown(path) + ": " + reason);
}

[[noreturn]] void FailWithErrno(const std::string& path, int code) {
    Fail(path, std::string("cannot be read: ") + std::strerror(code));
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of another kind";
}

void RequireRegular(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) Fail(path, std::string("is not a regular file (") + KindOf(status.st_mode) + ")");
}

void RequireWithin(const std::string& path, unsigned long long size, std::size_t maxBytes) {
    if (size > maxBytes) Fail(path, "is larger than " + SizeText(maxBytes));
}

// Reads to the end, one byte past the bound at most, so that a file that grows meanwhile (or
// claims size 0, as kernel files do) is still caught.
std::string ReadBounded(const std::string& path, int fd, std::size_t expected, std::size_t maxBytes) {
    // One byte more than allowed, so that a full buffer proves the file too large. maxBytes must
    // be below the largest size_t, or the sum wraps to 0.
    const std::size_t limit = maxBytes + 1;
    // The spare byte lets the read that finds the end happen without growing the buffer. A file
    // that reports size 0 starts with 1 byte, and the buffer then doubles up to limit.
    std::string bytes(std::min(expected + 1, limit), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() == limit) break;
            bytes.resize(std::min(bytes.size() * 2, limit));
        }
        const ssize_t count = read(fd, bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the read before it took anything, so it is simply repeated.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) FailWithErrno(path, errno);
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    // With a bound of 100 the loop stops at 101 bytes at the latest, and 101 is refused here.
    RequireWithin(path, filled, maxBytes);
    bytes.resize(filled);
    return bytes;
}

// nullopt when nothing is at path.
std::optional<FileContents> Read(const std::string& path, std::size_t maxBytes) {
    // A NUL would cut the path short and name another file.
    if (path.empty() || path.find('\0') != std::string::npos) Fail(path, "is not a usable file name");
    // Looked at before opening: opening a device can have effects of its own.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // Only ENOENT counts as absent; a folder that may not be searched, for one, is an error.
        if (errno == ENOENT) return std::nullopt;
        FailWithErrno(path, errno);
    }
    RequireRegular(path, status);
    // Without blocking, should a FIFO have taken the file's place since.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        // The file can vanish between the look and the open, which is still plain absence.
        if (errno == ENOENT) return std::nullopt;
        FailWithErrno(path, errno);
    }
    // The name may lead to another file by now, so the checks are repeated on the one that was
    // opened. The version returned comes from this record too.
    if (fstat(file.get(), &status) != 0) FailWithErrno(path, errno);
    RequireRegular(path, status);
    RequireWithin(path, static_cast<unsigned long long>(status.st_size), maxBytes);
    std::string bytes = ReadBounded(path, file.get(), static_cast<std::size_t>(status.st_size), maxBytes);
    return FileContents{std::move(bytes), VersionOf(status)};
}

}  // namespace

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    return ReadRegularFileWithVersion(path, maxBytes).bytes;
}

std::optional<std::string> ReadRegularFileIfPresent(const std::string& path, std::size_t maxBytes) {
    std::optional<FileContents> contents = Read(path, maxBytes);
    if (!contents) return std::nullopt;
    return std::move(contents->bytes);
}

FileContents ReadRegularFileWithVersion(const std::string& path, std::size_t maxBytes) {
    std::optional<FileContents> contents = Read(path, maxBytes);
    if (!contents) FailWithErrno(path, ENOENT);
    return std::move(*contents);
}

bool IsReadableRegularFile(const std::string& path) {
    // The same names that Read refuses, answered with false instead of an exception.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return file.get() >= 0 && fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    // A unit is used only when it divides evenly: 65536 gives "64 KiB", but 1536 stays "1536
    // bytes".
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace files
