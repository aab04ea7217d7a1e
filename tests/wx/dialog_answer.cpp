/*
 * Both classes poll the window system's open dialog from a timer, because a modal dialog runs its
 * own event loop and the test's code is blocked until it closes. One records what the dialog says
 * and later clicks a button with the real pointer, once, then stops its timer. The other keeps
 * polling and steps in when the same dialog stays open too long.
 */
#include "dialog_answer.h"

#include <gtest/gtest.h>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/uiaction.h>

#include "wxui/wx_window_system.h"

namespace {
constexpr int kPollMs = 50;
}

DialogAnswer::DialogAnswer(wxui::WxWindowSystem& windows, int buttonId, int readForMs)
    : m_windows(windows), m_buttonId(buttonId), m_readForMs(readForMs) {
    Start(kPollMs);
}

wxString DialogAnswer::ButtonLabel(int id) const {
    const auto it = m_buttonLabels.find(id);
    return it == m_buttonLabels.end() ? wxString() : it->second;
}

// The stored dialog is only compared as an address, never dereferenced, since it may be gone by
// now.
bool DialogAnswer::Done() const { return m_answered && m_windows.OpenDialog() != m_dialog; }

void DialogAnswer::Notify() {
    wxDialog* dialog = m_windows.OpenDialog();
    if (m_answered || !dialog || !dialog->IsShownOnScreen()) return;
    wxWindow* button = dialog->FindWindow(m_buttonId);
    if (!button) return;
    // The first tick that finds the button only records the dialog, so the click comes a tick
    // later at the earliest. With readForMs 120 the count goes 50, 100, 150, and the third tick
    // after recording clicks.
    if (m_shownForMs < 0) {
        if (dialog->IsKindOf(wxCLASSINFO(wxGenericMessageDialog))) {
            const auto* box = static_cast<const wxGenericMessageDialog*>(dialog);
            m_message = box->GetMessage();
            m_style = box->GetMessageDialogStyle();
        }
        m_caption = dialog->GetTitle();
        for (int id : {wxID_OK, wxID_CANCEL})
            if (wxWindow* shown = dialog->FindWindow(id)) m_buttonLabels[id] = wxControl::RemoveMnemonics(shown->GetLabel());
        wxWindow* focused = wxWindow::FindFocus();
        m_focusedButton = focused ? focused->GetId() : 0;
        m_shownForMs = 0;
        return;
    }
    m_shownForMs += kPollMs;
    if (m_shownForMs < m_readForMs) return;
    // A real click: the pointer goes to the button, and the press and release follow.
    wxUIActionSimulator input;
    input.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    input.MouseClick();
    m_answered = true;
    m_dialog = dialog;
    Stop();
}

namespace {
constexpr int kGuardPollMs = 100;
}

UnexpectedDialogGuard::UnexpectedDialogGuard(wxui::WxWindowSystem& windows) : m_windows(windows) { Start(kGuardPollMs); }

void UnexpectedDialogGuard::Notify() {
    wxDialog* dialog = m_windows.OpenDialog();
    // A different dialog, or none, restarts the count, so patience is measured per dialog: 40
    // ticks of 100 ms after the one that first saw it.
    if (dialog != m_seen) {
        m_seen = dialog;
        m_openForMs = 0;
        return;
    }
    if (!dialog || (m_openForMs += kGuardPollMs) < kPatienceMs) return;
    wxString text = dialog->GetTitle();
    if (dialog->IsKindOf(wxCLASSINFO(wxGenericMessageDialog)))
        text += ": " + static_cast<const wxGenericMessageDialog*>(dialog)->GetMessage();
    ADD_FAILURE() << "a dialog nobody expected stayed open: " << text.utf8_str();
    m_windows.DismissOpenDialog();
}
