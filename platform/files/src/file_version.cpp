/*
 * Builds a file's version from its stat record; two versions are equal only if device, inode, size
 * and modification time to the nanosecond all agree.
 */
#include "files/file_version.h"

#include <sys/stat.h>

#include "version_of.h"

namespace files {

bool FileVersion::operator==(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

FileVersion VersionOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

std::optional<FileVersion> RegularFileVersion(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link yields its target's version.
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return VersionOf(status);
}

}  // namespace files
