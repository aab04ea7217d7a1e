// A single-line edit: centred with the "center" style, framed with "border" or "clientedge",
// scrolling its text horizontally. What a person types reaches the page as the model's typed
// text; text the page sets replaces what is shown.
#include <wx/textctrl.h>

#include "afx/input.h"
#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class EditView : public ControlView {
public:
    EditView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_edit(new wxTextCtrl(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize(), Style())) {
        FollowFocus(*m_edit);
        m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            const CString typed = FromWx(m_edit->GetValue());
            if (AcceptingInput() && typed != m_model.text) afx::input::TypeText(Page(), m_model.id, typed);
            ShowText();
        });
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_edit; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Redraw) ShowText();
    }

private:
    long Style() const {
        long style = HasStyle("center") ? wxTE_CENTRE : wxTE_LEFT;
        if (!HasStyle("border") && !HasStyle("clientedge")) style |= wxBORDER_NONE;
        return style;
    }

    void ShowText() {
        const wxString text = ToWx(m_model.text);
        if (m_edit->GetValue() != text) m_edit->ChangeValue(text);
    }

    wxTextCtrl* m_edit;
};

}  // namespace

std::unique_ptr<ControlView> MakeEditView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<EditView>(parent, model, context);
}

}  // namespace wxui
