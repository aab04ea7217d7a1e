// Which push button Enter presses, from the page's template: its layout and its default push
// buttons, so that Enter does what the part of the page the person is in offers.
#include <optional>

#include "afx/input.h"
#include "afx/property_page.h"

namespace afx::input {
namespace {

bool IsPushButton(const ControlTemplate& control) { return control.kind == ControlKind::Button; }

bool Beside(const ControlTemplate& a, const ControlTemplate& b) {
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

long long Area(const ControlTemplate& control) { return static_cast<long long>(control.width) * control.height; }

// The rightmost push button right of the control on its line.
const ControlTemplate* LineButton(const DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* last = nullptr;
    for (const ControlTemplate& other : dialog.controls)
        if (IsPushButton(other) && other.x >= control.x + control.width && Beside(other, control) && (!last || other.x > last->x))
            last = &other;
    return last;
}

// The smallest group box around the control; null when it stands in none.
const ControlTemplate* GroupOf(const DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* group = nullptr;
    for (const ControlTemplate& box : dialog.controls)
        if (box.kind == ControlKind::GroupBox && &box != &control && Inside(control, box) && (!group || Area(box) < Area(*group)))
            group = &box;
    return group;
}

// The default push button whose group box is the innermost one around the control, a button in
// no group box standing for the whole page.
const ControlTemplate* DefaultButton(const DialogTemplate& dialog, const ControlTemplate& control) {
    const ControlTemplate* best = nullptr;
    std::optional<long long> bestArea;
    for (const ControlTemplate& button : dialog.controls) {
        if (!IsPushButton(button) || !button.HasStyle("default")) continue;
        const ControlTemplate* group = GroupOf(dialog, button);
        if (group && !Inside(control, *group)) continue;
        const long long area = group ? Area(*group) : -1;
        if (!best || (area >= 0 && (*bestArea < 0 || area < *bestArea))) {
            best = &button;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

int EnterButton(CPropertyPage& page, int id) {
    DialogModel* dialog = page.Dialog();
    Control* control = dialog ? dialog->Find(id) : nullptr;
    if (!control || !control->tmpl) return 0;
    if (IsPushButton(*control->tmpl)) return id;
    const DialogTemplate& layout = dialog->Template();
    const ControlTemplate* button = LineButton(layout, *control->tmpl);
    if (!button) button = DefaultButton(layout, *control->tmpl);
    return button ? button->id : 0;
}

bool PressEnter(CPropertyPage& page, int id) {
    if (!Focus(page, id)) return false;
    const int button = EnterButton(page, id);
    return button != 0 && Click(page, button);
}

}  // namespace afx::input
