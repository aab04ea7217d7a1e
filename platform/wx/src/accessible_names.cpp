/*
 * Derives spoken names from the controls' template rectangles and captions, and hands a finished
 * name to ATK. AccessibleNames passes the caption of a self-describing control through Spoken; for
 * the other kinds LabelOf compares rectangles to find a static text, with the box from FrameOf as
 * its fallback. The geometry is the template's, in dialog units, so resizing the window does not
 * change a name. Nothing is kept between calls.
 */
#include "accessible_names.h"

#include <gtk/gtk.h>

#include <wx/window.h>

#include "wxui/text.h"

namespace wxui {
namespace {

using afx::Control;
using afx::ControlKind;
using afx::ControlTemplate;

// How far apart, in dialog units, a label and its field may stand.
constexpr int kLabelReach = 20;
// A label may run this far into its field and still count: for a field at x = 60, a label ending
// at 62 passes and one ending at 63 does not.
constexpr int kSlack = 2;

int Right(const ControlTemplate& c) { return c.x + c.width; }
int Bottom(const ControlTemplate& c) { return c.y + c.height; }
// Shared edges count as inside, so two equal rectangles each lie inside the other.
bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) && Bottom(inner) <= Bottom(outer);
}

bool NamedByOwnCaption(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::Radio ||
           kind == ControlKind::GroupBox || kind == ControlKind::Static;
}

// "IP 地址(&I):" -> "IP 地址", "&Program:" -> "Program", "A && B" -> "A & B".
wxString Spoken(const CString& caption) {
    wxString text = ToWx(caption), spoken;
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        const bool opens = c == '(' || c == wxUniChar(0xFF08);
        // Drops a whole bracketed mnemonic, with ASCII or full-width brackets: i += 3 lands on the
        // closing one and the loop's ++i passes it. The length test keeps text[i + 3] in range.
        if (opens && i + 3 < text.length() && text[i + 1] == '&' && (text[i + 3] == ')' || text[i + 3] == wxUniChar(0xFF09))) {
            i += 3;
            continue;
        }
        if (c == '&') {
            if (i + 1 < text.length() && text[i + 1] == '&') spoken += '&', ++i;
            continue;
        }
        spoken += c;
    }
    // Blanks go first, since one after the colon would hide it from the loop; the last Trim takes
    // a blank left before it: "Port : " becomes "Port".
    spoken.Trim(true).Trim(false);
    while (!spoken.empty() && (spoken.Last() == ':' || spoken.Last() == wxUniChar(0xFF1A))) spoken.RemoveLast();
    return spoken.Trim(true);
}

// The smallest group box around c; null when none is.
const Control* FrameOf(const Control& c, const std::vector<const Control*>& controls) {
    const Control* frame = nullptr;
    for (const Control* other : controls) {
        if (other->kind != ControlKind::GroupBox || other == &c || !Inside(*c.tmpl, *other->tmpl)) continue;
        // Of nested boxes the innermost wins; of two with equal rectangles, the later in the list.
        if (!frame || Inside(*other->tmpl, *frame->tmpl)) frame = other;
    }
    return frame;
}

// A static text with nothing left to speak is passed over, so it cannot give a field an empty
// name.
bool IsLabel(const Control& c) { return c.kind == ControlKind::Static && !Spoken(c.text).empty(); }

const Control* LabelOf(const Control& field, const std::vector<const Control*>& controls) {
    const ControlTemplate& f = *field.tmpl;
    const Control* beside = nullptr;
    const Control* above = nullptr;
    const Control* frame = FrameOf(field, controls);
    for (const Control* other : controls) {
        if (!IsLabel(*other)) continue;
        const ControlTemplate& l = *other->tmpl;
        const bool sameLine = l.y < Bottom(f) && f.y < Bottom(l);
        // The nearest label to the left wins, at most kLabelReach away: for a field at x = 60, one
        // ending at 40 still counts, one ending at 39 does not.
        if (sameLine && Right(l) <= f.x + kSlack && f.x - Right(l) <= kLabelReach && (!beside || Right(l) > Right(*beside->tmpl)))
            beside = other;
        const bool overlapsAcross = l.x < Right(f) && f.x < Right(l);
        // A label above must share the field's innermost frame, or a text outside a group box
        // could name the first field in it.
        if (!sameLine && overlapsAcross && Bottom(l) <= f.y + kSlack && f.y - Bottom(l) <= kLabelReach &&
            FrameOf(*other, controls) == frame && (!above || Bottom(l) > Bottom(*above->tmpl)))
            above = other;
    }
    return beside ? beside : above ? above : frame;
}

}  // namespace

std::vector<wxString> AccessibleNames(const std::vector<const Control*>& controls, const wxString& title) {
    std::vector<wxString> names;
    for (const Control* c : controls) {
        if (NamedByOwnCaption(c->kind)) {
            names.push_back(Spoken(c->text));
            continue;
        }
        const Control* label = LabelOf(*c, controls);
        names.push_back(label ? Spoken(label->text) : title);
    }
    return names;
}

wxString AccessiblePartName(const wxString& name, int part, int parts, const wxString& languageCode) {
    // No code: the module's own texts, which are Chinese.
    if (languageCode.empty() || languageCode.StartsWith("zh")) return wxString::Format(wxString::FromUTF8("%s，第 %d 段，共 %d 段"), name, part, parts);
    return wxString::Format("%s, part %d of %d", name, part, parts);
}

wxString AccessibleFilterName(const wxString& name, const wxString& languageCode) {
    if (languageCode.empty() || languageCode.StartsWith("zh")) return wxString::Format(wxString::FromUTF8("筛选：%s"), name);
    return wxString::Format("Filter: %s", name);
}

void SetAccessibleName(wxWindow& window, const wxString& name) {
    GtkWidget* widget = window.GetHandle();
    // An empty name leaves the accessible name the widget already has.
    if (!widget || name.empty()) return;
    if (AtkObject* accessible = gtk_widget_get_accessible(widget)) atk_object_set_name(accessible, name.utf8_str());
}

}  // namespace wxui
