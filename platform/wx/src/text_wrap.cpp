#include "wxui/text_wrap.h"

#include <wx/tokenzr.h>
#include <wx/window.h>

namespace wxui {
namespace {

bool IsIdeograph(wxUniChar ch) {
    const auto code = ch.GetValue();
    // Besides the ideographs, the ranges take in kana, Chinese punctuation and full-width forms.
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF);
}

// Punctuation that closes a phrase stays with the character before it.
bool ClosesPhrase(wxUniChar ch) {
    static const wxString closing = wxString::FromUTF8("，。、；：！？）」』】》〉”’,.;:!?)]");
    return closing.Find(ch) != wxNOT_FOUND;
}

// Punctuation that opens a phrase stays with the character after it.
bool OpensPhrase(wxUniChar ch) {
    static const wxString opening = wxString::FromUTF8("（「『【《〈“‘([");
    return opening.Find(ch) != wxNOT_FOUND;
}

// A break may come before position i of the text.
bool MayBreakBefore(const wxString& text, size_t i) {
    if (i == 0 || i >= text.length()) return false;
    const wxUniChar before = text[i - 1], here = text[i];
    // A blank stays with the word before it: "ab cd" may break before the c, not before the blank.
    if (ClosesPhrase(here) || here == ' ' || OpensPhrase(before)) return false;
    return before == ' ' || IsIdeograph(here) || (IsIdeograph(before) && !ClosesPhrase(here));
}

wxString WrapParagraph(const wxString& paragraph, int maxWidth, const TextWidthOf& widthOf) {
    wxString wrapped, line;
    size_t start = 0;
    auto emit = [&](const wxString& text) {
        if (!wrapped.empty()) wrapped += '\n';
        wrapped += text;
    };
    while (start < paragraph.length()) {
        // The next unbreakable piece: up to the next break opportunity.
        size_t end = start + 1;
        while (end < paragraph.length() && !MayBreakBefore(paragraph, end)) ++end;
        const wxString piece = paragraph.Mid(start, end - start);
        wxString candidate = line + piece;
        // Blanks at the end do not count towards the width. With a limit of 5 and characters 1
        // wide, "ab cd ef" gives "ab cd" and "ef". A piece wider than the limit is not cut: it
        // gets a line of its own.
        if (!line.empty() && widthOf(wxString(candidate).Trim()) > maxWidth) {
            emit(wxString(line).Trim());
            candidate = piece;
        }
        line = candidate;
        start = end;
    }
    // The last line is still pending when the loop ends. An empty paragraph yields an empty
    // string, so WrapText keeps blank lines.
    emit(wxString(line).Trim());
    return wrapped;
}

}  // namespace

wxString WrapText(const wxString& text, int maxWidth, const TextWidthOf& widthOf) {
    wxString wrapped;
    // The null character turns off wxSplit's escape character, by default the backslash, so
    // backslashes in the text survive.
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) wrapped += '\n';
        wrapped += WrapParagraph(paragraphs[i], maxWidth, widthOf);
    }
    return wrapped;
}

}  // namespace wxui
