/*
 * Decides from the template rectangles of a page how each control uses room beyond the page's own
 * size, and applies that to window rectangles. PageStretch runs once on the whole page; Stretched
 * then runs for each window whenever the room changes. Width goes to controls with nothing to
 * their right, height to lists and what surrounds them.
 */
#include "wxui/page_stretch.h"

#include <algorithm>

namespace wxui {
namespace {

using afx::ControlKind;
using afx::ControlTemplate;

// Right and Bottom are the first position past the control, so controls that merely touch do not
// overlap.
int Right(const ControlTemplate& c) { return c.x + c.width; }
int Bottom(const ControlTemplate& c) { return c.y + c.height; }
bool OverlapVertically(const ControlTemplate& a, const ControlTemplate& b) { return a.y < Bottom(b) && b.y < Bottom(a); }
bool OverlapHorizontally(const ControlTemplate& a, const ControlTemplate& b) { return a.x < Right(b) && b.x < Right(a); }
bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) && Bottom(inner) <= Bottom(outer);
}

// Texts, lists and frames have use for more width; a centred text would only move.
bool WantsWidth(const ControlTemplate& c) {
    if (c.kind == ControlKind::Static) return !c.HasStyle("center");
    return c.kind == ControlKind::ListView || c.kind == ControlKind::GroupBox;
}

// Another control begins where this one ends, on the same line (a group box's own controls do not count).
bool SomethingToTheRight(const ControlTemplate& c, const std::vector<ControlTemplate>& controls) {
    return std::any_of(controls.begin(), controls.end(), [&](const ControlTemplate& other) {
        // Controls are told apart by address, so c must be an element of this same vector. The 1
        // allows for borders that share a unit: a control ending at 10 has a neighbour even if
        // that starts at 9.
        return &other != &c && OverlapVertically(c, other) && other.x >= Right(c) - 1 && !Inside(other, c);
    });
}

}  // namespace

// The result has one entry per control in the same order; PageView::Build pairs them by index.
std::vector<Stretch> PageStretch(const std::vector<ControlTemplate>& controls) {
    std::vector<Stretch> stretch(controls.size());
    for (size_t i = 0; i < controls.size(); ++i)
        stretch[i].growsRight = WantsWidth(controls[i]) && !SomethingToTheRight(controls[i], controls);
    // Without a list nothing grows or moves down. For a list at y 20, 60 high, a button at y 85
    // under it moves down, one beside it stays, and a group box around the list grows. Flags add
    // up over several lists.
    for (const ControlTemplate& list : controls) {
        if (list.kind != ControlKind::ListView) continue;
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& c = controls[i];
            if (&c == &list) stretch[i].growsDown = true;
            else if (c.kind == ControlKind::GroupBox && Inside(list, c)) stretch[i].growsDown = true;
            else if (c.y >= Bottom(list) && OverlapHorizontally(c, list)) stretch[i].movesDown = true;
        }
    }
    return stretch;
}

// The extra may be the change since the last call and then negative: a list 100 high grows to 130
// with 30 and returns to 100 with -30.
wxRect Stretched(wxRect rect, const Stretch& stretch, wxSize extra) {
    if (stretch.growsRight) rect.width += extra.x;
    if (stretch.growsDown) rect.height += extra.y;
    if (stretch.movesDown) rect.y += extra.y;
    return rect;
}

}  // namespace wxui
