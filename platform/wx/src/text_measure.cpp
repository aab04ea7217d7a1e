/*
 * Splits a text's UTF-16 units into characters and adds up their advances, which Advance measures
 * on first sight and then keeps.
 */
#include "text_measure.h"

#include <wx/dcscreen.h>

namespace wxui {

void TextMeasure::SetFont(const wxFont& font) {
    // Setting the same font again keeps the advances; they hold for one font, so another font
    // drops them.
    if (m_font.IsOk() && font == m_font) return;
    m_font = font;
    m_advances.clear();
}

int TextMeasure::Width(const CString& text) {
    const std::u16string& units = text.str();
    int width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t ch = units[i];
        const bool pair = ch >= 0xD800 && ch < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment steps over
        // the second half.
        if (pair) ch = 0x10000 + ((ch - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (ch >= 0xD800 && ch < 0xE000) ch = 0xFFFD;  // a lone surrogate shows as a replacement
        width += Advance(ch);
    }
    return width;
}

int TextMeasure::Advance(char32_t ch) {
    if (auto it = m_advances.find(ch); it != m_advances.end()) return it->second;
    wxScreenDC dc;
    if (m_font.IsOk()) dc.SetFont(m_font);
    const int advance = dc.GetTextExtent(wxString(wxUniChar(static_cast<unsigned>(ch)))).x;
    return m_advances[ch] = advance;
}

}  // namespace wxui
