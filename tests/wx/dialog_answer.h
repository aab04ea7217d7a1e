// Answers the next modal dialog as a person does: once it shows, waits a while (reading it),
// then clicks one of its buttons. Keeps what the dialog said for the test to look at.
#pragma once

#include <map>

#include <wx/string.h>
#include <wx/timer.h>

namespace wxui {
class WxWindowSystem;
}

class DialogAnswer : public wxTimer {
public:
    DialogAnswer(wxui::WxWindowSystem& windows, int buttonId, int readForMs = 0);

    // The button was clicked and the dialog has closed.
    bool Done() const;
    const wxString& Message() const { return m_message; }
    const wxString& Caption() const { return m_caption; }
    long Style() const { return m_style; }
    // The ID of the button that had the keyboard focus when the dialog showed.
    int FocusedButton() const { return m_focusedButton; }
    // What a button of the dialog said, without its mnemonic mark; empty for none.
    wxString ButtonLabel(int id) const;

private:
    void Notify() override;

    wxui::WxWindowSystem& m_windows;
    int m_buttonId;
    int m_readForMs;
    int m_shownForMs = -1;
    bool m_answered = false;
    const void* m_dialog = nullptr;
    wxString m_message, m_caption;
    long m_style = 0;
    int m_focusedButton = 0;
    std::map<int, wxString> m_buttonLabels;
};

// Fails the test when a modal dialog stays open unanswered, and closes it the safe way, so that
// an unexpected dialog never hangs the tests.
class UnexpectedDialogGuard : public wxTimer {
public:
    static constexpr int kPatienceMs = 4000;
    explicit UnexpectedDialogGuard(wxui::WxWindowSystem& windows);

private:
    void Notify() override;

    wxui::WxWindowSystem& m_windows;
    const void* m_seen = nullptr;
    int m_openForMs = 0;
};
