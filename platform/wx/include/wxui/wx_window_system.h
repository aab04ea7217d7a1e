// The window system on wxWidgets. Page timers are wxTimers on real time, per page and ID, and
// exist only while the page's window does. Message boxes and the open-file dialog are real modal
// dialogs; their nested event loops keep the timers running, as the pages expect. List texts are
// measured, and dialog units computed, in the font of the page the sheet is showing. wx's stock
// texts (button labels, the file dialog's) are translated into the pages' language.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "afx/window_system.h"

#include <wx/font.h>
#include <wx/string.h>

#include "wxui/dialog_units.h"

class wxDialog;
class wxWindow;

namespace wxui {

class PageTimers;
class TextMeasure;

class WxWindowSystem : public afx::WindowSystem {
public:
    // Installs itself as the process's window system; wx must be initialised.
    WxWindowSystem();
    ~WxWindowSystem() override;
    WxWindowSystem(const WxWindowSystem&) = delete;
    WxWindowSystem& operator=(const WxWindowSystem&) = delete;

    // The dialog font of the page being shown.
    void SetPageFont(const wxFont& font);
    // The caption of message boxes that come without one.
    void SetProductName(const wxString& name) { m_productName = name; }
    // The window of a page, which owns the page's message boxes; null forgets it.
    void SetPageWindow(const CPropertyPage& page, wxWindow* window);

    // The innermost modal dialog open now; null when none is.
    wxDialog* OpenDialog() const;
    // Ends the innermost open dialog the safe way: Cancel where it has one, else OK. False when
    // none is open.
    bool DismissOpenDialog();
    bool TimerRunning(const CPropertyPage& page, UINT_PTR id) const;
    // Holds the page timers while a page waits inside a command; released, those that came due
    // are delivered once each.
    void HoldTimers(bool held);

    void SetTimer(CPropertyPage& page, UINT_PTR id, UINT elapseMs) override;
    void KillTimer(CPropertyPage& page, UINT_PTR id) override;
    void KillAllTimers(CPropertyPage& page) override;
    int MessageBox(const afx::MessageBoxRequest& request) override;
    int FileDialog(const afx::FileDialogRequest& request, CString& path) override;
    void Sleep(UINT ms) override;
    int TextWidth(const CString& text) override;
    int DialogUnitX4() override { return m_units.baseX; }
    int DialogUnitY8() override { return m_units.baseY; }
    // Loads wx's own catalog for the language, before the sheet makes its buttons.
    void SetTextLanguage(const CString& code) override;
    // The pages' language ("zh_CN", "en"; empty before the module told it).
    const wxString& TextLanguage() const { return m_language; }

private:
    struct OpenModal {
        wxDialog* dialog;
        int safeResult;
    };
    wxWindow* ParentFor(const CPropertyPage* owner) const;
    int RunModal(wxDialog& dialog, int safeResult);

    std::unique_ptr<PageTimers> m_timers;
    std::unique_ptr<TextMeasure> m_measure;
    DialogUnits m_units;
    std::map<const CPropertyPage*, wxWindow*> m_pageWindows;
    std::vector<OpenModal> m_open;
    wxString m_productName = "netpages";
    wxString m_language;
};

}  // namespace wxui
