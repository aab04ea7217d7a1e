// Window timers on real time: one wxTimer per page and ID, delivering WM_TIMER to its page. A
// timer handler may set or kill timers, its own included, and may open a modal dialog whose
// event loop delivers further timers; stopped timers are freed once no delivery is running.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "afx/types.h"

#include <wx/event.h>

class CPropertyPage;

namespace wxui {

class PageTimers : public wxEvtHandler {
public:
    PageTimers();
    ~PageTimers() override;

    // Setting a running timer again restarts its period from now.
    void Set(CPropertyPage& page, UINT_PTR id, UINT periodMs);
    void Kill(CPropertyPage& page, UINT_PTR id);
    void KillAll(CPropertyPage& page);
    bool Running(const CPropertyPage& page, UINT_PTR id) const;

private:
    class Timer;
    using Key = std::pair<const CPropertyPage*, UINT_PTR>;

    void Deliver(CPropertyPage& page, UINT_PTR id);
    void Retire(std::unique_ptr<Timer> timer);
    void FreeRetired();

    std::map<Key, std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<Timer>> m_retired;
    int m_delivering = 0;
};

}  // namespace wxui
