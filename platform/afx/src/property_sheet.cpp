/*
 * Keeps a list of pages of which at most one is active, and creates each page's window when that
 * page is first shown. Hidden pages keep their windows, and so their contents, until DestroyPages.
 */
#include "afx/property_sheet.h"

namespace afx {

// Takes the pages over: DestroyPages deletes them, so each must come from new and stand in the
// list once.
PropertySheet::PropertySheet(const CPtrList& pages) {
    for (POSITION pos = pages.GetHeadPosition(); pos;)
        m_pages.push_back(static_cast<CPropertyPage*>(pages.GetNext(pos)));
}

PropertySheet::~PropertySheet() { DestroyPages(); }

bool PropertySheet::ShowPage(int index) {
    if (index < 0 || index >= PageCount()) return false;
    if (index == m_active) return true;
    if (m_active >= 0) {
        CPropertyPage& leaving = Page(m_active);
        // The page being left may refuse; it then stays active and visible.
        if (!leaving.OnKillActive()) return false;
        if (leaving.Dialog()) leaving.Dialog()->SetVisible(false);
    }
    CPropertyPage& page = Page(index);
    if (!page.HasWindow() && !page.CreatePageWindow()) return false;
    m_active = index;
    page.OnSetActive();
    page.Dialog()->SetVisible(true);
    return true;
}

void PropertySheet::DestroyPages() {
    m_active = -1;
    // Windows go first, as the sheet's window is destroyed before the pages are deleted.
    for (CPropertyPage* page : m_pages) page->DestroyPageWindow();
    for (CPropertyPage* page : m_pages) delete page;
    m_pages.clear();
}

CString PageTitle(const CPropertyPage& page) {
    if ((page.m_psp.dwFlags & PSP_USETITLE) && page.m_psp.pszTitle) return CString(page.m_psp.pszTitle);
    const DialogTemplate* tmpl = FindDialogTemplate(page.m_psp.pszTemplate);
    return tmpl ? tmpl->caption : CString();
}

}  // namespace afx
