/*
 * Turns the faces and heights a page asks for into fonts the system can show. TemplateFont and
 * CreatedFont both take their face from InstalledFace, which asks fontconfig for the named face
 * and falls back to a Chinese face of the same generic family. Its answers are kept for the life
 * of the process, without a lock, so calls belong on one thread.
 */
#include "wxui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include <wx/dcscreen.h>

#include "wxui/text.h"

namespace wxui {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* Fc(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

Pattern BestMatch(const Pattern& pattern) {
    // Fontconfig expects both substitutions before a match: the configured rules first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, pattern.get(), &result));
}

bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    // A font may carry several family names, such as an English and a Chinese one; any of them
    // counts.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, Fc(family)) == 0) return true;
    return false;
}

bool IsInstalled(const std::string& face) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, Fc(face));
    const Pattern match = BestMatch(pattern);
    // Fontconfig answers with the nearest font even when the face is missing, so only the name of
    // the match tells whether it is installed.
    return match && HasFamily(match.get(), face);
}

// The Song faces are the serif faces of Chinese text.
bool IsSongFace(const CString& face) {
    return face == u"宋体" || face == u"新宋体" || face.CompareNoCase(u"SimSun") == 0 ||
           face.CompareNoCase(u"NSimSun") == 0;
}

// CreateFont keeps the family in the high nibble: roman 0x10, swiss 0x20, modern 0x30, ...
const char* GenericFamily(const CString& face, int pitchAndFamily) {
    // The low nibble holds the pitch and is masked off. With no family given, the face name
    // decides: SimSun becomes serif, an unknown face sans-serif.
    switch (pitchAndFamily & 0xF0) {
        case 0x00: return IsSongFace(face) ? "serif" : "sans-serif";
        case 0x10: return "serif";
        case 0x30: return "monospace";
        default: return "sans-serif";
    }
}

wxString ChineseFaceOfFamily(const char* generic) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, Fc(generic));
    // The language steers the match towards a font that covers simplified Chinese, which the
    // generic family alone would not ensure.
    FcPatternAddString(pattern.get(), FC_LANG, Fc("zh-cn"));
    const Pattern match = BestMatch(pattern);
    FcChar8* name = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch) return {};
    return wxString::FromUTF8(reinterpret_cast<const char*>(name));
}

}  // namespace

wxString InstalledFace(const CString& face, int pitchAndFamily) {
    static std::map<std::pair<std::u16string, int>, wxString> resolved;
    // Keyed by what the answer depends on: 0x20 and 0x22 differ only in pitch and share one entry.
    const auto key = std::make_pair(face.str(), pitchAndFamily & 0xF0);
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    const std::string utf8 = ToUtf8(face);
    // An empty name skips the lookup and goes straight to the generic family.
    wxString installed = !utf8.empty() && IsInstalled(utf8) ? wxString::FromUTF8(utf8)
                                                             : ChineseFaceOfFamily(GenericFamily(face, pitchAndFamily));
    return resolved[key] = installed;
}

wxFont TemplateFont(const afx::DialogTemplate& tmpl) {
    constexpr int kDefaultPoints = 8;
    return wxFont(wxFontInfo(tmpl.fontSize > 0 ? tmpl.fontSize : kDefaultPoints).FaceName(InstalledFace(tmpl.fontFace)));
}

wxFont CreatedFont(const afx::FontSpec& asked, const wxFont& dialogFont) {
    // What the request leaves open comes from the dialog font: the face here, the size below when
    // the height is 0.
    const wxString face = asked.face.IsEmpty() ? dialogFont.GetFaceName() : InstalledFace(asked.face, asked.pitchAndFamily);
    const auto make = [&](wxFontInfo info) {
        return wxFont(info.FaceName(face)
                          .Weight(asked.weight > 0 ? asked.weight : wxFONTWEIGHT_NORMAL)
                          .Italic(asked.italic)
                          .Underlined(asked.underline)
                          .Strikethrough(asked.strikeOut));
    };
    if (asked.height == 0) return make(wxFontInfo(dialogFont.GetPointSize()));
    const int pixels = std::abs(asked.height);
    wxFont font = make(wxFontInfo(wxSize(0, pixels)));
    // A negative height is the character height without internal leading, which is what the pixel
    // size already means.
    if (asked.height < 0) return font;
    // A positive height is the whole cell, ascent and descent: scale the character height to fit.
    wxScreenDC dc;
    dc.SetFont(font);
    const int cell = dc.GetCharHeight();
    if (cell <= 0 || cell == pixels) return font;
    // Assumes the cell grows in proportion to the size: if 16 pixels were asked and the cell
    // measures 20, the size becomes 16 * 16 / 20 = 12.8, rounded to 13. The lower bound of 1 keeps
    // tiny requests from rounding to size 0.
    return make(wxFontInfo(wxSize(0, std::max(1, static_cast<int>(std::lround(double(pixels) * pixels / cell))))));
}

}  // namespace wxui
