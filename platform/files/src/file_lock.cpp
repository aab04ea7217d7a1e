/*
 * Makes processes take turns on a file by holding flock on a lock file beside it. Both ways in
 * open that file and call TakeNow, once in TryTake and every kRetryPause until the deadline in the
 * constructor. Success hands the descriptor to the FileLock, whose destructor closes it and so
 * frees the lock; the lock file itself stays in place.
 */
#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "files/regular_file.h"

namespace files {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kRetryPause = 10ms;

[[noreturn]] void Fail(const std::string& lock, const std::string& reason) {
    throw FileError("the lock " + lock + " " + reason);
}

// Without blocking on a FIFO that stands where the lock file should be; refused unless regular.
int OpenLockFile(const std::string& lock, mode_t mode) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) Fail(lock, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        Fail(lock, "is not a regular file");
    }
    return fd;
}

// True when taken, false when another process holds it.
bool TakeNow(int fd, const std::string& lock) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EWOULDBLOCK) return false;
        if (errno == EINTR) continue;
        // The text is taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        ::close(fd);
        Fail(lock, "cannot be taken: " + reason);
    }
}

std::string SecondsText(std::chrono::milliseconds wait) {
    // Rounds to tenths of a second: 1250 ms gives 13 and so "1.3 s", 5000 ms gives "5 s".
    const auto tenths = (wait.count() + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

std::string FileLock::LockPathOf(const std::string& path) { return path + ".lock"; }

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait, mode_t mode) {
    const std::string lock = LockPathOf(path);
    const int fd = OpenLockFile(lock, mode);
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!TakeNow(fd, lock)) {
        // Checked only after a failed try, so a wait of zero still makes one attempt. The
        // descriptor is closed by hand because no destructor runs for a constructor that throws.
        if (std::chrono::steady_clock::now() >= end) {
            ::close(fd);
            Fail(lock, "was held by another process for " + SecondsText(wait));
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    m_fd = fd;
}

std::optional<FileLock> FileLock::TryTake(const std::string& path, mode_t mode) {
    const std::string lock = LockPathOf(path);
    const int fd = OpenLockFile(lock, mode);
    if (TakeNow(fd, lock)) return FileLock(fd);
    ::close(fd);
    return std::nullopt;
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

// The -1 makes the source's destructor leave the descriptor alone; otherwise the lock would be
// freed early.
FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

}  // namespace files
