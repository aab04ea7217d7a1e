// The undo steps of a change made in several steps: unless the change is committed, leaving the
// scope undoes the steps taken, last first. An undo step that fails is passed over, so that the
// others still run.
#pragma once

#include <functional>
#include <vector>

namespace service::netconfig {

class ChangeJournal {
public:
    ChangeJournal() = default;
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;
    ~ChangeJournal() {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo) {
            try {
                (*undo)();
            } catch (...) {
            }
        }
    }

    void Add(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    void Commit() { m_undo.clear(); }

private:
    std::vector<std::function<void()>> m_undo;
};

}  // namespace service::netconfig
