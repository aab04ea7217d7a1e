// One control of a page window: a wx window that shows the control's model, and the door
// through which a person's input on it reaches the page, always by the model's input calls.
#pragma once

#include "afx/control_model.h"

#include <wx/event.h>
#include <wx/font.h>
#include <wx/window.h>

#include <unordered_map>
#include <vector>

#include "wxui/dialog_units.h"
#include "wxui/page_stretch.h"

class CPropertyPage;

namespace wxui {

// What the views of one page share.
struct PageContext {
    CPropertyPage& page;
    wxFont font;  // the dialog font
    DialogUnits units;
    bool acceptingInput = true;  // cleared when the page view lets go of the page
    // The control a person is moving the focus to; the model's word on it needs no showing.
    const afx::Control* focusByPerson = nullptr;
    // The room the page's window has beyond its template, and how each control takes it.
    wxSize extra{0, 0};
    std::unordered_map<const afx::Control*, Stretch> stretch;
    wxString languageCode;  // the pages' language, for the texts the views add of their own
};

class ControlView {
public:
    ControlView(afx::Control& model, PageContext& context) : m_model(model), m_context(context) {}
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    virtual wxWindow& Window() = 0;
    // The windows the view adds beside Window() (a list's filter box).
    virtual std::vector<wxWindow*> HelperWindows() { return {}; }
    // Shows what changed in the model; Redraw shows all of it. Views extend this for their content.
    virtual void Update(afx::Change change);
    // Gives this control the keyboard focus, which the model says it has.
    virtual void TakeFocus() {
        if (!Window().HasFocus()) Window().SetFocus();
    }
    // Gives the control the name a screen reader announces for it.
    virtual void NameForScreenReaders(const wxString& name);
    // Reports what the person entered and the control tells the model only on leaving it, as the
    // person acts on the page without leaving it (Enter, closing the window).
    virtual void CommitInput() {}
    const afx::Control& Model() const { return m_model; }

protected:
    // The template rectangle in pixels, stretched by the room the page's window has beyond it.
    wxRect TemplateRect() const;
    bool HasStyle(const char* style) const;
    CPropertyPage& Page() const { return m_context.page; }
    bool AcceptingInput() const { return m_context.acceptingInput; }
    // The control's own font when the page gave it one, else the dialog font.
    wxFont ControlFont() const;
    // Gives the window the height its text needs where the template rectangle is lower, centred
    // on the rectangle (a check box's line of text may be a pixel taller than its 8 units).
    void FitHeightAroundTemplate();
    // Tells the model when a person moves the keyboard focus to window.
    void FollowFocus(wxWindow& window);
    void ReportFocus();

    afx::Control& m_model;
    PageContext& m_context;
};

}  // namespace wxui
