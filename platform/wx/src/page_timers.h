// Window timers on real time: one wxTimer per page and ID, delivering WM_TIMER to its page. A
// timer handler may set or kill timers, its own included, and may open a modal dialog whose
// event loop delivers further timers; stopped timers are freed once no delivery is running.
// While a command is awaited the timers are held.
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
    // While held, a timer that comes due is noted instead of delivered (a page is inside a
    // command, waiting); releasing delivers each noted one once, after the current event.
    void Hold(bool held);

private:
    class Timer;
    using Key = std::pair<const CPropertyPage*, UINT_PTR>;

    void Deliver(CPropertyPage& page, UINT_PTR id);
    void Retire(std::unique_ptr<Timer> timer);
    void FreeRetired();

    std::map<Key, std::unique_ptr<Timer>> m_timers;
    void DeliverHeld();

    std::vector<std::unique_ptr<Timer>> m_retired;
    int m_delivering = 0;
    bool m_held = false;
    std::vector<Key> m_due;  // came due while held, in order

};

}  // namespace wxui
