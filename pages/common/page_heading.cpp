/*
 * Builds the heading font in the caller's CFont, which must outlive the control that displays it.
 */
#include "pages/common/page_heading.h"

namespace pages {

void SetPageHeading(CPropertyPage& page, CFont& font, int headingId) {
    font.CreateFont(26, 0, 0, 0, 700, FALSE, FALSE, FALSE, 0, 0, 0, 0, 32, _T("宋体"));
    if (CWnd* heading = page.GetDlgItem(headingId)) heading->SetFont(&font, TRUE);
}

}  // namespace pages
