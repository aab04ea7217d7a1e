/*
 * A row of spinner, text and Cancel button that stays hidden until Tell fills and shows it, and
 * that Clear stops and hides again. The callback given to Tell is held until Clear or the next
 * Tell, and a click disables the button before running it.
 */
#include "wxui/busy_line.h"

#include <algorithm>
#include <utility>

#include <wx/activityindicator.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>
#include <wx/stattext.h>

namespace wxui {
namespace {
constexpr int kSpinnerSize = 16;
}  // namespace

BusyLine::BusyLine(wxWindow* parent, const wxFont& font, int height) : wxPanel(parent, wxID_ANY) {
    SetFont(font);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int spinner = std::min(kSpinnerSize, height);
    m_spinner = new wxActivityIndicator(this, wxID_ANY, wxDefaultPosition, wxSize(spinner, spinner));
    row->Add(m_spinner, wxSizerFlags().Align(wxALIGN_CENTER_VERTICAL).Border(wxRIGHT));
    // Takes the width the spinner and button leave; a longer text is cut with an ellipsis.
    m_label = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    row->Add(m_label, wxSizerFlags(1).Align(wxALIGN_CENTER_VERTICAL));
    // wx's label, in the pages' language; GTK's stock button would speak the process's locale.
    m_cancel = new wxButton(this, wxID_ANY, wxGetStockLabel(wxID_CANCEL));
    m_cancel->SetMaxSize(wxSize(-1, height));
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Once: the backend ends the command, and the wait with it.
        m_cancel->Disable();
        if (m_onCancel) m_onCancel();
    });
    row->Add(m_cancel, wxSizerFlags().Align(wxALIGN_CENTER_VERTICAL).Border(wxLEFT));
    SetSizer(row);
    Hide();
}

void BusyLine::Tell(const wxString& text, std::function<void()> cancel) {
    // SetLabelText shows an ampersand as it is, where SetLabel would take it for a mnemonic mark.
    m_label->SetLabelText(text);
    m_onCancel = std::move(cancel);
    // An empty callback means the wait cannot be cancelled, so the button is hidden.
    m_cancel->Show(static_cast<bool>(m_onCancel));
    // A click in an earlier wait may have left the button disabled.
    m_cancel->Enable();
    Show();
    m_spinner->Start();
    // Sizers skip hidden windows, so the parent has to lay out again once the line is shown.
    GetParent()->Layout();
}

void BusyLine::Clear() {
    m_spinner->Stop();
    m_onCancel = nullptr;
    Hide();
}

void BusyLine::SetCancelLabel(const wxString& label) { m_cancel->SetLabel(label); }

wxString BusyLine::Text() const { return m_label->GetLabelText(); }

wxButton* BusyLine::CancelButton() const { return m_cancel->IsShown() ? m_cancel : nullptr; }

}  // namespace wxui
