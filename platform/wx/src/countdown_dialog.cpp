#include "countdown_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "modal_dialogs.h"
#include "wxui/text.h"

namespace wxui {
namespace {

constexpr int kTimedOut = wxID_HIGHEST + 1;
constexpr int kSecondMs = 1000;

wxString Label(const afx::MessageBoxRequest& request, size_t position, const wxString& stock) {
    return position < request.buttonLabels.size() ? ToWx(request.buttonLabels[position]) : stock;
}

}  // namespace

CountdownDialog::CountdownDialog(wxWindow* parent, const wxString& caption, const afx::MessageBoxRequest& request)
    : wxDialog(parent, wxID_ANY, caption), m_request(request), m_timer(this), m_secondsLeft(request.countdownSeconds) {
    auto* message = new wxBoxSizer(wxHORIZONTAL);
    message->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                 wxALL, 10);
    m_text = new wxStaticText(this, wxID_ANY, ToWx(request.countdownText(m_secondsLeft)));
    message->Add(m_text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* keep = new wxButton(this, wxID_OK, Label(request, 0, _("OK")));
    auto* revert = new wxButton(this, wxID_CANCEL, Label(request, 1, _("Cancel")));
    buttons->AddButton(keep);
    buttons->AddButton(revert);
    buttons->Realize();
    // Only a deliberate press keeps: Enter, like every other way out, takes the safe button.
    revert->SetDefault();
    revert->SetFocus();
    SetEscapeId(wxID_CANCEL);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(message, 1, wxEXPAND);
    all->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);
    CentreOnParent();

    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_timer.Start(kSecondMs);
}

void CountdownDialog::Tick() {
    if (--m_secondsLeft <= 0) {
        m_timer.Stop();
        EndModal(kTimedOut);
        return;
    }
    m_text->SetLabel(ToWx(m_request.countdownText(m_secondsLeft)));
    Layout();
}

int CountdownDialog::Result(int wxResult) const {
    if (wxResult == kTimedOut) return m_request.timeoutResult;
    return MessageBoxResult(wxResult, m_request.type);
}

}  // namespace wxui
