/*
 * Plays a person's actions on a page, such as a click, typed text or a list key, directly on the
 * dialog model. An action looks up its control and returns false when it is missing, hidden,
 * disabled or of the wrong kind. MoveFocus then runs before the action's own change, so an edit
 * field being left sends EN_KILLFOCUS first. Where the page is told of the action, WM_COMMAND or
 * WM_NOTIFY goes through page.Dispatch after the model has changed, so handlers read the new
 * state.
 */
#include "afx/input.h"

#include <algorithm>

#include "afx/mnemonics.h"
#include "afx/property_page.h"

namespace afx::input {
namespace {

// A non-null result also proves that page.Dialog() is not null, which MoveFocus and the later
// calls to Changed rely on.
Control* Usable(CPropertyPage& page, int id, ControlKind kind) {
    DialogModel* dialog = page.Dialog();
    Control* control = dialog ? dialog->Find(id) : nullptr;
    if (!control || !control->enabled || !control->visible || control->kind != kind) return nullptr;
    return control;
}

Control* UsableButton(CPropertyPage& page, int id) {
    for (ControlKind kind : {ControlKind::Button, ControlKind::CheckBox, ControlKind::Radio})
        if (Control* control = Usable(page, id, kind)) return control;
    return nullptr;
}

// The answer of Dispatch is dropped: a page without a handler for the command does not make the
// action fail.
void Command(CPropertyPage& page, UINT code, int id) {
    EventArgs args;
    args.message = WM_COMMAND;
    args.code = code;
    args.id = static_cast<UINT>(id);
    page.Dispatch(args);
}

// The header is the hdr member of a larger record such as NMIPADDRESS, so a handler can reach the
// whole record and write to it. The caller sets header.code beforehand and may read the record
// back afterwards. The result stays 0 unless a handler sets it.
LRESULT Notify(CPropertyPage& page, Control& control, NMHDR& header) {
    LRESULT result = 0;
    header.hwndFrom = &control;
    header.idFrom = static_cast<UINT_PTR>(control.id);
    EventArgs args;
    args.message = WM_NOTIFY;
    args.code = header.code;
    args.id = static_cast<UINT>(control.id);
    args.header = &header;
    args.result = &result;
    page.Dispatch(args);
    return result;
}

// Only the focus change itself; the new control's handlers see the focus already moved.
void MoveFocus(CPropertyPage& page, int id) {
    DialogModel& dialog = *page.Dialog();
    const int previous = dialog.FocusId();
    // Acting again on the focused control must not send EN_KILLFOCUS for a field that was not
    // left.
    if (previous == id) return;
    dialog.SetFocusId(id);
    const Control* left = dialog.Find(previous);
    if (left && left->kind == ControlKind::Edit) Command(page, EN_KILLFOCUS, previous);
}

bool ClickRow(CPropertyPage& page, Control& list, int row, int x) {
    NMITEMACTIVATE click;
    click.hdr.code = NM_CLICK;
    click.iItem = row;
    // The middle of the row as scrolled, the inverse of CListCtrl::HitTest: with topRow 3, row 5
    // lies two and a half row heights below the header, which HitTest divides down to 2 and adds
    // to 3.
    click.ptAction = {x, CListCtrl::kHeaderHeight + (row - list.topRow) * CListCtrl::kRowHeight + CListCtrl::kRowHeight / 2};
    Notify(page, list, click.hdr);
    return true;
}

bool ToggleRowBox(CPropertyPage& page, int id, int row) {
    Control* list = Usable(page, id, ControlKind::ListView);
    if (!list || !(list->extendedStyle & LVS_EX_CHECKBOXES) || row < 0 || row >= static_cast<int>(list->rows.size()))
        return false;
    MoveFocus(page, id);
    list->focusedRow = row;
    auto& target = list->rows[static_cast<size_t>(row)];
    // Turned before the click goes out, so an NM_CLICK handler gets the new state from GetCheck.
    // The selection is left alone.
    target.checked = !target.checked;
    page.Dialog()->Changed(*list, Change::Cells);
    // Half of kCheckBoxRight falls inside the box, so HitTest answers LVHT_ONITEMSTATEICON and not
    // the label.
    return ClickRow(page, *list, row, CListCtrl::kCheckBoxRight / 2);
}

}  // namespace

bool Click(CPropertyPage& page, int id) {
    Control* control = UsableButton(page, id);
    if (!control) return false;
    MoveFocus(page, id);
    auto* button = static_cast<CButton*>(control->wrapper);
    if (control->kind == ControlKind::CheckBox) button->SetCheck(control->check ? BST_UNCHECKED : BST_CHECKED);
    if (control->kind == ControlKind::Radio) {
        // RadioGroup is asked for one radio after another until the group it returns holds this
        // control. That group is then set in one pass, this member checked and the others cleared.
        // A radio that is already on stays on and still sends BN_CLICKED.
        for (auto& other : page.Dialog()->Controls()) {
            if (other->kind != ControlKind::Radio) continue;
            const auto group = page.Dialog()->RadioGroup(other->id);
            if (std::find(group.begin(), group.end(), control) == group.end()) continue;
            for (Control* member : group) static_cast<CButton*>(member->wrapper)->SetCheck(member == control);
            break;
        }
    }
    Command(page, BN_CLICKED, id);
    return true;
}

bool ChooseEntry(CPropertyPage& page, int id, int index) {
    Control* control = Usable(page, id, ControlKind::ComboBox);
    if (!control || index < 0 || index >= static_cast<int>(control->entries.size())) return false;
    MoveFocus(page, id);
    static_cast<CComboBox*>(control->wrapper)->SetCurSel(index);
    // Sent even when the chosen entry was already the current one, as the two indices are not
    // compared.
    Command(page, CBN_SELCHANGE, id);
    return true;
}

// Replaces the whole text instead of adding to it. The field's EN_KILLFOCUS comes later, when the
// focus moves on, for example through LeaveField.
bool TypeText(CPropertyPage& page, int id, const CString& text) {
    Control* control = Usable(page, id, ControlKind::Edit);
    if (!control) return false;
    MoveFocus(page, id);
    control->wrapper->SetWindowText(text);
    return true;
}

bool Focus(CPropertyPage& page, int id) {
    DialogModel* dialog = page.Dialog();
    Control* control = dialog ? dialog->Find(id) : nullptr;
    if (!control || !control->enabled || !control->visible) return false;
    MoveFocus(page, id);
    return true;
}

bool LeaveField(CPropertyPage& page, int id) {
    DialogModel* dialog = page.Dialog();
    if (!dialog || dialog->FocusId() != id) return false;
    const auto& controls = dialog->Controls();
    auto it = std::find_if(controls.begin(), controls.end(), [id](const auto& c) { return c->id == id; });
    // Tab order: the next usable control after this one, wrapping around.
    for (size_t step = 1; step <= controls.size(); ++step) {
        // With four controls and the focus at index 2, the indices tried are 3, 0, 1 and 2; the
        // last is the field itself, which the id test rejects.
        const auto& next = controls[(static_cast<size_t>(it - controls.begin()) + step) % controls.size()];
        const bool focusable = next->kind != ControlKind::Static && next->kind != ControlKind::Bitmap &&
                               next->kind != ControlKind::Icon && next->kind != ControlKind::GroupBox;
        if (focusable && next->enabled && next->visible && next->id != id) {
            MoveFocus(page, next->id);
            return true;
        }
    }
    // With no other control to take it, the focus goes to none, and an edit field still sends its
    // EN_KILLFOCUS.
    MoveFocus(page, 0);
    return true;
}

bool SetIpField(CPropertyPage& page, int id, int field, int value) {
    Control* control = Usable(page, id, ControlKind::IpAddress);
    if (!control || field < 0 || field > 3) return false;
    MoveFocus(page, id);
    value = value < 0 ? -1 : std::min(value, 255);
    control->fields[static_cast<size_t>(field)] = value;
    control->focusField = field;
    page.Dialog()->Changed(*control, Change::Text);
    NMIPADDRESS change;
    change.hdr.code = IPN_FIELDCHANGED;
    change.iField = field;
    change.iValue = value;
    Notify(page, *control, change.hdr);
    // The handler may overwrite iValue to correct the entry. Entering 300 stores and reports 255;
    // if the handler writes 223, that is stored instead. A correction is held to 0..255, so -1
    // becomes 0 here, while a negative value passed in is stored as -1. The correction is not
    // notified again.
    if (change.iValue != value) {
        control->fields[static_cast<size_t>(field)] = std::clamp(change.iValue, 0, 255);
        page.Dialog()->Changed(*control, Change::Text);
    }
    return true;
}

bool ClickRowCheckBox(CPropertyPage& page, int id, int row) { return ToggleRowBox(page, id, row); }

bool PressMnemonic(CPropertyPage& page, char16_t letter) {
    DialogModel* dialog = page.Dialog();
    if (!dialog || letter == 0) return false;
    const char16_t wanted = Mnemonic(CString(std::u16string{u'&', letter}));
    for (auto& control : dialog->Controls()) {
        if (!control->visible || !TakesMnemonic(control->kind) || Mnemonic(control->text) != wanted) continue;
        // The first visible match decides: if it has no target, or the target cannot be used, the
        // result is false and later controls are not tried. A target other than the matching
        // control only gets the focus and is not clicked.
        const Control* target = MnemonicTarget(*dialog, *control);
        if (!target) return false;
        return target == control.get() ? Click(page, target->id) : Focus(page, target->id);
    }
    return false;
}

// Moves through the rows as shown: shownOrder lists row numbers from top to bottom, and an empty
// one means the model's order. The arithmetic is on positions in that order, not on row numbers.
// With the order 2, 0, 1 and the focus on row 0, the position is 1, so Down leads to position 2,
// which is row 1.
bool PressListKey(CPropertyPage& page, int id, ListKey key, bool extend, int rowsPerPage, const std::vector<int>& shownOrder) {
    Control* list = Usable(page, id, ControlKind::ListView);
    if (!list) return false;
    MoveFocus(page, id);
    std::vector<int> order = shownOrder;
    if (order.empty())
        for (int row = 0; row < static_cast<int>(list->rows.size()); ++row) order.push_back(row);
    if (order.empty()) return true;
    const bool several = !list->tmpl->HasStyle("singlesel");
    if (key == ListKey::SelectAll) {
        if (!several) return true;
        for (const int row : order) list->rows[static_cast<size_t>(row)].selected = true;
        page.Dialog()->Changed(*list, Change::Selection);
        return true;
    }
    const auto positionOf = [&order](int row) {
        const auto it = std::find(order.begin(), order.end(), row);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    const int last = static_cast<int>(order.size()) - 1;
    int from = positionOf(list->focusedRow);
    // Without a shown focused row, the first selected row in shown order is the start; if there is
    // none, from stays -1 and Up and Down both lead to the first position.
    if (from < 0)
        for (int i = 0; i <= last && from < 0; ++i)
            if (list->rows[static_cast<size_t>(order[static_cast<size_t>(i)])].selected) from = i;
    auto& wrapper = *static_cast<CListCtrl*>(list->wrapper);
    const int step = std::max(1, rowsPerPage > 0 ? rowsPerPage : wrapper.GetCountPerPage());
    int target = 0;
    switch (key) {
        case ListKey::Up: target = from < 0 ? 0 : from - 1; break;
        case ListKey::Down: target = from + 1; break;
        case ListKey::PageUp: target = from - step; break;
        case ListKey::PageDown: target = std::max(from, 0) + step; break;
        case ListKey::Home: target = 0; break;
        case ListKey::End: target = last; break;
        case ListKey::SelectAll: break;
    }
    target = std::clamp(target, 0, last);
    extend = extend && several;
    int anchor = positionOf(list->anchorRow);
    // Extending keeps a shown anchor and selects from there to the target. With the anchor at
    // position 3 and the focus at 5, extending Up selects 3 and 4 and drops 5. Without extending,
    // the anchor becomes the target, so one row is selected.
    if (!extend || anchor < 0) anchor = extend && from >= 0 ? from : target;
    for (auto& row : list->rows) row.selected = false;
    for (int i = std::min(anchor, target); i <= std::max(anchor, target); ++i)
        list->rows[static_cast<size_t>(order[static_cast<size_t>(i)])].selected = true;
    list->anchorRow = order[static_cast<size_t>(anchor)];
    list->focusedRow = order[static_cast<size_t>(target)];
    wrapper.EnsureVisible(list->focusedRow, FALSE);
    page.Dialog()->Changed(*list, Change::Selection);
    return true;
}

// Goes the same way as a click on the box, NM_CLICK included, so a handler sees no difference.
bool PressSpaceOnRow(CPropertyPage& page, int id, int row) { return ToggleRowBox(page, id, row); }

bool PressKeyOnList(CPropertyPage& page, int id, WORD virtualKey) {
    Control* list = Usable(page, id, ControlKind::ListView);
    if (!list) return false;
    MoveFocus(page, id);
    NMLVKEYDOWN key;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = virtualKey;
    Notify(page, *list, key.hdr);
    return true;
}

bool ClickRowText(CPropertyPage& page, int id, int row, bool additive) {
    Control* list = Usable(page, id, ControlKind::ListView);
    if (!list || row < 0 || row >= static_cast<int>(list->rows.size())) return false;
    MoveFocus(page, id);
    // With rows 0 and 2 selected, an additive click on 1 gives 0, 1 and 2, and a plain one gives 1
    // alone. An additive click on a selected row leaves it selected.
    for (size_t i = 0; i < list->rows.size(); ++i)
        if (!additive || static_cast<int>(i) == row) list->rows[i].selected = static_cast<int>(i) == row || (additive && list->rows[i].selected);
    list->focusedRow = row;
    list->anchorRow = row;
    page.Dialog()->Changed(*list, Change::Selection);
    // HitTest starts the label 2 pixels after the image, so 8 pixels after it lands on the label.
    const int textX = CListCtrl::kCheckBoxRight + (list->smallImages ? list->smallImages->Width() : 0) + 8;
    return ClickRow(page, *list, row, textX);
}

}  // namespace afx::input
