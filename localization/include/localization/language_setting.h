// The language file of the pages' language. The module reads its texts from it, and the host its
// own (the sheet's button and question).
#pragma once

#include "base/cstring.h"

// The language file the host's "Language" setting names or, without a setting (or with an empty
// one), the one the desktop's locale asks for; empty for the module's own texts: a Chinese
// locale, a setting that is unreadable, too long or not a plain folder name, or a file that
// cannot be read.
CString PagesLanguageFile();
