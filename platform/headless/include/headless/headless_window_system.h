// A window system without a display. Time is a virtual clock that only the test (or the action
// script) advances; due timers are delivered in time order. Modal dialogs are answered from a
// strict queue: a dialog nobody expected, or an answer nobody used, is a failure.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "afx/window_system.h"

namespace headless {

enum class DialogKind { MessageBox, FileDialog };

struct DialogAnswer {
    DialogKind kind = DialogKind::MessageBox;
    int result = IDOK;
    CString path;              // file dialogs: the chosen file
    int64_t openForMs = 0;     // the person reads the box this long; timers run meanwhile
};

struct ShownDialog {
    DialogKind kind = DialogKind::MessageBox;
    bool pageOwned = false;
    CString text, caption;
    UINT type = 0;
    int result = 0;
    bool expected = true;
    std::vector<CString> buttonLabels;  // where the box names its buttons itself
};

struct TimerState {
    CPropertyPage* page = nullptr;
    UINT_PTR id = 0;
    UINT periodMs = 0;
    int64_t dueMs = 0;
};

class HeadlessWindowSystem : public afx::WindowSystem {
public:
    HeadlessWindowSystem();
    ~HeadlessWindowSystem() override;

    int64_t Now() const { return m_now; }
    // Moves the clock on by ms, delivering every timer that falls due on the way.
    void Advance(int64_t ms);
    std::vector<TimerState> Timers() const;  // running timers, by page and ID
    bool TimerRunning(const CPropertyPage& page, UINT_PTR id) const;

    void Expect(DialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<ShownDialog>& Shown() const { return m_shown; }
    void ClearShown() { m_shown.clear(); }
    // Unexpected dialogs and answers left over; empty when the session went as scripted.
    std::vector<std::string> Failures() const;

    void SetTimer(CPropertyPage& page, UINT_PTR id, UINT elapseMs) override;
    void KillTimer(CPropertyPage& page, UINT_PTR id) override;
    void KillAllTimers(CPropertyPage& page) override;
    int MessageBox(const afx::MessageBoxRequest& request) override;
    int FileDialog(const afx::FileDialogRequest& request, CString& path) override;
    void Sleep(UINT ms) override;
    int TextWidth(const CString& text) override;
    int DialogUnitX4() override { return 7; }
    int DialogUnitY8() override { return 13; }
    // The language the stock texts of a real window system would speak.
    void SetTextLanguage(const CString& code) override { m_textLanguage = code; }
    const CString& TextLanguage() const { return m_textLanguage; }

private:
    struct Timer {
        UINT periodMs;
        int64_t dueMs;
        uint64_t order;  // timers due at the same moment fire in the order they were set
    };
    using Key = std::pair<CPropertyPage*, UINT_PTR>;
    bool NextDue(int64_t until, Key& key) const;
    void CountDown(const afx::MessageBoxRequest& request, int64_t openFor, size_t index);
    const DialogAnswer* TakeAnswer(DialogKind kind, const CString& text, ShownDialog& shown);

    int64_t m_now = 0;
    uint64_t m_order = 0;
    std::map<Key, Timer> m_timers;
    std::deque<DialogAnswer> m_answers;
    DialogAnswer m_current;
    std::vector<ShownDialog> m_shown;
    std::vector<std::string> m_failures;
    CString m_textLanguage;
};

}  // namespace headless
