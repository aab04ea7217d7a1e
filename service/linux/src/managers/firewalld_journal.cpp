/*
 * Keeps the undo steps of a firewalld change as one JSON array on disk, guarded by a flock lock.
 * The holder of the lock reads Steps for what an earlier process left, calls Append before making
 * each step, and Clear once the change is kept or undone. Append rewrites the file from m_steps,
 * which holds just the steps added through this object, so leftover steps have to be handled
 * before the first Append overwrites them.
 */
#include "firewalld_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "service/command_error.h"
#include "service/state_file.h"

namespace service::linux_system::managers {

// A folder that does not exist yet counts as usable for root alone. With no user folder known, the
// state folder is returned even when it is not writable.
std::filesystem::path JournalFolder(const std::filesystem::path& stateFolder, const std::filesystem::path& userFolder) {
    std::error_code error;
    const bool present = std::filesystem::exists(stateFolder, error);
    if (present ? access(stateFolder.c_str(), W_OK) == 0 : geteuid() == 0) return stateFolder;
    return userFolder.empty() ? stateFolder : userFolder;
}

FirewalldJournal::FirewalldJournal(std::filesystem::path folder) : m_folder(std::move(folder)) {}

FirewalldJournal::Lock::~Lock() {
    if (m_descriptor >= 0) close(m_descriptor);
}

FirewalldJournal::Lock FirewalldJournal::Hold(std::chrono::milliseconds timeLimit) {
    std::error_code ignored;
    std::filesystem::create_directories(m_folder, ignored);
    const std::filesystem::path path = m_folder / "firewalld.lock";
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw CommandError("the lock " + path.string() + " cannot be opened: " + std::strerror(errno) + " (nothing was changed)");
    // Owns the descriptor from here on, so that a throw below closes it.
    Lock held(descriptor);
    const auto end = std::chrono::steady_clock::now() + timeLimit;
    // Polled without blocking, since a blocking flock could not keep to the time limit.
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw CommandError("the lock " + path.string() + " cannot be taken: " + std::strerror(errno) + " (nothing was changed)");
        if (std::chrono::steady_clock::now() >= end)
            throw CommandError("another netpages backend is changing the firewall; try again (nothing was changed)");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // What a write cut short left is of no use; the file itself is whole, old or new.
    RemoveUnfinishedWriteOf(File());
    return held;
}

std::vector<nlohmann::json> FirewalldJournal::Steps() const {
    std::optional<std::string> text;
    try {
        text = ReadStateFile(File());
    } catch (const std::exception& error) {
        throw CommandError(std::string("the unfinished firewall change cannot be read: ") + error.what());
    }
    if (!text) return {};
    const nlohmann::json steps = nlohmann::json::parse(*text, nullptr, false);
    // Broken JSON parses to a discarded value, which is no array, so it ends here and is not taken
    // for an empty journal.
    if (!steps.is_array()) throw CommandError("the unfinished firewall change in " + File().string() + " cannot be used");
    return {steps.begin(), steps.end()};
}

void FirewalldJournal::Append(nlohmann::json undo) {
    m_steps.push_back(std::move(undo));
    try {
        WriteStateFile(File(), nlohmann::json(m_steps).dump());
    } catch (const std::exception& error) {
        // Keeps Made from counting a step that was never written.
        m_steps.pop_back();
        throw CommandError(std::string("the firewall change cannot be journaled: ") + error.what());
    }
}

void FirewalldJournal::Clear() {
    m_steps.clear();
    std::error_code ignored;
    std::filesystem::remove(File(), ignored);
}

}  // namespace service::linux_system::managers
