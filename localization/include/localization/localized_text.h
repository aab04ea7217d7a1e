// Texts the user sees: from the language file of the host's language, else from the module's
// string table, with a trace line for every fallback.
#pragma once

#include "base/cstring.h"
#include "afx/types.h"

CString LoadLocalizedText(const CString& languageFile, UINT stringId, const CString& key);

// The caption the language file gives a control of one of the module's dialog templates; empty
// keeps the template's (no trace line: most controls have none).
CString LocalizedTemplateCaption(UINT dialogId, int controlId);

// Resolves g_strLanguageFile from the host's "Language" setting, or, without one, from the
// desktop's locale (Chinese: the string table; any other: English); leaves it empty when the
// setting is too long or not a plain folder name. Tells the window system the pages' language.
void ResolveLanguageFile();
