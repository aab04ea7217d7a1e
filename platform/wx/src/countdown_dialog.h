// A message box that answers itself: its text tells the seconds left, and when they run out it
// closes with the request's timeout result. Its second button is the default; Escape and the close
// box give Cancel, as for any box with Cancel.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "afx/window_system.h"

class wxStaticText;

namespace wxui {

class CountdownDialog : public wxDialog {
public:
    CountdownDialog(wxWindow* parent, const wxString& caption, const afx::MessageBoxRequest& request);
    // The result the framework reads from the dialog's end.
    int Result(int wxResult) const;

private:
    void Tick();

    const afx::MessageBoxRequest& m_request;
    wxStaticText* m_text = nullptr;
    wxTimer m_timer;
    int m_secondsLeft;
};

}  // namespace wxui
