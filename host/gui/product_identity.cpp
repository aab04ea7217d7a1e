/*
 * Gives the sheet window the title and icon of its first page. With no page, an empty tab text or
 * no usable icon, the window keeps what it had.
 */
#include "product_identity.h"

#include <wx/bookctrl.h>
#include <wx/iconbndl.h>

#include "wxui/page_view.h"
#include "wxui/pictures.h"
#include "wxui/sheet_window.h"

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64};

}  // namespace

void ShowProductIdentity(wxui::SheetWindow& sheet) {
    if (sheet.PageCount() == 0) return;
    const wxString title = sheet.GetBookCtrl()->GetPageText(0);
    if (!title.empty()) sheet.SetTitle(title);
    const PROPSHEETPAGE& descriptor = sheet.View(0).Page().m_psp;
    // hIcon counts as an icon handle only when the page sets this flag.
    if (!(descriptor.dwFlags & PSP_USEHICON)) return;
    wxIconBundle icons;
    for (const int size : kIconSizes) {
        const wxBitmap picture = wxui::PictureBitmap(descriptor.hIcon, size);
        // A size without a picture is left out and the others still go in.
        if (!picture.IsOk()) continue;
        wxIcon icon;
        icon.CopyFromBitmap(picture);
        icons.AddIcon(icon);
    }
    if (!icons.IsEmpty()) sheet.SetIcons(icons);
}
