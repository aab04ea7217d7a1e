/*
 * Matches modifiers exactly, so Shift+Enter or Ctrl+Escape comes out as Other, which the caller
 * handles apart from the sheet's own keys.
 */
#include "sheet_keys.h"

namespace wxui {

SheetKey SheetKeyOf(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_ESCAPE && modifiers == wxMOD_NONE) return SheetKey::Close;
    // Either letter case counts, but Ctrl+Shift+W does not.
    if ((key == 'W' || key == 'w') && modifiers == wxMOD_CONTROL) return SheetKey::Close;
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && modifiers == wxMOD_NONE) return SheetKey::Enter;
    if (key == WXK_F1 && modifiers == wxMOD_NONE) return SheetKey::Help;
    return SheetKey::Other;
}

}  // namespace wxui
