// The sheet's own texts (its Close button and its question before dropping unapplied changes) in
// the pages' language: from the language file the host's language setting names, as the pages
// take theirs, else the host's own Chinese texts, as the pages fall back to their string table.
#pragma once

#include <string>

#include "afx/sheet_closing.h"

afx::SheetTexts LoadSheetTexts();

// The line the sheet shows while a command takes long, naming the machine the pages show (the
// part after "user@"), or this one for "", and its Cancel button.
struct WaitTexts {
    CString waiting;
    CString cancel;
};
WaitTexts LoadWaitTexts(const std::string& machine);
// The label of the sheet's Help button.
CString LoadHelpLabel();
