/*
 * Turns wx timer ticks into calls of a page's timer handler. A tick goes through Deliver, which
 * dispatches it or, while held, notes its key; releasing the hold delivers the notes from the
 * event loop. Killed timers pass through Retire, which frees them only when no handler is running.
 * Pages are kept by address, so a page's timers must be killed before the page goes.
 */
#include "page_timers.h"

#include <algorithm>
#include <utility>

#include <wx/timer.h>

#include "afx/property_page.h"

namespace wxui {
namespace {
// The shortest period the framework's timers have.
constexpr UINT kMinimumPeriodMs = 10;
}  // namespace

class PageTimers::Timer : public wxTimer {
public:
    Timer(PageTimers& owner, CPropertyPage& page, UINT_PTR id) : m_owner(owner), m_page(page), m_id(id) {}
    void Notify() override { m_owner.Deliver(m_page, m_id); }

private:
    PageTimers& m_owner;
    CPropertyPage& m_page;
    UINT_PTR m_id;
};

PageTimers::PageTimers() = default;

PageTimers::~PageTimers() {
    for (auto& [key, timer] : m_timers) timer->Stop();
}

void PageTimers::Set(CPropertyPage& page, UINT_PTR id, UINT periodMs) {
    // A new key gets an empty entry, filled on the next line. An existing Timer is restarted, not
    // replaced, so a handler can set its own timer while that object's Notify is still running.
    auto& timer = m_timers[{&page, id}];
    if (!timer) timer = std::make_unique<Timer>(*this, page, id);
    // A period of 0 becomes 10 ms.
    timer->Start(static_cast<int>(std::max(periodMs, kMinimumPeriodMs)));
}

void PageTimers::Kill(CPropertyPage& page, UINT_PTR id) {
    auto it = m_timers.find({&page, id});
    if (it == m_timers.end()) return;
    Retire(std::move(it->second));
    m_timers.erase(it);
}

void PageTimers::KillAll(CPropertyPage& page) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first != &page) {
            ++it;
            continue;
        }
        Retire(std::move(it->second));
        it = m_timers.erase(it);
    }
}

// An entry exists from Set until Kill; the timers repeat, so none runs out by itself.
bool PageTimers::Running(const CPropertyPage& page, UINT_PTR id) const { return m_timers.count({&page, id}) != 0; }

void PageTimers::Hold(bool held) {
    m_held = held;
    if (!held && !m_due.empty()) CallAfter(&PageTimers::DeliverHeld);
}

// A timer killed meanwhile is not delivered.
void PageTimers::DeliverHeld() {
    // Held again before this call came: the notes stay for the next release.
    if (m_held) return;
    // The notes are taken out first, as a handler may hold again and add new ones while the loop
    // runs. Running is asked just before each delivery because an earlier handler may have killed
    // a later timer.
    for (const Key& key : std::exchange(m_due, {}))
        if (Running(*key.first, key.second)) Deliver(const_cast<CPropertyPage&>(*key.first), key.second);
}

void PageTimers::Deliver(CPropertyPage& page, UINT_PTR id) {
    if (m_held) {
        // A 10 ms timer held for a second comes due many times but is noted once.
        if (std::find(m_due.begin(), m_due.end(), Key{&page, id}) == m_due.end()) m_due.emplace_back(&page, id);
        return;
    }
    // A count, not a flag: a handler's modal dialog can deliver further timers, and the inner
    // return (2 to 1) must not free anything yet.
    ++m_delivering;
    page.DispatchTimer(id);
    // The timer whose Notify runs may have been killed: free it after Notify has returned.
    if (--m_delivering == 0 && !m_retired.empty()) CallAfter(&PageTimers::FreeRetired);
}

void PageTimers::Retire(std::unique_ptr<Timer> timer) {
    timer->Stop();
    // Outside any delivery no Notify is running: the timer can go at once.
    if (m_delivering > 0) m_retired.push_back(std::move(timer));
}

void PageTimers::FreeRetired() {
    // An event loop inside a newer delivery may run this call; the end of that delivery asks for
    // it again.
    if (m_delivering == 0) m_retired.clear();
}

}  // namespace wxui
