// A person's input to a page, as the model receives it. The headless driver and the wx view both
// call exactly these, so every behaviour a person can cause can be tested without a display.
// Input to a disabled or hidden control is refused (false), as a window system would never
// deliver it.
#pragma once

#include <vector>

#include "afx/cstring.h"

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

}  // namespace afx::input
