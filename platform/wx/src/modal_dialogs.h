// The framework's modal dialogs in wx terms: message box types as wx styles and wx results as
// the framework's, the open-file dialog's filter and flags.
#pragma once

#include "afx/window_system.h"

#include <wx/string.h>

namespace wxui {

// Buttons (MB_OK, MB_OKCANCEL, MB_YESNOCANCEL), icon (MB_ICONEXCLAMATION, else none) and default
// button (MB_DEFBUTTON2: the second).
long MessageBoxStyle(UINT type);
// IDCANCEL only where the box has Cancel (its close box or Escape gives Cancel); IDYES and IDNO
// from a box that asks; IDOK otherwise.
int MessageBoxResult(int wxResult, UINT type);
bool MessageBoxHasCancel(UINT type);
// The button of a box of that wx style that Enter presses and that has the focus first.
int MessageBoxDefaultButton(long style);

// "Text (*.txt)|*.txt|All (*.*)|*.*||" as wx takes it; all files when there is no filter.
wxString FileDialogWildcard(const CString& filter);
long FileDialogStyle(const afx::FileDialogRequest& request);
// A saved file's path with the default extension added when the chosen name has none.
CString WithDefaultExtension(const afx::FileDialogRequest& request, const CString& path);

}  // namespace wxui
