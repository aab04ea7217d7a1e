// The undo steps of a firewalld change that is under way, kept in the state folder
// ("firewalld.change.json", written whole and renamed into place before each step is made) so
// that a backend killed halfway finds them when it opens again. The lock beside it
// ("firewalld.lock") keeps two backends' changes and recoveries apart. A process that may not
// write the state folder (a desktop user's, whom polkit lets change firewalld) keeps them in
// its user's own state folder (JournalFolder).
#pragma once

#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace service::linux_system::managers {

// The state folder where this process may write there (root, for the machine's state); else the
// user's own (when one is known), since a desktop user changes firewalld through polkit, not as root.
std::filesystem::path JournalFolder(const std::filesystem::path& stateFolder, const std::filesystem::path& userFolder);

class FirewalldJournal {
public:
    explicit FirewalldJournal(std::filesystem::path folder);

    // Held while a change or a recovery runs, across processes.
    class Lock {
    public:
        explicit Lock(int descriptor) : m_descriptor(descriptor) {}
        Lock(Lock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        int m_descriptor;
    };
    // Throws CommandError when the lock cannot be had within the time limit.
    Lock Hold(std::chrono::milliseconds timeLimit);

    // The undo steps of an unfinished change, first step first; none without one.
    std::vector<nlohmann::json> Steps() const;
    // Adds a step's undo; it is on disk when this returns. Throws CommandError.
    void Append(nlohmann::json undo);
    // Whether this change has made a step.
    bool Made() const { return !m_steps.empty(); }
    // The change is over (kept, or undone): its steps are forgotten.
    void Clear();

private:
    std::filesystem::path File() const { return m_folder / "firewalld.change.json"; }

    std::filesystem::path m_folder;
    std::vector<nlohmann::json> m_steps;
};

}  // namespace service::linux_system::managers
