#include "headless/headless_window_system.h"

#include <algorithm>


#include "afx/property_page.h"

namespace headless {

HeadlessWindowSystem::HeadlessWindowSystem() { afx::InstallWindowSystem(this); }

HeadlessWindowSystem::~HeadlessWindowSystem() { afx::InstallWindowSystem(nullptr); }

// Picks the earliest timer due by until; on a tie the one set first wins, as order grows with each
// SetTimer. When it returns false, key is left untouched.
bool HeadlessWindowSystem::NextDue(int64_t until, Key& key) const {
    const Timer* best = nullptr;
    for (const auto& [k, timer] : m_timers) {
        if (timer.dueMs > until) continue;
        if (!best || timer.dueMs < best->dueMs || (timer.dueMs == best->dueMs && timer.order < best->order)) {
            best = &timer;
            key = k;
        }
    }
    return best != nullptr;
}

void HeadlessWindowSystem::Advance(int64_t ms) {
    const int64_t until = m_now + (ms > 0 ? ms : 0);
    Key key;
    // The search starts afresh each round because a handler may set or kill timers, which would
    // upset an iteration over the map.
    while (NextDue(until, key)) {
        Timer& timer = m_timers.at(key);
        // A timer that fell due during a blocking wait fires once, when the thread is free again.
        m_now = std::max(m_now, timer.dueMs);
        // Must precede the dispatch: the handler may kill this timer, leaving the reference
        // dangling, and a nested Advance must not find it still due. With period 1000 and due time
        // 1000, Sleep(3500) and then Advance(0) fire it once, at 3500, and the next due time is
        // 4500.
        timer.dueMs = m_now + timer.periodMs;
        key.first->DispatchTimer(key.second);
    }
    // A message box opened by a handler may have moved the clock past the target already.
    m_now = std::max(m_now, until);
}

std::vector<TimerState> HeadlessWindowSystem::Timers() const {
    std::vector<TimerState> timers;
    for (const auto& [key, timer] : m_timers) timers.push_back({key.first, key.second, timer.periodMs, timer.dueMs});
    return timers;
}

bool HeadlessWindowSystem::TimerRunning(const CPropertyPage& page, UINT_PTR id) const {
    return m_timers.count({const_cast<CPropertyPage*>(&page), id}) != 0;
}

void HeadlessWindowSystem::SetTimer(CPropertyPage& page, UINT_PTR id, UINT elapseMs) {
    // Setting a running timer again restarts its period from now.
    m_timers[{&page, id}] = Timer{elapseMs, m_now + elapseMs, m_order++};
}

void HeadlessWindowSystem::KillTimer(CPropertyPage& page, UINT_PTR id) { m_timers.erase({&page, id}); }

// The map holds plain page pointers that Advance calls through, so a page's timers must be gone
// before the page is.
void HeadlessWindowSystem::KillAllTimers(CPropertyPage& page) {
    std::erase_if(m_timers, [&page](const auto& entry) { return entry.first.first == &page; });
}

std::vector<std::string> HeadlessWindowSystem::Failures() const {
    std::vector<std::string> failures = m_failures;
    for (const DialogAnswer& answer : m_answers)
        failures.push_back(std::string("an expected ") + (answer.kind == DialogKind::MessageBox ? "message box" : "file dialog") +
                           " never came");
    return failures;
}

// On a mismatch the queued answer stays at the front, so Failures may report both the unexpected
// dialog and the answer still waiting. The returned pointer refers to m_current and holds only
// until the next answer is taken.
const DialogAnswer* HeadlessWindowSystem::TakeAnswer(DialogKind kind, const CString& text, ShownDialog& shown) {
    if (m_answers.empty() || m_answers.front().kind != kind) {
        shown.expected = false;
        m_failures.push_back(std::string("unexpected ") + (kind == DialogKind::MessageBox ? "message box: " : "file dialog") +
                             ToUtf8(text));
        return nullptr;
    }
    m_current = m_answers.front();
    m_answers.pop_front();
    return &m_current;
}

int HeadlessWindowSystem::MessageBox(const afx::MessageBoxRequest& request) {
    const bool countdown = request.countdownSeconds > 0;
    const CString text = countdown ? request.countdownText(request.countdownSeconds) : request.text;
    ShownDialog shown{DialogKind::MessageBox, request.owner != nullptr, text, request.caption, request.type, IDOK, true,
                      request.buttonLabels};
    const DialogAnswer* answer = TakeAnswer(DialogKind::MessageBox, text, shown);
    // Unexpected boxes are closed the safe way: Cancel where the box offers it.
    const UINT buttons = request.type & 0xF;
    shown.result = answer ? answer->result : (buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL ? IDCANCEL : IDOK);
    const int64_t openFor = answer ? answer->openForMs : 0;
    const size_t index = m_shown.size();
    m_shown.push_back(shown);
    if (countdown) CountDown(request, openFor, index);
    else if (openFor > 0) Advance(openFor);  // the box's own message loop keeps timers running
    return m_shown[index].result;
}

// The box stays open for openFor at most, telling the seconds left as each one passes; when the
// countdown ends first, it answers itself.
void HeadlessWindowSystem::CountDown(const afx::MessageBoxRequest& request, int64_t openFor, size_t index) {
    const int64_t limit = int64_t{request.countdownSeconds} * 1000;
    const int64_t open = std::min(openFor, limit);
    for (int64_t waited = 0; waited < open;) {
        const int64_t step = std::min(1000 - waited % 1000, open - waited);
        Advance(step);
        waited += step;
        if (waited % 1000 == 0 && waited < limit) m_shown[index].text = request.countdownText(static_cast<int>((limit - waited) / 1000));
    }
    if (openFor >= limit) m_shown[index].result = request.timeoutResult;
}

int HeadlessWindowSystem::FileDialog(const afx::FileDialogRequest&, CString& path) {
    ShownDialog shown{DialogKind::FileDialog, true, CString(), CString(), 0, IDCANCEL, true, {}};
    const DialogAnswer* answer = TakeAnswer(DialogKind::FileDialog, CString(), shown);
    shown.result = answer ? answer->result : IDCANCEL;
    if (answer && answer->result == IDOK) path = answer->path;
    m_shown.push_back(shown);
    return shown.result;
}

void HeadlessWindowSystem::Sleep(UINT ms) { m_now += ms; }

// A fixed width per UTF-16 unit makes layout independent of installed fonts: "Aé中" gives 6 + 7 +
// 12 = 25.
int HeadlessWindowSystem::TextWidth(const CString& text) {
    int width = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t ch = text[i];
        width += ch < 0x80 ? 6 : ch >= 0x1100 ? 12 : 7;
    }
    return width;
}

}  // namespace headless
