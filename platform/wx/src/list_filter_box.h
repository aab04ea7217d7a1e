// The filter box above a list view: a single-line text field with a search icon at its start
// and, while it holds text, a clear icon at its end.
#pragma once

#include <wx/textctrl.h>

namespace wxui {

// A click on the clear icon empties the box as deleting its text would (wxEVT_TEXT). Enter and
// Escape stay the dialog's.
wxTextCtrl* MakeListFilterBox(wxWindow* parent, const wxRect& rect);

}  // namespace wxui
