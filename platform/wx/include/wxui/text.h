// Text at the wx edge: the model's UTF-16 CString to wxString and back, through UTF-8, with
// invalid sequences replaced.
#pragma once

#include "base/cstring.h"

#include <wx/string.h>

namespace wxui {

wxString ToWx(const CString& text);
CString FromWx(const wxString& text);
// Whether the view's own few words (the list's menu and columns) are to be Chinese: the pages'
// language is, or is not known, and the pages then speak their string table's Chinese.
bool PagesSpeakChinese();

}  // namespace wxui
