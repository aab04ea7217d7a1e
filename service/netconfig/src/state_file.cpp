#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "files/bounds.h"
#include "files/regular_file.h"
#include "service/state_file.h"

namespace service {

namespace {

[[noreturn]] void Fail(const std::string& step, const std::filesystem::path& file, int code) {
    throw std::runtime_error(step + " " + file.string() + ": " + std::strerror(code));
}

void WriteAll(int descriptor, const std::string& content, const std::filesystem::path& file) {
    size_t written = 0;
    // write may take fewer bytes than offered, so each round continues where the last one stopped.
    while (written < content.size()) {
        const ssize_t count = write(descriptor, content.data() + written, content.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) Fail("cannot write", file, errno);
        written += static_cast<size_t>(count);
    }
}

}  // namespace

std::filesystem::path UnfinishedWriteOf(const std::filesystem::path& file) { return file.string() + ".new"; }

files::FileLock LockStateFile(const std::filesystem::path& file, std::chrono::milliseconds wait) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) Fail("nothing was changed: cannot create the folder of", file, error.value());
    try {
        return files::FileLock(file.string(), wait);
    } catch (const files::FileError& refused) {
        throw std::runtime_error(std::string("nothing was changed: ") + refused.what());
    }
}

std::optional<std::string> ReadStateFile(const std::filesystem::path& file) {
    return files::ReadRegularFileIfPresent(file.string(), files::kMaxLinuxStateFileBytes);
}

void RemoveUnfinishedWriteOf(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(UnfinishedWriteOf(file), ignored);
}

void WriteStateFile(const std::filesystem::path& file, const std::string& content) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) Fail("cannot create the folder of", file, error.value());
    const std::filesystem::path temporary = UnfinishedWriteOf(file);
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) Fail("cannot create", temporary, errno);
    try {
        WriteAll(descriptor, content, temporary);
        if (fsync(descriptor) != 0) Fail("cannot write", temporary, errno);
    } catch (...) {
        close(descriptor);
        unlink(temporary.c_str());
        throw;
    }
    close(descriptor);
    if (rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        unlink(temporary.c_str());
        Fail("cannot replace", file, code);
    }
}

}  // namespace service
