// The line beside the sheet's Close button while a command takes long: a spinning indicator,
// what the pages wait for ("Waiting for db1…"), and a Cancel button where the wait can be ended.
#pragma once

#include <functional>

#include <wx/panel.h>

class wxActivityIndicator;
class wxButton;
class wxStaticText;

namespace wxui {

class BusyLine : public wxPanel {
public:
    // In the font of the row it sits in, no higher than height (the row's button).
    BusyLine(wxWindow* parent, const wxFont& font, int height);

    // cancel: what Cancel does; empty, no Cancel is offered.
    void Tell(const wxString& text, std::function<void()> cancel);
    void Clear();
    void SetCancelLabel(const wxString& label);
    bool Telling() const { return IsShown(); }
    wxString Text() const;
    // Null while no Cancel is offered.
    wxButton* CancelButton() const;

private:
    wxActivityIndicator* m_spinner = nullptr;
    wxStaticText* m_label = nullptr;
    wxButton* m_cancel = nullptr;
    std::function<void()> m_onCancel;
};

}  // namespace wxui
