// An automatic radio button. The model keeps the group: a click reaches the page as the model's
// click, which checks this radio, unchecks the others of its group and sends BN_CLICKED (also
// when it was checked already). Each radio is a GTK group of its own with a hidden partner,
// since a GTK group cannot have all its radios unchecked and the model can.
#include <wx/radiobut.h>

#include "afx/input.h"
#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class RadioView : public ControlView {
public:
    RadioView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_radio(new wxRadioButton(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize(),
                                    wxRB_GROUP)),
          m_unchecked(new wxRadioButton(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), wxSize(1, 1))) {
        m_unchecked->Hide();
        FollowFocus(*m_radio);
        m_radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (AcceptingInput()) afx::input::Click(Page(), m_model.id);
            ShowCheck();
        });
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_radio; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Font || change == afx::Change::Redraw) {
            m_radio->SetLabel(ToWx(m_model.text));
            FitHeightAroundTemplate();
        }
        if (change == afx::Change::State || change == afx::Change::Redraw) ShowCheck();
    }

private:
    void ShowCheck() { (m_model.check == BST_CHECKED ? m_radio : m_unchecked)->SetValue(true); }

    wxRadioButton* m_radio;
    wxRadioButton* m_unchecked;  // checked while the visible radio is not
};

}  // namespace

std::unique_ptr<ControlView> MakeRadioView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<RadioView>(parent, model, context);
}

}  // namespace wxui
