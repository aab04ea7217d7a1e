// Texts that live as long as the module: the language file and the three tab titles, each title
// holding the one a page of its class looked up last (every page keeps its own copy).
#pragma once

#include "base/cstring.h"

extern CString& g_strLanguageFile;
extern CString& g_strIpConfigTitle;
extern CString& g_strMonitorTitle;
extern CString& g_strFirewallTitle;

// Frees the four texts, leaving them empty. Only the module's unload hook calls it, after the
// detach steps.
void ReleaseModuleTexts();
