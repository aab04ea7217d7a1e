// An exclusive lock, across processes, on a file that several processes change: flock on
// "<file>.lock" beside it, which the kernel lets go of when the holder's process ends, however it
// ends. Waiting for it is bounded, so that a session never hangs behind another one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace files {

// How long a change waits for another process's change of the same file before it gives up.
inline constexpr std::chrono::milliseconds kLockWait{5000};

class FileLock {
public:
    // Takes the lock of the file at path, waiting at most wait; throws FileError naming the lock
    // and saying why (held by another process all that time, or it cannot be opened). The lock
    // file is made with mode, when it does not exist.
    FileLock(const std::string& path, std::chrono::milliseconds wait, mode_t mode = 0600);
    // The lock when no other process holds it now; nullopt when one does. Throws FileError when
    // it cannot be opened.
    static std::optional<FileLock> TryTake(const std::string& path, mode_t mode = 0600);

    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // "<path>.lock".
    static std::string LockPathOf(const std::string& path);

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace files
