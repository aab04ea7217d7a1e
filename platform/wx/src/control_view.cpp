#include "control_view.h"

#include <algorithm>

#include "afx/input.h"
#include "accessible_names.h"
#include "afx/property_page.h"
#include "wxui/fonts.h"

namespace wxui {

void ControlView::Update(afx::Change change) {
    const bool all = change == afx::Change::Redraw;
    if (all || change == afx::Change::State) {
        Window().Enable(m_model.enabled);
        Window().Show(m_model.visible);
    }
    if (all || change == afx::Change::Font) Window().SetFont(ControlFont());
}

void ControlView::NameForScreenReaders(const wxString& name) { SetAccessibleName(Window(), name); }

wxRect ControlView::TemplateRect() const {
    const afx::ControlTemplate& t = *m_model.tmpl;
    const wxRect rect = m_context.units.ToPixels(t.x, t.y, t.width, t.height);
    const auto stretch = m_context.stretch.find(&m_model);
    return stretch == m_context.stretch.end() ? rect : Stretched(rect, stretch->second, m_context.extra);
}

bool ControlView::HasStyle(const char* style) const { return m_model.tmpl->HasStyle(style); }

wxFont ControlView::ControlFont() const {
    return m_model.font ? CreatedFont(*m_model.font, m_context.font) : m_context.font;
}

void ControlView::FitHeightAroundTemplate() {
    const wxRect rect = TemplateRect();
    const int needed = std::max(rect.height, Window().GetBestSize().y);
    // Half the extra height goes above the rectangle: at y 20 and height 13, a window needing 16
    // moves up by 3 / 2 = 1, to y 19.
    Window().SetSize(rect.x, rect.y - (needed - rect.height) / 2, rect.width, needed);
}

void ControlView::FollowFocus(wxWindow& window) {
    window.Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        ReportFocus();
        // Without Skip, wx's own focus handling would not see the event.
        event.Skip();
    });
}

void ControlView::ReportFocus() {
    afx::DialogModel* dialog = Page().Dialog();
    // Focus the model already has here is not reported back, which ends the round trip after
    // TakeFocus.
    if (!AcceptingInput() || !dialog || dialog->FocusId() == m_model.id) return;
    // Set only while the model handles this move, so that later focus changes by the page are
    // shown again.
    m_context.focusByPerson = &m_model;
    afx::input::Focus(Page(), m_model.id);
    m_context.focusByPerson = nullptr;
}

}  // namespace wxui
