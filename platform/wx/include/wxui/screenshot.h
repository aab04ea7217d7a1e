// A PNG of what the screen shows where a window is, with any dialog that lies over it.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

namespace wxui {

// False when the file cannot be written.
bool SaveScreenshot(wxWindow& window, const wxString& path);

}  // namespace wxui
