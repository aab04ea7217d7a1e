/*
 * Changes the firewall's switch and exception lists, and records for each change a closure that
 * reverses it. The caller opens the log, makes changes, and then calls either Keep or Undo. A
 * closure relies on the list being as it was right after its own change, which holds only because
 * Undo runs them from the last to the first.
 */
#include "firewall.h"

#include <cstddef>
#include <utility>

namespace service::sim {
namespace {

template <typename Exception>
void Erase(std::vector<Exception>& exceptions, size_t position) {
    exceptions.erase(exceptions.begin() + static_cast<std::ptrdiff_t>(position));
}

template <typename Exception>
void PutBack(std::vector<Exception>& exceptions, size_t position, Exception exception) {
    exceptions.insert(exceptions.begin() + static_cast<std::ptrdiff_t>(position), std::move(exception));
}

}  // namespace

// Each undo is logged before its change, except an addition's: it is logged once the addition is made.
void Firewall::SetOn(bool on) {
    Log([was = m_on](Firewall& firewall) { firewall.m_on = was; });
    m_on = on;
}

template <typename Exception>
void Firewall::Add(ExceptionList<Exception> list, Exception exception) {
    (this->*list).push_back(std::move(exception));
    // Undoing in reverse makes the added exception the last one again, so pop_back removes the
    // right one. Logged any earlier, a failed push_back would leave an undo that drops another
    // exception.
    Log([list](Firewall& firewall) { (firewall.*list).pop_back(); });
}

template <typename Exception>
void Firewall::Remove(ExceptionList<Exception> list, size_t position) {
    // Keeps a copy of the exception and its position, as order matters. Removing position 1 from
    // A, B, C leaves A, C, and the undo inserts B at 1 again. The position is not checked and must
    // be valid.
    Log([list, position, removed = (this->*list)[position]](Firewall& firewall) {
        PutBack(firewall.*list, position, removed);
    });
    Erase(this->*list, position);
}

template <typename Exception>
void Firewall::Enable(ExceptionList<Exception> list, size_t position, bool enabled) {
    // Only the old flag is kept, not the whole exception.
    Log([list, position, was = (this->*list)[position].enabled](Firewall& firewall) {
        (firewall.*list)[position].enabled = was;
    });
    (this->*list)[position].enabled = enabled;
}

void Firewall::AddApp(AppException app) { Add(&Firewall::m_apps, std::move(app)); }
void Firewall::RemoveApp(size_t position) { Remove(&Firewall::m_apps, position); }
void Firewall::EnableApp(size_t position, bool enabled) { Enable(&Firewall::m_apps, position, enabled); }
void Firewall::AddPort(PortException port) { Add(&Firewall::m_ports, std::move(port)); }
void Firewall::RemovePort(size_t position) { Remove(&Firewall::m_ports, position); }
void Firewall::EnablePort(size_t position, bool enabled) { Enable(&Firewall::m_ports, position, enabled); }

void Firewall::OpenLog() {
    m_log.clear();
    m_logging = true;
}

void Firewall::Keep() {
    m_log.clear();
    m_logging = false;
}

void Firewall::Undo() {
    // The closures write the members directly and never call Log, so the log does not grow while
    // it is being walked.
    m_logging = false;
    for (auto undo = m_log.rbegin(); undo != m_log.rend(); ++undo) (*undo)(*this);
    m_log.clear();
}

void Firewall::Log(std::function<void(Firewall&)> undo) {
    // With no log open the undo is dropped and the change is final.
    if (m_logging) m_log.push_back(std::move(undo));
}

}  // namespace service::sim
