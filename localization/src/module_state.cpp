#include "localization/module_state.h"

// Constant-initialised: the module's load hook may run before this file's initialisers, and a
// dynamic initialiser would then wipe what attach already stored.
constinit CString g_strLanguageFile;
constinit CString g_strIpConfigTitle;
constinit CString g_strMonitorTitle;
constinit CString g_strFirewallTitle;
