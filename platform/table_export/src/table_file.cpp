/*
 * Writes the text to a temporary file in the target's folder, flushes it to disk, then renames it
 * over the target in one step. A failure before the rename removes the temporary and leaves the
 * target untouched.
 */
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "table_export/table_export.h"

namespace table_export {
namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    // write may take only part of the text, so each pass resumes at done.
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace

bool SaveText(const std::string& path, const std::string& text, std::string& error) {
    if (path.empty()) {
        error = "no file named";
        return false;
    }
    // A name of its own beside the target, made exclusively: never a file or link already there.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only, and the rename would keep that mode.
    fchmod(fd, 0644);
    const bool written = WriteAll(fd, text) && fsync(fd) == 0;
    // Kept because close may overwrite errno.
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        error = path + ": " + std::strerror(written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace table_export
