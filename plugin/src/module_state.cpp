/*
 * Defines the module-wide strings, each empty until other code assigns it.
 */
#include "plugin/module_state.h"

CString g_strLanguageFile;
CString g_strIpConfigTitle;
CString g_strMonitorTitle;
CString g_strFirewallTitle;
