// The language the desktop's locale asks for, for pages without a language setting.
#pragma once

#include "base/cstring.h"

// The language folder for the locale that LANGUAGE, LC_ALL, LC_MESSAGES or LANG names (the first
// one set and not empty): empty for a Chinese locale (the module's own texts), English for any
// other. LANGUAGE is a list of preferences separated by colons; its first Chinese or English
// entry counts, as no other language is shipped.
CString LocaleLanguageFolder();
