// Text at the wx edge: the model's UTF-16 CString to wxString and back, through UTF-8, with
// invalid sequences replaced.
#pragma once

#include "base/cstring.h"

#include <wx/string.h>

namespace wxui {

wxString ToWx(const CString& text);
CString FromWx(const wxString& text);

}  // namespace wxui
