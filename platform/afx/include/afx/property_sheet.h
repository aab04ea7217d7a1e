// The host's property sheet, without its look: creates a page's window when the page is first
// shown, deactivates the page it leaves and activates the one it shows, and destroys the pages
// it owns. The headless host and the wx host both drive their pages through it.
#pragma once

#include <vector>

#include "afx/property_page.h"
#include "afx/ptr_list.h"

namespace afx {

class PropertySheet {
public:
    explicit PropertySheet(const CPtrList& pages);
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage& Page(int index) const { return *m_pages.at(static_cast<size_t>(index)); }
    int ActiveIndex() const { return m_active; }
    // False when the leaving page refuses (OnKillActive FALSE) or the window cannot be created.
    bool ShowPage(int index);
    // Destroys every page (deleting it: the sheet owns the pages).
    void DestroyPages();

private:
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
};

// The title a page's tab shows: its descriptor's (PSP_USETITLE), else its template's caption.
CString PageTitle(const CPropertyPage& page);

}  // namespace afx
