// Breaking a text into lines that fit a width, as a reader expects in Latin and in Chinese text:
// after blanks, and between Chinese characters except before closing punctuation. A word wider
// than a line stands on a line of its own. Line breaks in the text are kept.
#pragma once

#include <functional>

#include <wx/string.h>

namespace wxui {

using TextWidthOf = std::function<int(const wxString&)>;

wxString WrapText(const wxString& text, int maxWidth, const TextWidthOf& widthOf);

}  // namespace wxui
