// The sheet's own texts (its Close button and its question before dropping unapplied changes) in
// the pages' language: from the language file the host's language setting names, as the pages
// take theirs, else the host's own Chinese texts, as the pages fall back to their string table.
#pragma once

#include "afx/sheet_closing.h"

afx::SheetTexts LoadSheetTexts();
