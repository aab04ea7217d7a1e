// The host's property sheet window: one tab per page with the title and icon of the page's
// descriptor, the page windows made when a tab is first shown, one Close button of the sheet's
// own (and Help only for pages whose descriptor asks for it), since the pages apply their changes
// with their own buttons. Closing in any way (Close, Escape, Ctrl+W, the window manager) first
// asks about changes a page has not applied (afx::MayCloseSheet); Enter presses the page's own
// button for the focused control and never closes the window. On a screen too small for the
// pages the window fits the screen and the pages scroll. Tab changes go through the sheet's logic
// (afx::PropertySheet), which may refuse them. Closing the window destroys the pages.
#pragma once

#include <vector>

#include "afx/property_sheet.h"
#include "afx/sheet_closing.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

namespace wxui {

class NoticeBar;
class PageView;
class WxWindowSystem;

class SheetWindow : public wxPropertySheetDialog {
public:
    // texts: the Close button's and the question's, in the pages' language; empty ones are wx's.
    SheetWindow(afx::PropertySheet& sheet, WxWindowSystem& windows, const wxString& title, afx::SheetTexts texts = {});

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
    void PressEnter();
    void OnClose(wxCloseEvent& event);
    bool MayClose();
    void TearDown();

    afx::PropertySheet& m_sheet;
    WxWindowSystem& m_windows;
    std::vector<PageView*> m_views;  // owned by the book
    afx::SheetTexts m_texts;
    bool m_asking = false;  // the question on closing is open
    NoticeBar* m_notice = nullptr;   // owned by the window
    bool m_tornDown = false;
};

}  // namespace wxui
