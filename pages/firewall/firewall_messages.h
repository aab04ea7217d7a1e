// The page's messages to the user: one OK button, the text looked up by key with its
// string-table fallback.
#pragma once

#include "afx/afx.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"

namespace firewall {

inline void ShowMessage(UINT stringId, const char16_t* key) {
    AfxMessageBox(LoadLocalizedText(g_strLanguageFile, stringId, key), MB_OK);
}

}  // namespace firewall
