/*
 * Implements the simple control wrappers over the Control they are attached to, together with
 * fonts and image lists. A setter changes the Control first and reports the Change afterwards, so
 * an observer reads the new state; with no control attached, setters do nothing and getters give a
 * neutral value. Image lists and the lists showing them point at each other, so whichever goes
 * first has to clear the other's pointer.
 */
#include <algorithm>

#include "afx/controls.h"

BOOL CFont::CreateFont(int height, int width, int, int, int weight, BYTE italic, BYTE underline, BYTE strikeOut,
                       BYTE charSet, BYTE, BYTE, BYTE, BYTE pitchAndFamily, LPCTSTR face) {
    m_spec = {height, width, weight, charSet, pitchAndFamily, italic != 0, underline != 0, strikeOut != 0, CString(face)};
    m_created = true;
    return TRUE;
}

CImageList::~CImageList() {
    for (auto& [list, owner] : m_users) list->smallImages = nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    m_cx = cx;
    m_cy = cy;
    // Creating again drops the earlier images; until the first Create, Add refuses every icon with
    // -1.
    m_images.clear();
    m_created = true;
    return TRUE;
}

int CImageList::Add(HICON icon) {
    if (!m_created || !icon) return -1;
    m_images.push_back(icon);
    Changed();
    return GetImageCount() - 1;
}

BOOL CImageList::Remove(int index) {
    // Index -1 empties the list. Removing one image moves the later ones down: of three images,
    // Remove(1) leaves the former image 2 at index 1.
    if (index == -1) {
        m_images.clear();
    } else {
        if (index < 0 || index >= GetImageCount()) return FALSE;
        m_images.erase(m_images.begin() + index);
    }
    Changed();
    return TRUE;
}

HICON CImageList::GetIcon(int index) const {
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : nullptr;
}

void CImageList::AddUser(afx::Control* list, afx::DialogModel* owner) { m_users.emplace_back(list, owner); }

void CImageList::RemoveUser(const afx::Control* list) {
    // AddUser does not look for duplicates, so every entry of this list is erased, not just the
    // first.
    std::erase_if(m_users, [list](const auto& user) { return user.first == list; });
}

void CImageList::Changed() {
    for (auto& [list, owner] : m_users)
        if (!list->redrawSuspended) owner->Changed(*list, afx::Change::Images);
}

void CButton::SetCheck(int check) {
    // Setting the state it already has is not reported, so observers hear of real changes only.
    if (!m_control || m_control->check == check) return;
    m_control->check = check;
    Changed(afx::Change::State);
}

int CButton::GetCheck() const { return m_control ? m_control->check : BST_UNCHECKED; }

HICON CStatic::SetIcon(HICON icon) {
    if (!m_control) return nullptr;
    HICON previous = m_control->picture;
    m_control->picture = icon;
    Changed(afx::Change::Text);
    return previous;
}

HICON CStatic::GetIcon() const { return m_control ? m_control->picture : nullptr; }

int CComboBox::AddString(const CString& text) {
    if (!m_control) return -1;
    m_control->entries.push_back(text);
    Changed(afx::Change::Entries);
    return GetCount() - 1;
}

int CComboBox::DeleteString(UINT index) {
    // The index is unsigned, so a caller's -1 arrives as a huge value and is refused here.
    if (!m_control || index >= m_control->entries.size()) return -1;
    m_control->entries.erase(m_control->entries.begin() + index);
    const int removed = static_cast<int>(index);
    // Keeps the selection on the same entry: with entry 3 selected, deleting 1 makes it 2,
    // deleting 3 clears it, and deleting 5 leaves it alone.
    if (m_control->curSel == removed) m_control->curSel = -1;
    else if (m_control->curSel > removed) --m_control->curSel;
    Changed(afx::Change::Entries);
    return GetCount();
}

int CComboBox::GetCount() const { return m_control ? static_cast<int>(m_control->entries.size()) : 0; }
int CComboBox::GetCurSel() const { return m_control ? m_control->curSel : -1; }

int CComboBox::SetCurSel(int index) {
    if (!m_control) return -1;
    const bool valid = index >= 0 && index < GetCount();
    // An index outside the entries clears the selection, and that is reported too.
    m_control->curSel = valid ? index : -1;
    Changed(afx::Change::Selection);
    return valid ? index : -1;
}

void CComboBox::GetLBText(int index, CString& text) const {
    text = m_control && index >= 0 && index < GetCount() ? m_control->entries[static_cast<size_t>(index)] : CString();
}

BOOL CIPAddressCtrl::IsBlank() const { return !m_control || m_control->IsBlankAddress() ? TRUE : FALSE; }

void CIPAddressCtrl::ClearAddress() {
    if (!m_control) return;
    m_control->fields = {-1, -1, -1, -1};
    Changed(afx::Change::Text);
}

int CIPAddressCtrl::GetAddress(BYTE& f0, BYTE& f1, BYTE& f2, BYTE& f3) const {
    // The four outputs keep their old values in this case.
    if (!m_control) return 0;
    // Fields 10, 0, blank, 5 come out as 10, 0, 0, 5 with a result of 3; only the count tells a
    // blank field from a zero.
    BYTE* out[4] = {&f0, &f1, &f2, &f3};
    int filled = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int value = m_control->fields[i];
        *out[i] = static_cast<BYTE>(value < 0 ? 0 : value);
        filled += value >= 0;
    }
    return filled;
}

void CIPAddressCtrl::SetFieldFocus(int field) {
    if (!m_control) return;
    m_control->focusField = field >= 0 && field < 4 ? field : -1;
    SetFocus();
    Changed(afx::Change::Focus);
}
