/*
 * Carries text between CString and wxString as UTF-8, and tests the text language.
 */
#include "wxui/text.h"

#include "afx/window_system.h"

namespace wxui {

wxString ToWx(const CString& text) { return wxString::FromUTF8(ToUtf8(text)); }

CString FromWx(const wxString& text) {
    // Owns the bytes the string_view below points into.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return FromUtf8(std::string_view(utf8.data(), utf8.length()));
}

bool PagesSpeakChinese() {
    const std::u16string& language = afx::CurrentTextLanguage().str();
    // An empty language counts as Chinese too.
    return language.empty() || language.starts_with(u"zh");
}

}  // namespace wxui
