// A push button: a click reaches the page as the model's click (BN_CLICKED).
#include <wx/button.h>

#include "afx/input.h"
#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class ButtonView : public ControlView {
public:
    // The wx parent owns the button and destroys it, so the view keeps a plain pointer and never
    // deletes it.
    ButtonView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_button(new wxButton(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize())) {
        FollowFocus(*m_button);
        m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Once the page view has let go of the page, a late click stops here and the page
            // never hears of it.
            if (AcceptingInput()) afx::input::Click(Page(), m_model.id);
        });
        // The button is made with an empty label; this fills in label, font and state from the
        // model. It needs m_button, which the initialiser list has already set.
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_button; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Redraw) m_button->SetLabel(ToWx(m_model.text));
    }

private:
    wxButton* m_button;
};

}  // namespace

std::unique_ptr<ControlView> MakeButtonView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<ButtonView>(parent, model, context);
}

}  // namespace wxui
