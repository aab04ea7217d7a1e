// The host's property sheet window: one tab per page with the title and icon of the page's
// descriptor, the page windows made when a tab is first shown, OK and Cancel of the sheet's own
// that close it (and Help only for pages whose descriptor asks for it); Enter presses OK, Escape
// Cancel. On a screen too small for the pages the window fits the screen and the pages scroll.
// Tab changes go through the sheet's logic (afx::PropertySheet), which may refuse them. Closing
// the window destroys the pages.
#pragma once

#include <vector>

#include "afx/property_sheet.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

namespace wxui {

class NoticeBar;
class PageView;
class WxWindowSystem;

class SheetWindow : public wxPropertySheetDialog {
public:
    SheetWindow(afx::PropertySheet& sheet, WxWindowSystem& windows, const wxString& title);

    // Shows the window with its first page.
    void Open();
    // As a click on tab index; false when the page cannot be shown or the shown one refuses.
    bool ShowPage(int index);
    int ActivePage() const;
    PageView& View(int index) const { return *m_views.at(static_cast<size_t>(index)); }
    int PageCount() const { return static_cast<int>(m_views.size()); }
    // The bar above the tabs that tells why a query or change failed.
    NoticeBar& Notice() const { return *m_notice; }

private:
    void AddPages();
    void FitScreen();
    bool Activate(int index);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void TearDown();

    afx::PropertySheet& m_sheet;
    WxWindowSystem& m_windows;
    std::vector<PageView*> m_views;  // owned by the book
    NoticeBar* m_notice = nullptr;   // owned by the window
    bool m_tornDown = false;
};

}  // namespace wxui
