// A group box: a frame with its caption; the controls inside are its siblings, as in the template.
#include <wx/statbox.h>

#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class GroupBoxView : public ControlView {
public:
    GroupBoxView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_box(new wxStaticBox(parent, wxID_ANY, wxEmptyString, TemplateRect().GetPosition(), TemplateRect().GetSize())) {
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_box; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Text || change == afx::Change::Redraw) m_box->SetLabel(ToWx(m_model.text));
    }

private:
    wxStaticBox* m_box;
};

}  // namespace

std::unique_ptr<ControlView> MakeGroupBoxView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<GroupBoxView>(parent, model, context);
}

}  // namespace wxui
