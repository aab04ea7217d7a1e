#include "wxui/notice_bar.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "wxui/text_wrap.h"

namespace wxui {
namespace {

const wxColour kNoticeBackground(255, 244, 206);  // a pale amber: a warning, not an error dialog
constexpr int kMargin = 6;
constexpr int kBesideText = 4 * kMargin + 2 * 24 + 8;  // the icon before the text, the close button after it

// The room for windows on the screen the window is on.
int ScreenHeight(const wxWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea().height;
}

}  // namespace

NoticeBar::NoticeBar(wxWindow* sheet) : wxPanel(sheet, wxID_ANY) {
    SetBackgroundColour(kNoticeBackground);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX, wxSize(24, 24))),
             wxSizerFlags().Align(wxALIGN_CENTER_VERTICAL).Border(wxALL, kMargin));
    m_label = new wxStaticText(this, wxID_ANY, wxString());
    m_label->SetForegroundColour(*wxBLACK);
    row->Add(m_label, wxSizerFlags(1).Align(wxALIGN_CENTER_VERTICAL).Border(wxTOP | wxBOTTOM, kMargin));
    auto* close = new wxBitmapButton(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_CLOSE, wxART_BUTTON), wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Clear(); });
    row->Add(close, wxSizerFlags().Align(wxALIGN_CENTER_VERTICAL).Border(wxALL, kMargin));
    SetSizer(row);
    Hide();
}

void NoticeBar::Tell(const wxString& text) {
    m_text = text;
    wxWindow& window = *wxGetTopLevelParent(this);
    m_label->SetLabelText(WrapText(text, std::max(window.GetClientSize().x - kBesideText, 120),
                                [this](const wxString& line) { return m_label->GetTextExtent(line).x; }));
    const int before = IsShown() ? GetBestSize().y : 0;
    Show();
    InvalidateBestSize();
    GrowWindow(GetBestSize().y - before);
}

void NoticeBar::Clear() {
    if (!IsShown()) return;
    Hide();
    GrowWindow(-m_grownBy);
}

// Grows (or, given less than 0, shrinks) the window by up to that much, as far as the screen lets it.
void NoticeBar::GrowWindow(int by) {
    wxWindow& window = *wxGetTopLevelParent(this);
    const wxSize client = window.GetClientSize();
    const int room = ScreenHeight(window) - (window.GetSize().y - client.y) - client.y;
    const int grow = by > 0 ? std::min(by, std::max(room, 0)) : std::max(by, -m_grownBy);
    m_grownBy += grow;
    wxSize largest = window.GetMaxClientSize();
    if (largest.y > 0) window.SetMaxClientSize(wxSize(largest.x, largest.y + grow));
    window.SetClientSize(client.x, client.y + grow);
    window.Layout();
}

}  // namespace wxui
