// A drop-down list combo box. The template height is that of the dropped list; the closed box
// takes the height GTK needs for the line of text it shows (a box that shows none needs less,
// and one kept at that squeezes its text onto the bottom edge). Choosing an entry reaches the
// page as the model's choice (CBN_SELCHANGE). The box stays usable while it is empty, so that the page's refilling
// never takes the keyboard focus away.
#include <gtk/gtk.h>

#include <algorithm>

#include <wx/choice.h>

#include "afx/input.h"
#include "control_views.h"
#include "wxui/text.h"

namespace wxui {
namespace {

class ChoiceView : public ControlView {
public:
    ChoiceView(wxWindow* parent, afx::Control& model, PageContext& context)
        : ControlView(model, context),
          m_choice(new wxChoice(parent, wxID_ANY, TemplateRect().GetPosition(), wxSize(TemplateRect().width, -1))) {
        // GTK makes an empty box insensitive, which takes the keyboard focus from the window for
        // good: the page empties the box whenever it reads its entries again.
        gtk_combo_box_set_button_sensitivity(GTK_COMBO_BOX(m_choice->GetHandle()), GTK_SENSITIVITY_ON);
        FollowFocus(*m_choice);
        m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            if (AcceptingInput()) afx::input::ChooseEntry(Page(), m_model.id, m_choice->GetSelection());
            ShowSelection();
            FitHeight();
        });
        Update(afx::Change::Redraw);
    }

    wxWindow& Window() override { return *m_choice; }

    void Update(afx::Change change) override {
        ControlView::Update(change);
        if (change == afx::Change::Entries || change == afx::Change::Redraw) ShowEntries();
        if (change == afx::Change::Entries || change == afx::Change::Selection || change == afx::Change::Redraw) ShowSelection();
        if (change == afx::Change::Font || change == afx::Change::Entries || change == afx::Change::Selection ||
            change == afx::Change::Redraw)
            FitHeight();
    }

private:
    // Measured once the box shows what it shows; it never shrinks back while it shows nothing.
    void FitHeight() {
        const wxRect rect = TemplateRect();
        m_choice->InvalidateBestSize();
        m_height = std::max(m_height, std::min(m_choice->GetBestSize().y, rect.height));
        if (m_choice->GetSize() != wxSize(rect.width, m_height)) m_choice->SetSize(rect.width, m_height);
    }

    void ShowEntries() {
        wxArrayString entries;
        for (const CString& entry : m_model.entries) entries.Add(ToWx(entry));
        m_choice->Set(entries);
    }

    void ShowSelection() {
        const int selected = m_model.curSel >= 0 && m_model.curSel < static_cast<int>(m_choice->GetCount()) ? m_model.curSel : wxNOT_FOUND;
        if (m_choice->GetSelection() != selected) m_choice->SetSelection(selected);
    }

    wxChoice* m_choice;
    int m_height = 0;
};

}  // namespace

std::unique_ptr<ControlView> MakeChoiceView(wxWindow* parent, afx::Control& model, PageContext& context) {
    return std::make_unique<ChoiceView>(parent, model, context);
}

}  // namespace wxui
