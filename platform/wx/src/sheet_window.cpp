#include "wxui/sheet_window.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "page_frame.h"
#include "sheet_keys.h"
#include "wxui/busy_line.h"
#include "wxui/notice_bar.h"
#include "wxui/page_view.h"
#include "wxui/pictures.h"
#include "wxui/screen_fit.h"
#include "wxui/text.h"
#include "wxui/wx_window_system.h"

namespace wxui {
namespace {

constexpr int kTabIconSize = 16;
// The pages' area of a window made smaller than its pages, by the screen or by the person.
const wxSize kSmallestViewport(160, 120);

bool HasHelp(const CPropertyPage& page) { return (page.m_psp.dwFlags & PSP_HASHELP) != 0; }

// The room for windows on the screen the window is on: the screen less the desktop's panels.
wxRect ScreenArea(const wxWindow& window) {
    const int index = wxDisplay::GetFromWindow(&window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

}  // namespace

SheetWindow::SheetWindow(afx::PropertySheet& sheet, WxWindowSystem& windows, const wxString& title, afx::SheetTexts texts,
                         SheetHelp help)
    : m_sheet(sheet), m_windows(windows), m_texts(std::move(texts)), m_help(std::move(help)) {
    Create(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    AddPages();
    bool helpButton = static_cast<bool>(m_help.open);
    for (int i = 0; i < m_sheet.PageCount(); ++i) helpButton = helpButton || HasHelp(m_sheet.Page(i));
    CreateButtons(wxCLOSE | (helpButton ? wxHELP : 0));
    if (wxWindow* close = FindWindow(wxID_CLOSE); close && !m_texts.close.IsEmpty()) close->SetLabel(ToWx(m_texts.close));
    if (wxWindow* button = FindWindow(wxID_HELP); button && !m_help.label.empty()) button->SetLabel(m_help.label);
    // One family and size across the window: the sheet's buttons in the tabs' font.
    if (!m_views.empty())
        for (wxWindow* child : GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxButton))) child->SetFont(m_views.front()->DialogFont());
    m_notice = new NoticeBar(this);
    GetSizer()->Insert(0, m_notice, wxSizerFlags().Expand());
    AddBusyLine();
    FitScreen();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &SheetWindow::OnPageChanging, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_help.open ? m_help.open() : event.Skip(); }, wxID_HELP);
    Bind(wxEVT_CLOSE_WINDOW, &SheetWindow::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &SheetWindow::OnCharHook, this);
}

// Beside the Close button, in room the row has anyway: the window keeps its size.
void SheetWindow::AddBusyLine() {
    wxWindow* close = FindWindow(wxID_CLOSE);
    m_busy = new BusyLine(this, close ? close->GetFont() : GetFont(), close ? close->GetBestSize().y : -1);
    wxSizer* row = close ? close->GetContainingSizer() : nullptr;
    // After Help, which the row puts first.
    size_t at = 0;
    if (wxWindow* help = FindWindow(wxID_HELP); row && help)
        for (size_t i = 0; i < row->GetItemCount(); ++i)
            if (row->GetItem(i)->GetWindow() == help) at = i + 1;
    if (row) row->Insert(at, m_busy, wxSizerFlags(1).Align(wxALIGN_CENTER_VERTICAL).Border(wxLEFT | wxRIGHT));
    else GetSizer()->Add(m_busy, wxSizerFlags().Expand());
}

void SheetWindow::SetWaitTexts(const wxString& waiting, const wxString& cancel) {
    m_waitingText = waiting;
    if (!cancel.empty()) m_busy->SetCancelLabel(cancel);
}

void SheetWindow::AddPages() {
    wxBookCtrlBase* book = GetBookCtrl();
    for (int i = 0; i < m_sheet.PageCount(); ++i) m_views.push_back(MakeFramedPage(book, m_sheet.Page(i), m_windows));
    // The tabs are in the first page's font, as the sheet takes its font from its first page.
    if (!m_views.empty()) book->SetFont(m_views.front()->DialogFont());
    auto* icons = new wxImageList(kTabIconSize, kTabIconSize, true, PageCount());
    std::vector<int> iconOf;
    for (PageView* view : m_views) {
        const PROPSHEETPAGE& descriptor = view->Page().m_psp;
        const wxBitmap icon = descriptor.dwFlags & PSP_USEHICON ? PictureBitmap(descriptor.hIcon, kTabIconSize) : wxNullBitmap;
        iconOf.push_back(icon.IsOk() ? icons->Add(icon) : -1);
    }
    book->AssignImageList(icons);
    for (size_t i = 0; i < m_views.size(); ++i)
        book->AddPage(m_views[i]->GetParent(), ToWx(afx::PageTitle(m_views[i]->Page())), false, iconOf[i]);
}

// The window is as large as its largest page shows whole, or, on a screen without room for it,
// as large as the screen, the pages scrolling within it and the buttons below them. The person
// may make it smaller (the pages scroll) or larger (the lists and texts take the room).
// Sized by hand: a sizer's fitting size is applied again when the window shows, and it would be
// the smallest one.
void SheetWindow::FitScreen() {
    wxSizer& sizer = *GetSizer();
    const wxSize whole = sizer.CalcMin();
    wxSize page;
    for (PageView* view : m_views) page.IncTo(view->GetMinSize());
    const wxSize around = whole - page;
    const wxSize scrollBars(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    const wxSize room = ScreenArea(*this).GetSize() - (GetSize() - GetClientSize());
    const wxSize fitted = around + FitPagesToScreen(page, around, room, scrollBars, kSmallestViewport).size;
    for (PageView* view : m_views) LetFrameScroll(*view, kSmallestViewport);
    GetBookCtrl()->InvalidateBestSize();
    SetMinClientSize(sizer.CalcMin());
    SetClientSize(fitted);
    CentreOnScreen();
}

void SheetWindow::Open() {
    Show();
    if (!m_views.empty()) Activate(0);
}

bool SheetWindow::ShowPage(int index) {
    wxBookCtrlBase* book = GetBookCtrl();
    if (index < 0 || index >= PageCount()) return false;
    if (index != book->GetSelection()) book->SetSelection(static_cast<size_t>(index));
    return book->GetSelection() == index && m_sheet.ActiveIndex() == index;
}

int SheetWindow::ActivePage() const { return m_sheet.ActiveIndex(); }

bool SheetWindow::Activate(int index) {
    PageView& view = View(index);
    m_windows.SetPageFont(view.DialogFont());
    if (!m_sheet.ShowPage(index)) {
        if (m_sheet.ActiveIndex() >= 0) m_windows.SetPageFont(View(m_sheet.ActiveIndex()).DialogFont());
        return false;
    }
    view.Build();
    if (wxWindow* help = FindWindow(wxID_HELP)) help->Enable(m_help.open || HasHelp(view.Page()));
    return true;
}

void SheetWindow::OnPageChanging(wxBookCtrlEvent& event) {
    if (event.GetEventObject() != GetBookCtrl()) return event.Skip();
    if (!Activate(event.GetSelection())) event.Veto();
}

// Enter and the closing keys reach the sheet before any control (a dropped-down combo list takes
// them for itself); a focused push button takes Enter itself, as it does Space.
void SheetWindow::OnCharHook(wxKeyEvent& event) {
    const SheetKey key = SheetKeyOf(event);
    // While a command is awaited only the busy line's Cancel takes keys; Escape presses it.
    if (m_waiting) {
        wxButton* cancel = m_busy->CancelButton();
        if (key == SheetKey::Close && cancel && cancel->IsEnabled()) {
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(cancel);
            cancel->ProcessWindowEvent(press);
        } else if (cancel && cancel->HasFocus() && key != SheetKey::Close) event.Skip();
        return;
    }
    const wxWindow* focus = FindFocus();
    if (key == SheetKey::Close) Close();
    else if (key == SheetKey::Help && m_help.open) m_help.open();
    else if (key == SheetKey::Enter && !(focus && focus->IsKindOf(wxCLASSINFO(wxButton)))) PressEnter();
    else event.Skip();
}

// Only inside the page the sheet shows; elsewhere (the tabs) Enter does nothing.
void SheetWindow::PressEnter() {
    const int active = ActivePage();
    const wxWindow* focus = FindFocus();
    if (active < 0 || !focus || !View(active).IsDescendant(const_cast<wxWindow*>(focus))) return;
    View(active).PressEnter();
}

void SheetWindow::OnClose(wxCloseEvent& event) {
    // A page is inside a command: its window cannot go from under it.
    if (event.CanVeto() && (m_waiting || !MayClose())) return event.Veto();
    TearDown();
    Destroy();
}

bool SheetWindow::MayClose() {
    if (m_asking) return false;
    m_asking = true;
    if (ActivePage() >= 0) View(ActivePage()).CommitInput();
    const bool may = afx::MayCloseSheet(m_sheet, m_texts, [this](int index) { return ShowPage(index); });
    m_asking = false;
    return may;
}

void SheetWindow::TearDown() {
    if (m_tornDown) return;
    m_tornDown = true;
    for (PageView* view : m_views) view->Detach();
    m_sheet.DestroyPages();
}

}  // namespace wxui
