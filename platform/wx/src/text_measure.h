// Widths of list texts in the font the list shows them in, as the sum of the characters'
// advances, each measured once: auto-sizing a column over 100,000 rows stays cheap.
#pragma once

#include <unordered_map>

#include "base/cstring.h"

#include <wx/font.h>

namespace wxui {

class TextMeasure {
public:
    void SetFont(const wxFont& font);
    int Width(const CString& text);

private:
    int Advance(char32_t ch);
    wxFont m_font;
    std::unordered_map<char32_t, int> m_advances;
};

}  // namespace wxui
