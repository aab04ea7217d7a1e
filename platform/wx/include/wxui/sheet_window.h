// The host's property sheet window: one tab per page with the title and icon of the page's
// descriptor, the page windows made when a tab is first shown, one Close button of the sheet's
// own and Help (which, with F1, opens the user documentation the host names; without one, Help only
// for pages whose descriptor asks for it), since the pages apply their changes with their own buttons. Closing in any way (Close, Escape, Ctrl+W, the window manager) first
// asks about changes a page has not applied (afx::MayCloseSheet); Enter presses the page's own
// button for the focused control and never closes the window. On a screen too small for the
// pages the window fits the screen and the pages scroll. Tab changes go through the sheet's logic
// (afx::PropertySheet), which may refuse them. Closing the window destroys the pages. A command
// that takes long shows a busy line beside Close while the window keeps painting (Await).
#pragma once

#include <functional>
#include <vector>

#include "afx/property_sheet.h"
#include "afx/sheet_closing.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

namespace wxui {

class BusyLine;
class NoticeBar;

// The user documentation the sheet's Help button and F1 open.
struct SheetHelp {
    wxString label;              // the button's, in the pages' language
    std::function<void()> open;  // empty: Help only for pages whose descriptor asks for it
};

// Whether the command under way can be cancelled now, and how.
struct CommandCancel {
    std::function<bool()> possible;
    std::function<void()> cancel;
};
class PageView;
class WxWindowSystem;

class SheetWindow : public wxPropertySheetDialog {
public:
    // texts: the Close button's and the question's, in the pages' language; empty ones are wx's.
    SheetWindow(afx::PropertySheet& sheet, WxWindowSystem& windows, const wxString& title, afx::SheetTexts texts = {},
                SheetHelp help = {});

    // Shows the window with its first page.
    void Open();
    // As a click on tab index; false when the page cannot be shown or the shown one refuses.
    bool ShowPage(int index);
    int ActivePage() const;
    PageView& View(int index) const { return *m_views.at(static_cast<size_t>(index)); }
    int PageCount() const { return static_cast<int>(m_views.size()); }
    // The bar above the tabs that tells why a query or change failed.
    NoticeBar& Notice() const { return *m_notice; }

    // Runs run (a command) on a worker thread and returns when it has returned. A command that
    // takes longer than a moment shows the busy line with the waiting text and a Cancel where
    // cancel says it is possible, and the window keeps painting; nothing else reaches the pages.
    void Await(const std::function<void()>& run, const CommandCancel& cancel);
    // What the busy line says ("Waiting for db1…") and its Cancel button's label (empty: wx's).
    void SetWaitTexts(const wxString& waiting, const wxString& cancel);
    bool Waiting() const { return m_waiting; }
    BusyLine& Busy() const { return *m_busy; }

private:
    void AddPages();
    void AddBusyLine();
    void FitScreen();
    bool Activate(int index);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void PressEnter();
    void OnClose(wxCloseEvent& event);
    bool MayClose();
    void TearDown();
    void ShowWaitUntil(const std::function<bool()>& done, const CommandCancel& cancel);

    afx::PropertySheet& m_sheet;
    WxWindowSystem& m_windows;
    std::vector<PageView*> m_views;  // owned by the book
    afx::SheetTexts m_texts;
    SheetHelp m_help;
    bool m_asking = false;  // the question on closing is open
    NoticeBar* m_notice = nullptr;   // owned by the window
    bool m_tornDown = false;
    BusyLine* m_busy = nullptr;  // owned by the window
    wxString m_waitingText;
    bool m_waiting = false;  // a command is awaited
};

}  // namespace wxui
