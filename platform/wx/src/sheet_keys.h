// The keys the sheet takes before any control sees them: Escape and Ctrl+W close the window (as
// its Close button does, asking first about changes not yet applied), Enter acts inside the page.
#pragma once

#include <wx/event.h>

namespace wxui {

enum class SheetKey { Other, Close, Enter };

SheetKey SheetKeyOf(const wxKeyEvent& event);

}  // namespace wxui
