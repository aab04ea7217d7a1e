#include "shared_state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "files/bounds.h"
#include "files/file_lock.h"
#include "files/regular_file.h"
#include "scenario_file.h"
#include "service/command_error.h"
#include "service/sim_backend.h"

namespace service::sim {
namespace {

std::string SystemError() { return std::strerror(errno); }

// Every process that runs the machine on the file may change it, whoever runs it.
constexpr mode_t kLockMode = 0666;

files::FileLock LockOf(const std::string& statePath) {
    try {
        return files::FileLock(statePath, files::kLockWait, kLockMode);
    } catch (const files::FileError& error) {
        throw CommandError(std::string("the change was not made: ") + error.what());
    }
}

void WriteAll(int fd, const std::string& text) {
    // write may take fewer bytes than offered, so the loop goes on from done: of 10000 bytes with
    // 4096 taken, the next call offers 5904.
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::system_error(errno, std::generic_category());
        done += static_cast<size_t>(written);
    }
}

}  // namespace

void SharedStateFile::Refresh(Machine& machine, Millis now) {
    const std::optional<files::FileVersion> current = files::RegularFileVersion(m_path);
    // While m_held is empty the comparison is false, so a first call reads an existing file.
    if (current ? current == m_held : !std::filesystem::exists(m_path)) return;  // else not a regular file: refused
    files::FileContents contents;
    try {
        contents = files::ReadRegularFileWithVersion(m_path, files::kMaxSimStateFileBytes);
    } catch (const files::FileError& error) {
        throw ScenarioError(std::string("state file ") + error.what());
    }
    // The file may have been replaced since the check above, so the version that came with these
    // bytes decides.
    if (contents.version == m_held) return;
    ReadState(machine, contents.bytes, m_path, now);
    // The monitor refers to its adapter by position. If the file brings two adapters where there
    // were three, index 2 is reset and index 1 stays.
    if (machine.monitor.adapter >= machine.adapters.size()) machine.monitor = {};
    // Set after ReadState has returned, so a document that throws is tried again on the next call.
    m_held = contents.version;
}

std::string SharedStateFile::Change(Machine& machine, Millis now, Part part,
                                    const std::function<std::string(Machine&)>& change) {
    const files::FileLock lock = LockOf(m_path);
    try {
        Refresh(machine, now);
    } catch (const ScenarioError& error) {
        throw CommandError(std::string("the change was not made: ") + error.what());
    }
    AdvanceTime(machine, now);
    return RunRollingBack(machine, part, [&](Machine& changed) {
        std::string text = change(changed);
        m_held = Write(changed, now);
        return text;
    });
}

files::FileVersion SharedStateFile::Write(const Machine& machine, Millis now) const {
    std::vector<char> temporary(m_path.begin(), m_path.end());
    // The temporary file lies beside the state file because rename cannot cross file systems.
    // mkostemp fills in the X characters in place, hence the writable, terminated buffer.
    for (const char ch : std::string_view(".new.XXXXXX")) temporary.push_back(ch);
    temporary.push_back('\0');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) throw CommandError("the change was not made: " + m_path + " cannot be written: " + SystemError());
    try {
        struct stat old {};
        // mkostemp creates the file with mode 0600, so the old file's mode is carried over to keep
        // other users' access.
        if (::stat(m_path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
        WriteAll(fd, WriteState(machine, now));
        struct stat written {};
        // The data is synced before the rename so that a crash does not leave the name on
        // unwritten contents. The version is taken here while fd is open; the rename keeps inode,
        // size and modification time.
        if (::fsync(fd) != 0 || ::fstat(fd, &written) != 0) throw std::system_error(errno, std::generic_category());
        // From here on fd is closed, so failures unlink the file themselves and throw CommandError
        // instead of reaching the handler below, which closes fd.
        if (::close(fd) != 0) {
            ::unlink(temporary.data());
            throw CommandError("the change was not made: " + m_path + " cannot be written: " + SystemError());
        }
        if (::rename(temporary.data(), m_path.c_str()) != 0) {
            const std::string reason = SystemError();
            ::unlink(temporary.data());
            throw CommandError("the change was not made: " + m_path + " cannot be replaced: " + reason);
        }
        return files::FileVersion{written.st_dev, written.st_ino, written.st_size, written.st_mtim};
    } catch (const std::system_error& error) {
        ::close(fd);
        ::unlink(temporary.data());
        throw CommandError("the change was not made: " + m_path + " cannot be written: " + error.code().message());
    }
}

}  // namespace service::sim
