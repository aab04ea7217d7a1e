// A person's input to a page, as the model receives it. The headless driver and the wx view both
// call exactly these, so every behaviour a person can cause can be tested without a display.
// Input to a disabled or hidden control is refused (false), as a window system would never
// deliver it.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "afx/types.h"

class CPropertyPage;

namespace afx::input {

// Push button: BN_CLICKED. Check box: toggles, then BN_CLICKED. Radio: checks it and unchecks
// the others of its group, then BN_CLICKED (also when it was checked already).
bool Click(CPropertyPage& page, int id);
// Combo box: selects the entry, then CBN_SELCHANGE.
bool ChooseEntry(CPropertyPage& page, int id, int index);
// Edit: the text becomes what the person typed; the edit takes the focus.
bool TypeText(CPropertyPage& page, int id, const CString& text);
// Moves the keyboard focus; an edit losing it sends EN_KILLFOCUS.
bool Focus(CPropertyPage& page, int id);
// The focus leaves the control (to the next one in tab order).
bool LeaveField(CPropertyPage& page, int id);
// IP address control: the person typed value (0..255, larger values become 255; -1 empties the
// field) into a field and left it: IPN_FIELDCHANGED, whose handler may replace the value.
bool SetIpField(CPropertyPage& page, int id, int field, int value);
// List view with check boxes: a click on a row's box toggles it and sends NM_CLICK at the box.
bool ClickRowCheckBox(CPropertyPage& page, int id, int row);
// A click on a row's text: selects that row alone (additive keeps other rows), sends NM_CLICK.
bool ClickRowText(CPropertyPage& page, int id, int row, bool additive = false);
// Space on the focused row of a list with check boxes: toggles the box like a click on it.
bool PressSpaceOnRow(CPropertyPage& page, int id, int row);

// Any other key on a list view, by its virtual-key code (VK_DELETE, ...): LVN_KEYDOWN, which the
// page may act on; the list itself does nothing with it.
bool PressKeyOnList(CPropertyPage& page, int id, WORD virtualKey);
// Enter with the focus in control id. A push button takes it itself; from any other control it
// presses, as a click does, the push button that ends the control's line (the rightmost push
// button right of it and beside it: Add after an entry's fields), else the default push button
// of the group box around the control, else the template's default push button outside every
// group box. False when there is none or it is disabled: Enter then does nothing.
bool PressEnter(CPropertyPage& page, int id);
// The push button Enter in control id presses; 0 when none.
int EnterButton(CPropertyPage& page, int id);
// Alt and a letter: the visible control whose caption marks that letter (afx/mnemonics.h) acts as
// a click on it does, a label or group box by moving the focus to the control it names. Nothing
// happens (false) when no caption marks the letter or what it reaches is disabled or hidden.
bool PressMnemonic(CPropertyPage& page, char16_t letter);

enum class ListKey { Up, Down, PageUp, PageDown, Home, End, SelectAll };
// A key in a list view. The arrows, Page Up/Down, Home and End move the focused row and select it
// alone, or with extend (Shift) the rows from the anchor to it; SelectAll (Ctrl+A) selects every
// row. Extending and SelectAll need a list that allows several rows (no "singlesel" style).
// rowsPerPage is the step of Page Up/Down, 0 for the model's own row geometry; shownOrder the
// model rows in the order a view shows them, empty for the model's order. The focused row comes
// into view. Sends nothing to the page, as keyboard selection sends no click.
bool PressListKey(CPropertyPage& page, int id, ListKey key, bool extend = false, int rowsPerPage = 0,
                  const std::vector<int>& shownOrder = {});

}  // namespace afx::input
