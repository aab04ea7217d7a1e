// The keys the sheet takes before any control sees them: Escape and Ctrl+W close the window (as
// its Close button does, asking first about changes not yet applied), Enter acts inside the page,
// F1 opens the help.
#pragma once

#include <wx/event.h>

namespace wxui {

enum class SheetKey { Other, Close, Enter, Help };

SheetKey SheetKeyOf(const wxKeyEvent& event);

}  // namespace wxui
