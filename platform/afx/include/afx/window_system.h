// The services a window system gives the framework: timers, modal dialogs, a blocking wait and
// text measurement. The headless one runs on a virtual clock with scripted dialog answers; the
// wx one on real timers and dialogs. Exactly one is installed in a process.
#pragma once

#include <functional>
#include <vector>

#include "base/cstring.h"
#include "afx/types.h"

class CPropertyPage;
class CWnd;

namespace afx {

struct MessageBoxRequest {
    CPropertyPage* owner = nullptr;  // null for AfxMessageBox
    CString text;
    CString caption;
    UINT type = MB_OK;
    // The buttons' texts in their order, where the box's own words would not do (the sheet's
    // question on closing, in the pages' language); empty: the window system's own.
    std::vector<CString> buttonLabels;
    // A box that answers itself (the host's "keep these settings?"): after countdownSeconds it
    // closes with timeoutResult. Its text is countdownText(seconds left), asked again each second
    // the box stays open. 0: no countdown, the box shows text.
    int countdownSeconds = 0;
    int timeoutResult = IDCANCEL;
    std::function<CString(int secondsLeft)> countdownText{};
};

struct FileDialogRequest {
    BOOL open = TRUE;
    CString defaultExtension, fileName, filter;
    DWORD flags = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual void SetTimer(CPropertyPage& page, UINT_PTR id, UINT elapseMs) = 0;
    virtual void KillTimer(CPropertyPage& page, UINT_PTR id) = 0;
    // Forgets every timer of a page whose window goes away.
    virtual void KillAllTimers(CPropertyPage& page) = 0;
    // Modal: timers keep expiring while the box is open. Returns IDOK, IDCANCEL, ...
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    // Modal; IDOK with the chosen full path, or IDCANCEL.
    virtual int FileDialog(const FileDialogRequest& request, CString& path) = 0;
    // Blocks the thread: no timer is delivered during the wait.
    virtual void Sleep(UINT ms) = 0;
    // Width in pixels of a text in a list cell or header.
    virtual int TextWidth(const CString& text) = 0;
    // Pixels per dialog unit, times 4 (horizontal) and 8 (vertical).
    virtual int DialogUnitX4() = 0;
    virtual int DialogUnitY8() = 0;
    // The language of the pages' texts (a code such as zh_CN or en; empty: not known), so that
    // the window system's own texts, as on stock buttons and in the file dialog, speak it too.
    virtual void SetTextLanguage(const CString& code) { (void)code; }
};

// Installing a window system tells it the text language set last.
void InstallWindowSystem(WindowSystem* system);
WindowSystem& CurrentWindowSystem();
// The pages' language, for the installed window system and any installed later.
void SetTextLanguage(const CString& code);
const CString& CurrentTextLanguage();

}  // namespace afx

int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
void Sleep(UINT ms);

class CFileDialog {
public:
    CFileDialog(BOOL open, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr, DWORD flags = 0,
                LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    int DoModal();
    CString GetPathName() const { return m_path; }

private:
    afx::FileDialogRequest m_request;
    CString m_path;
};
