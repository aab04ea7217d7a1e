/*
 * Finds the letter that a caption marks with "&" and the control that letter acts on. A label
 * hands its mark on to a later control of the same dialog, so the order of the control list
 * decides the target.
 */
#include "afx/mnemonics.h"

#include <algorithm>

namespace afx {
namespace {

char16_t UpperCase(char16_t letter) { return letter >= u'a' && letter <= u'z' ? static_cast<char16_t>(letter - u'a' + u'A') : letter; }

bool IsLabel(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::GroupBox || kind == ControlKind::Bitmap || kind == ControlKind::Icon;
}

}  // namespace

char16_t Mnemonic(const CString& caption) {
    const std::u16string& text = caption.str();
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return UpperCase(text[i + 1]);
        // Steps over the second half of a literal "&&": "A&&B&c" gives 'C', where without this
        // step the second '&' would give 'B'.
        ++i;
    }
    return 0;
}

bool TakesMnemonic(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::GroupBox || kind == ControlKind::Button ||
           kind == ControlKind::CheckBox || kind == ControlKind::Radio;
}

Control* MnemonicTarget(DialogModel& dialog, Control& marked) {
    if (!IsLabel(marked.kind)) return &marked;
    auto& controls = dialog.Controls();
    auto it = std::find_if(controls.begin(), controls.end(), [&marked](const auto& c) { return c.get() == &marked; });
    if (it == controls.end()) return nullptr;
    // The step past the label is valid because the search above has already ruled out end().
    it = std::find_if(std::next(it), controls.end(), [](const auto& c) { return !IsLabel(c->kind); });
    return it == controls.end() ? nullptr : it->get();
}

}  // namespace afx
