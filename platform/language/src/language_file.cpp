#include "language_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "language/LanguageLibrary.h"

namespace language {
namespace {

// A NUL would cut the path short and name another file.
std::optional<std::string> FileSystemPath(const CString& path) {
    if (path.IsEmpty() || path.Find(u'\0') >= 0) return std::nullopt;
    return ToUtf8(path);
}

FileVersion VersionOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opened without blocking: a FIFO put where the file was expected must not hang the caller.
// Invalid (-1) unless the path names a regular file that can be read.
FileDescriptor OpenRegularFile(const CString& path, struct stat& status) {
    const std::optional<std::string> name = FileSystemPath(path);
    if (!name) return FileDescriptor();
    FileDescriptor file(open(name->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return FileDescriptor();
    return file;
}

// Reads to the end, one byte past the bound at most, so that a file growing meanwhile is caught.
std::optional<std::string> ReadBounded(int fd) {
    std::string bytes(static_cast<size_t>(kMaxLanguageFileBytes) + 1, '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        filled += static_cast<size_t>(count);
    }
    if (filled > static_cast<size_t>(kMaxLanguageFileBytes)) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

}  // namespace

bool FileVersion::operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileVersion> RegularFileVersion(const CString& path) {
    const std::optional<std::string> name = FileSystemPath(path);
    struct stat status {};
    if (!name || stat(name->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return VersionOf(status);
}

bool IsReadableRegularFile(const CString& path) {
    struct stat status {};
    return OpenRegularFile(path, status).get() >= 0;
}

std::optional<FileContents> ReadLanguageFile(const CString& path) {
    struct stat status {};
    const FileDescriptor file = OpenRegularFile(path, status);
    if (file.get() < 0 || status.st_size > kMaxLanguageFileBytes) return std::nullopt;
    const std::optional<std::string> bytes = ReadBounded(file.get());
    if (!bytes) return std::nullopt;
    return FileContents{VersionOf(status), FromUtf8(*bytes)};
}

}  // namespace language
