/*
 * Passes message boxes, file dialogs and sleeping to the one window system the host installs. The
 * text language is kept apart from it, so language and system may be set in either order.
 */
#include "afx/window_system.h"

#include <cstdio>
#include <cstdlib>

#include "afx/wnd.h"

namespace afx {
namespace {
WindowSystem* g_windowSystem = nullptr;
// Set by the module's attach, which may come before or after the host installs its window system.
CString& TextLanguage() {
    static CString language;
    return language;
}
}  // namespace

// The pointer is not owned: the system must outlive its use here, and null uninstalls it.
void InstallWindowSystem(WindowSystem* system) {
    g_windowSystem = system;
    // Hands over a language that was set before there was a system to tell.
    if (system) system->SetTextLanguage(TextLanguage());
}

const CString& CurrentTextLanguage() { return TextLanguage(); }

void SetTextLanguage(const CString& code) {
    TextLanguage() = code;
    if (g_windowSystem) g_windowSystem->SetTextLanguage(code);
}

WindowSystem& CurrentWindowSystem() {
    if (!g_windowSystem) {
        std::fputs("netpages: no window system installed\n", stderr);
        // The function returns a reference and so has no way to report a missing system.
        std::abort();
    }
    return *g_windowSystem;
}

}  // namespace afx

int AfxMessageBox(const CString& text, UINT type, UINT) {
    return afx::CurrentWindowSystem().MessageBox({nullptr, text, CString(), type, {}});
}

void Sleep(UINT ms) { afx::CurrentWindowSystem().Sleep(ms); }

CFileDialog::CFileDialog(BOOL open, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*)
    : m_request{open, CString(defaultExtension), CString(fileName), CString(filter), flags} {}

int CFileDialog::DoModal() {
    CString path;
    const int result = afx::CurrentWindowSystem().FileDialog(m_request, path);
    // A cancelled dialog keeps the path chosen earlier.
    if (result == IDOK) m_path = path;
    return result;
}
