// An automatic check box: a click reaches the page as the model's click, which toggles the box
// and sends BN_CLICKED; the box then shows whatever the model holds.
#include <wx/checkbox.h>

#include "afx/input.h"
#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class CheckBoxView : public ControlView {
public:
    CheckBoxView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_box(new wxCheckBox(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize())) {
        FollowFocus(*m_box);
        m_box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            if (AcceptingInput()) afx::input::Click(Page(), m_model.id);
            ShowCheck();
        });
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_box; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Font || change == afx::Change::Redraw) {
            m_box->SetLabel(ToWx(m_model.text));
            FitHeightAroundTemplate();
        }
        if (change == afx::Change::State || change == afx::Change::Redraw) ShowCheck();
    }

private:
    void ShowCheck() { m_box->SetValue(m_model.check == BST_CHECKED); }

    wxCheckBox* m_box;
};

}  // namespace

std::unique_ptr<ControlView> MakeCheckBoxView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<CheckBoxView>(parent, model, context);
}

}  // namespace wxui
