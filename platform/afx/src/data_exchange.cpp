/*
 * Moves values between a page's variables and its dialog controls, in the direction
 * m_bSaveAndValidate gives: true reads the controls, false writes them. Controls are looked up by
 * id through ControlOf, and an exchange does nothing when the page has no dialog or the id is
 * unknown.
 */
#include "afx/property_page.h"

namespace {
afx::Control* ControlOf(CDataExchange* dx, int id) {
    afx::DialogModel* dialog = dx && dx->m_page ? dx->m_page->Dialog() : nullptr;
    return dialog ? dialog->Find(id) : nullptr;
}
}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange can run many times for one page, so a wrapper that is already bound is left as
    // it is.
    if (control.IsAttached()) return;
    if (afx::Control* model = ControlOf(dx, id)) control.Attach(model, dx->m_page->Dialog());
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    afx::Control* model = ControlOf(dx, id);
    if (!model) return;
    if (dx->m_bSaveAndValidate) {
        value = model->wrapper->GetWindowText();
    } else {
        model->wrapper->SetWindowText(value);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    afx::Control* model = ControlOf(dx, id);
    if (!model) return;
    if (dx->m_bSaveAndValidate) value = model->check;
    else static_cast<CButton*>(model->wrapper)->SetCheck(value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
    if (!ControlOf(dx, firstId)) return;
    const auto group = dx->m_page->Dialog()->RadioGroup(firstId);
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button is checked; with the third button checked it becomes 2, a
        // position in the group and not a control id.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->check == BST_CHECKED) value = static_cast<int>(i);
        return;
    }
    // A value outside the group, such as -1, unchecks all its buttons.
    for (size_t i = 0; i < group.size(); ++i)
        static_cast<CButton*>(group[i]->wrapper)->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}
