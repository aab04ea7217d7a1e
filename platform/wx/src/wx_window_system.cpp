#include "wxui/wx_window_system.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "countdown_dialog.h"
#include "modal_dialogs.h"
#include "page_timers.h"
#include "text_measure.h"
#include "wxui/text.h"
#include "wxui/text_wrap.h"

namespace wxui {
namespace {
// A message box's lines are at most this many character heights wide (some 60 Latin letters).
constexpr int kReadableLineChars = 30;

// A box shows its text as it comes, on one line: lines a reader can follow, in the box's font.
wxString ReadableLines(const wxString& text) {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The box does not exist yet, so a screen DC measures in its place. With characters 20 pixels
    // high a line may be 600 wide.
    return WrapText(text, kReadableLineChars * dc.GetCharHeight(), [&dc](const wxString& line) { return dc.GetTextExtent(line).x; });
}
}  // namespace

WxWindowSystem::WxWindowSystem() : m_timers(std::make_unique<PageTimers>()), m_measure(std::make_unique<TextMeasure>()) {
    // Font and units are set before the framework can reach this object through the installation
    // below.
    SetPageFont(*wxNORMAL_FONT);
    afx::InstallWindowSystem(this);
}

// Runs before the members are destroyed, so the framework no longer points here when the timers
// go.
WxWindowSystem::~WxWindowSystem() { afx::InstallWindowSystem(nullptr); }

// SheetWindow::Activate calls this before the page is shown, and again with the active page's font
// if the sheet refuses the change.
void WxWindowSystem::SetPageFont(const wxFont& font) {
    m_measure->SetFont(font);
    m_units = DialogUnits::OfFont(font);
}

void WxWindowSystem::SetPageWindow(const CPropertyPage& page, wxWindow* window) {
    // PageView::Detach passes null before it destroys its controls, which ends the page's use as a
    // dialog parent.
    if (window) m_pageWindows[&page] = window;
    else m_pageWindows.erase(&page);
}

wxDialog* WxWindowSystem::OpenDialog() const { return m_open.empty() ? nullptr : m_open.back().dialog; }

bool WxWindowSystem::DismissOpenDialog() {
    if (m_open.empty()) return false;
    // The entry stays on the stack until ShowModal returns and RunModal removes it.
    m_open.back().dialog->EndModal(m_open.back().safeResult);
    return true;
}

bool WxWindowSystem::TimerRunning(const CPropertyPage& page, UINT_PTR id) const { return m_timers->Running(page, id); }

void WxWindowSystem::HoldTimers(bool held) { m_timers->Hold(held); }

void WxWindowSystem::SetTimer(CPropertyPage& page, UINT_PTR id, UINT elapseMs) { m_timers->Set(page, id, elapseMs); }
void WxWindowSystem::KillTimer(CPropertyPage& page, UINT_PTR id) { m_timers->Kill(page, id); }

void WxWindowSystem::KillAllTimers(CPropertyPage& page) { m_timers->KillAll(page); }

wxWindow* WxWindowSystem::ParentFor(const CPropertyPage* owner) const {
    if (owner)
        if (auto it = m_pageWindows.find(owner); it != m_pageWindows.end()) return wxGetTopLevelParent(it->second);
    // Reached without an owner or when the owner has no window registered; without an application
    // the dialog gets no parent.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

int WxWindowSystem::RunModal(wxDialog& dialog, int safeResult) {
    // A dialog's event loop may open another dialog. The inner one returns first, so pop_back
    // removes the entry pushed here.
    m_open.push_back({&dialog, safeResult});
    const int result = dialog.ShowModal();
    m_open.pop_back();
    return result;
}

int WxWindowSystem::MessageBox(const afx::MessageBoxRequest& request) {
    const wxString caption = request.caption.IsEmpty() ? m_productName : ToWx(request.caption);
    if (request.countdownSeconds > 0) {
        CountdownDialog countdown(ParentFor(request.owner), caption, request);
        return countdown.Result(RunModal(countdown, wxID_CANCEL));
    }
    wxGenericMessageDialog box(ParentFor(request.owner), ReadableLines(ToWx(request.text)), caption, MessageBoxStyle(request.type));
    if (request.buttonLabels.size() == 3)
        box.SetYesNoCancelLabels(ToWx(request.buttonLabels[0]), ToWx(request.buttonLabels[1]), ToWx(request.buttonLabels[2]));
    // The default button also has the keyboard focus, as the framework's boxes have it.
    box.Bind(wxEVT_INIT_DIALOG, [&box](wxInitDialogEvent& event) {
        if (wxWindow* button = box.FindWindow(MessageBoxDefaultButton(box.GetMessageDialogStyle()))) {
            if (button->IsKindOf(wxCLASSINFO(wxButton))) static_cast<wxButton*>(button)->SetDefault();
            button->SetFocus();
        }
        event.Skip();
    });
    const int safe = MessageBoxHasCancel(request.type) ? wxID_CANCEL : wxID_OK;
    return MessageBoxResult(RunModal(box, safe), request.type);
}

int WxWindowSystem::FileDialog(const afx::FileDialogRequest& request, CString& path) {
    wxFileDialog dialog(ParentFor(nullptr), wxFileSelectorPromptStr, wxEmptyString, ToWx(request.fileName),
                        FileDialogWildcard(request.filter), FileDialogStyle(request));
    // On cancel the caller's path is left as it was.
    if (RunModal(dialog, wxID_CANCEL) != wxID_OK) return IDCANCEL;
    path = WithDefaultExtension(request, FromWx(dialog.GetPath()));
    return IDOK;
}

// Only wx's catalog changes, not the process's locale: numbers and dates keep the desktop's form.
void WxWindowSystem::SetTextLanguage(const CString& code) {
    m_language = ToWx(code);
    if (code.IsEmpty()) {
        wxTranslations::Set(nullptr);
        return;
    }
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(ToWx(code));
    translations->AddStdCatalog();
    wxTranslations::Set(translations.release());
}

// Blocks the thread: no events are handled meanwhile, so timers and painting wait.
void WxWindowSystem::Sleep(UINT ms) { wxMilliSleep(ms); }

int WxWindowSystem::TextWidth(const CString& text) { return m_measure->Width(text); }

}  // namespace wxui
