/*
 * Gives a page its window, its data exchange and its timers, all of which hang on m_dialog. The
 * dialog model is built from a template on the first CreatePageWindow and dropped by
 * DestroyPageWindow. Until it exists, item lookups give null, and data exchange and timer calls
 * report failure instead of acting.
 */
#include "afx/property_page.h"

#include "afx/window_system.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT) {
    // The framework offers a Help button unless a page clears the flag.
    m_psp.dwFlags = PSP_HASHELP;
    m_psp.pszTemplate = templateId;
}

// Ends the page's timers as well, so the window system is left with none for a deleted page.
CPropertyPage::~CPropertyPage() { DestroyPageWindow(); }

const afx::EventTable* CPropertyPage::GetThisEventTable() { return CCmdTarget::GetThisEventTable(); }
const afx::EventTable* CPropertyPage::GetEventTable() const { return GetThisEventTable(); }

BOOL CPropertyPage::CreatePageWindow() {
    // A repeated call keeps the window and does not run OnInitDialog again.
    if (m_dialog) return TRUE;
    const afx::DialogTemplate* tmpl = afx::FindDialogTemplate(m_psp.pszTemplate);
    if (!tmpl) return FALSE;
    m_dialog = std::make_unique<afx::DialogModel>(*tmpl, *this);
    // Must follow the assignment of m_dialog: UpdateData returns FALSE without one, and the
    // controls would miss their first values.
    OnInitDialog();
    return TRUE;
}

void CPropertyPage::DestroyPageWindow() {
    if (!m_dialog) return;
    // SetTimer refuses a page without a window, so after this a page has no timers until its
    // window is created again.
    afx::CurrentWindowSystem().KillAllTimers(*this);
    m_dialog.reset();
}

BOOL CPropertyPage::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return TRUE; }
void CPropertyPage::DoDataExchange(CDataExchange*) {}

BOOL CPropertyPage::UpdateData(BOOL saveAndValidate) {
    if (!m_dialog) return FALSE;
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

CWnd* CPropertyPage::GetDlgItem(int id) const {
    afx::Control* control = m_dialog ? m_dialog->Find(id) : nullptr;
    // Null also when the control exists but has no wrapper.
    return control ? control->wrapper : nullptr;
}

void CPropertyPage::SetDlgItemText(int id, const CString& text) {
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

UINT_PTR CPropertyPage::SetTimer(UINT_PTR id, UINT elapse, void*) {
    if (!m_dialog) return 0;
    afx::CurrentWindowSystem().SetTimer(*this, id, elapse);
    return id;
}

BOOL CPropertyPage::KillTimer(UINT_PTR id) {
    if (!m_dialog) return FALSE;
    afx::CurrentWindowSystem().KillTimer(*this, id);
    return TRUE;
}

void CPropertyPage::DispatchTimer(UINT_PTR id) {
    afx::EventArgs args;
    args.message = WM_TIMER;
    args.timerId = id;
    Dispatch(args);
}

int CPropertyPage::MessageBox(const CString& text, const CString& caption, UINT type) {
    return afx::CurrentWindowSystem().MessageBox({this, text, caption, type, {}});
}

BOOL CPropertyPage::IsWindowVisible() const { return m_dialog && m_dialog->Visible() ? TRUE : FALSE; }

void CPropertyPage::Invalidate(BOOL) {
    // The redraw is reported through the first control, so a dialog with no controls reports
    // nothing.
    if (m_dialog && !m_dialog->Controls().empty()) m_dialog->Changed(*m_dialog->Controls().front(), afx::Change::Redraw);
}

