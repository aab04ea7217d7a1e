// Texts that live as long as the module: the language file and the three tab titles, which the
// page descriptors handed to the host point into.
#pragma once

#include "afx/cstring.h"

extern CString g_strLanguageFile;
extern CString g_strIpConfigTitle;
extern CString g_strMonitorTitle;
extern CString g_strFirewallTitle;
