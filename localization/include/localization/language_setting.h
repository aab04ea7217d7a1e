// Where the host's language setting points: the language file of the pages' language. The module
// reads its texts from it, and the host its own (the sheet's button and question).
#pragma once

#include "afx/cstring.h"

// The language file the host's "Language" setting names, when it is readable; empty when the
// setting is missing, too long or not a plain folder name, or the file cannot be read.
CString LanguageFileOfSetting();
