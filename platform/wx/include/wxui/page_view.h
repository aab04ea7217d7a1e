// The window of one property page: the page's controls at their template rectangles, in dialog
// units of the template's font (in a window larger than the template, lists and texts take the
// room, PageStretch), each shown from the control model and kept up to date as the
// model changes. The panel exists from the start, sized from the template; its controls are made
// when the sheet first shows the page and has created the page's window. Alt and a letter reach
// the control whose caption marks it while the page is shown, wherever the focus is in its window.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afx/control_model.h"
#include "wxui/page_stretch.h"

#include <wx/event.h>
#include <wx/panel.h>

class CPropertyPage;

namespace wxui {

class ControlView;
struct PageContext;
class WxWindowSystem;

class PageView : public wxPanel, private afx::ModelObserver {
public:
    PageView(wxWindow* parent, CPropertyPage& page, WxWindowSystem& windows);
    ~PageView() override;

    CPropertyPage& Page() const;
    const wxFont& DialogFont() const;
    // Makes the controls of the page's window, which must exist, and follows its model.
    void Build();
    bool IsBuilt() const { return !m_views.empty(); }
    // Lets go of the page: no more input reaches it and its model is no longer read. Before the
    // page's window goes away.
    void Detach();

    // The control with the keyboard focus reports what the person entered in it and has not yet
    // told the model (an address field not yet left).
    void CommitInput();
    // Enter with the keyboard focus in the page, not on a push button (which takes Enter itself):
    // presses the page's button for the focused control (afx::input::PressEnter).
    void PressEnter();

    // The wx window of a control; null when there is none.
    wxWindow* ControlWindow(int id) const;
    // Every control of the page with its wx window, in template order.
    std::vector<std::pair<const afx::Control*, wxWindow*>> ControlWindows() const;

private:
    // The room beyond the template's size, in pixels.
    wxSize Extra() const;
    void FindHelperWindows();
    void FollowRoom();
    void NameControls();
    void ControlChanged(afx::Control& control, afx::Change change) override;
    void ApplyFocus();
    void OnMnemonicKey(wxKeyEvent& event);
    ControlView* ViewOf(const afx::Control& control);

    std::unique_ptr<PageContext> m_context;
    WxWindowSystem& m_windows;
    std::vector<std::unique_ptr<ControlView>> m_views;
    std::unordered_map<const afx::Control*, ControlView*> m_viewOf;
    std::pair<const afx::Control*, ControlView*> m_lastViewOf{nullptr, nullptr};
    bool m_focusPending = false;
    // Windows the views add beside their controls' own (the list's filter box).
    struct Helper {
        wxWindow* window;
        wxui::Stretch stretch;
        const afx::Control* owner;
    };
    std::vector<Helper> m_helpers;
    wxWindow* m_keysFrom = nullptr;  // the window whose keys the page watches for mnemonics
};

}  // namespace wxui
