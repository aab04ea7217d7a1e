// The page's texts: looked up by key with their string-table fallback, and shown to the user in
// a message box with one OK button.
#pragma once

#include "afx/afx.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"

namespace ipconfig {

inline CString PageText(UINT stringId, const char16_t* key) {
    return LoadLocalizedText(g_strLanguageFile, stringId, key);
}

inline void ShowMessage(UINT stringId, const char16_t* key) { AfxMessageBox(PageText(stringId, key), MB_OK); }

}  // namespace ipconfig
