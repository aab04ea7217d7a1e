// The fonts of templates and pages on the fonts installed here. A face that is not installed
// gives way to the installed face of its kind (serif, sans-serif, monospace) that covers
// Simplified Chinese, since the captions are Chinese. Template sizes are points; CreateFont
// heights are pixels, as the framework has them.
#pragma once

#include "afx/control_model.h"
#include "afx/resources.h"

#include <wx/font.h>

namespace wxui {

// The installed face for text asked for in face; pitchAndFamily as CreateFont takes it, 0 when
// the family is not known. Empty when nothing matches (wx then uses its default face).
wxString InstalledFace(const CString& face, int pitchAndFamily = 0);
// The template's dialog font.
wxFont TemplateFont(const afx::DialogTemplate& tmpl);
// A font made with CreateFont: height > 0 is the cell height in pixels, < 0 the character
// height, 0 the size of the dialog font.
wxFont CreatedFont(const afx::FontSpec& asked, const wxFont& dialogFont);

}  // namespace wxui
