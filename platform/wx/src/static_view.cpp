// A text static: left-aligned or centred, wrapped inside its rectangle (after blanks and between
// Chinese characters) and clipped there.
#include <wx/stattext.h>

#include "control_views.h"
#include "wxui/text.h"
#include "wxui/text_wrap.h"

namespace wxui {
namespace {

class StaticView : public ControlView {
public:
    // Without wxST_NO_AUTORESIZE the label would resize itself to each new text, and ShowText
    // would then wrap to that width instead of the template's.
    StaticView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_label(new wxStaticText(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize(),
                                   wxST_NO_AUTORESIZE | (HasStyle("center") ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT))) {
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_label; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        // A new font changes the widths, so the line breaks must be worked out again, not just the
        // text redrawn.
        if (change == afx::Change::Text || change == afx::Change::Font || change == afx::Change::Redraw) ShowText();
    }

private:
    // Measured as shown: a mnemonic's mark takes no room.
    void ShowText() {
        const TextWidthOf shownWidth = [this](const wxString& line) { return m_label->GetTextExtent(wxControl::RemoveMnemonics(line)).x; };
        m_label->SetLabel(WrapText(ToWx(m_model.text), m_label->GetSize().x, shownWidth));
    }

    wxStaticText* m_label;
};

}  // namespace

std::unique_ptr<ControlView> MakeStaticView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<StaticView>(parent, model, context);
}

}  // namespace wxui
