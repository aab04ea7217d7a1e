#include "wxui/page_view.h"

#include <algorithm>
#include <cctype>

#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include "accessible_names.h"
#include "afx/input.h"
#include "afx/property_page.h"
#include "afx/property_sheet.h"
#include "control_views.h"
#include "list_column_fit.h"
#include "wxui/fonts.h"
#include "wxui/text.h"
#include "wxui/wx_window_system.h"

namespace wxui {
namespace {

std::unique_ptr<PageContext> ContextOf(CPropertyPage& page) {
    const afx::DialogTemplate* tmpl = afx::FindDialogTemplate(page.m_psp.pszTemplate);
    const wxFont font = tmpl ? TemplateFont(*tmpl) : *wxNORMAL_FONT;
    return std::make_unique<PageContext>(PageContext{page, font, DialogUnits::OfFont(font), true, nullptr, {0, 0}, {}, {}});
}

}  // namespace

PageView::PageView(wxWindow* parent, CPropertyPage& page, WxWindowSystem& windows)
    : wxPanel(parent, wxID_ANY), m_context(ContextOf(page)), m_windows(windows) {
    SetFont(m_context->font);
    if (const afx::DialogTemplate* tmpl = afx::FindDialogTemplate(page.m_psp.pszTemplate))
        SetMinSize(m_context->units.ToPixels(0, 0, tmpl->width, tmpl->height).GetSize());
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FollowRoom();
        event.Skip();
    });
}

PageView::~PageView() { Detach(); }

CPropertyPage& PageView::Page() const { return m_context->page; }
const wxFont& PageView::DialogFont() const { return m_context->font; }

void PageView::Build() {
    afx::DialogModel* dialog = Page().Dialog();
    if (!dialog || IsBuilt()) return;
    m_context->acceptingInput = true;
    std::vector<afx::ControlTemplate> templates;
    for (auto& control : dialog->Controls()) templates.push_back(*control->tmpl);
    const std::vector<wxui::Stretch> stretch = PageStretch(templates);
    for (size_t i = 0; i < stretch.size(); ++i) m_context->stretch[dialog->Controls()[i].get()] = stretch[i];
    m_context->extra = Extra();
    m_context->languageCode = m_windows.TextLanguage();
    for (auto& control : dialog->Controls()) {
        m_views.push_back(MakeControlView(this, *control, *m_context));
        m_viewOf[control.get()] = m_views.back().get();
    }
    FindHelperWindows();
    NameControls();
    for (const auto& view : m_views)
        if (auto* list = dynamic_cast<wxListCtrl*>(&view->Window())) FitColumnsOnDividerDoubleClick(*list);
    dialog->SetObserver(this);
    m_windows.SetPageWindow(Page(), this);
    // The whole window's keys: a mnemonic works also while the tabs or the sheet's buttons
    // have the focus. Bound after the sheet's own handler, so it sees them first.
    m_keysFrom = wxGetTopLevelParent(this);
    if (m_keysFrom) m_keysFrom->Bind(wxEVT_CHAR_HOOK, &PageView::OnMnemonicKey, this);
}

void PageView::Detach() {
    if (!IsBuilt()) return;
    m_context->acceptingInput = false;
    if (m_keysFrom) m_keysFrom->Unbind(wxEVT_CHAR_HOOK, &PageView::OnMnemonicKey, this);
    m_keysFrom = nullptr;
    if (afx::DialogModel* dialog = Page().Dialog()) dialog->SetObserver(nullptr);
    m_windows.SetPageWindow(Page(), nullptr);
    // The windows go first: while they go they may still ask their views about the model.
    DestroyChildren();
    m_helpers.clear();
    m_viewOf.clear();
    m_lastViewOf = {nullptr, nullptr};
    m_views.clear();
}

void PageView::CommitInput() {
    afx::DialogModel* dialog = Page().Dialog();
    afx::Control* focused = IsBuilt() && dialog ? dialog->Find(dialog->FocusId()) : nullptr;
    if (ControlView* view = focused ? ViewOf(*focused) : nullptr) view->CommitInput();
}

void PageView::PressEnter() {
    afx::DialogModel* dialog = Page().Dialog();
    if (!IsBuilt() || !dialog || !m_context->acceptingInput) return;
    CommitInput();
    afx::input::PressEnter(Page(), dialog->FocusId());
}

wxSize PageView::Extra() const {
    const wxSize size = GetClientSize(), least = GetMinSize();
    return wxSize(std::max(0, size.x - least.x), std::max(0, size.y - least.y));
}

// Windows a view makes beside its control's own (the list's filter box) go where the control
// goes and grow as wide, keeping their height.
void PageView::FindHelperWindows() {
    for (const auto& view : m_views) {
        wxui::Stretch stretch = m_context->stretch[&view->Model()];
        stretch.growsDown = false;
        for (wxWindow* window : view->HelperWindows()) m_helpers.push_back({window, stretch, &view->Model()});
    }
}

// Each control's window moves and grows by what its stretch takes of the change in room.
void PageView::FollowRoom() {
    const wxSize extra = Extra();
    if (!IsBuilt() || extra == m_context->extra) return;
    const wxSize change = extra - m_context->extra;
    m_context->extra = extra;
    const auto follow = [change](wxWindow& window, const wxui::Stretch& stretch) {
        const wxRect now = window.GetRect(), next = Stretched(now, stretch, change);
        if (next != now) window.SetSize(next);
    };
    for (const auto& view : m_views) follow(view->Window(), m_context->stretch[&view->Model()]);
    for (const Helper& helper : m_helpers) follow(*helper.window, helper.stretch);
}

wxWindow* PageView::ControlWindow(int id) const {
    for (const auto& view : m_views)
        if (view->Model().id == id) return &view->Window();
    return nullptr;
}

std::vector<std::pair<const afx::Control*, wxWindow*>> PageView::ControlWindows() const {
    std::vector<std::pair<const afx::Control*, wxWindow*>> windows;
    for (const auto& view : m_views) windows.emplace_back(&view->Model(), &view->Window());
    return windows;
}

void PageView::ControlChanged(afx::Control& control, afx::Change change) {
    if (change == afx::Change::Focus) {
        if (&control == m_context->focusByPerson) return;
        // Applied once the current event is done: a handler that moves the focus while the
        // person's own focus change is under way has the last word.
        if (!m_focusPending) CallAfter(&PageView::ApplyFocus);
        m_focusPending = true;
        return;
    }
    if (ControlView* view = ViewOf(control)) view->Update(change);
    // A label's text names the field beside it.
    if (change == afx::Change::Text && control.kind == afx::ControlKind::Static) NameControls();
}

void PageView::NameControls() {
    std::vector<const afx::Control*> controls;
    for (const auto& view : m_views) controls.push_back(&view->Model());
    const std::vector<wxString> names = AccessibleNames(controls, ToWx(afx::PageTitle(Page())));
    for (size_t i = 0; i < m_views.size(); ++i) m_views[i]->NameForScreenReaders(names[i]);
    for (const Helper& helper : m_helpers)
        for (size_t i = 0; i < m_views.size(); ++i)
            if (&m_views[i]->Model() == helper.owner) SetAccessibleName(*helper.window, AccessibleFilterName(names[i], m_context->languageCode));
}

// Changes come in runs for one control: a list told once for each row rewritten.
ControlView* PageView::ViewOf(const afx::Control& control) {
    if (&control != m_lastViewOf.first) {
        const auto it = m_viewOf.find(&control);
        // A miss is remembered as well, as a null view, so a run of changes for a control without
        // a view costs one search.
        m_lastViewOf = {&control, it != m_viewOf.end() ? it->second : nullptr};
    }
    return m_lastViewOf.second;
}

// A key no caption of the shown page marks goes on, to the sheet and GTK's own mnemonics.
void PageView::OnMnemonicKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool altLetter = event.GetModifiers() == wxMOD_ALT && key > 0 && key < 128 && std::isalnum(key);
    if (!altLetter || !IsShownOnScreen() || !IsEnabled() || !afx::input::PressMnemonic(Page(), static_cast<char16_t>(std::toupper(key))))
        event.Skip();
}

void PageView::ApplyFocus() {
    m_focusPending = false;
    // A page let go of may be gone already: the sheet closed after the change that asked for this.
    if (!IsBuilt()) return;
    afx::DialogModel* dialog = Page().Dialog();
    if (!dialog || !IsShownOnScreen()) return;
    if (afx::Control* focused = dialog->Find(dialog->FocusId()))
        if (ControlView* view = ViewOf(*focused)) view->TakeFocus();
}

}  // namespace wxui
