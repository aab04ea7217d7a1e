#include "wxui/sheet_window.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/imaglist.h>

#include "wxui/page_view.h"
#include "wxui/pictures.h"
#include "wxui/text.h"
#include "wxui/wx_window_system.h"

namespace wxui {
namespace {

constexpr int kTabIconSize = 16;

bool HasHelp(const CPropertyPage& page) { return (page.m_psp.dwFlags & PSP_HASHELP) != 0; }

wxString TabTitle(const CPropertyPage& page) {
    if ((page.m_psp.dwFlags & PSP_USETITLE) && page.m_psp.pszTitle) return ToWx(CString(page.m_psp.pszTitle));
    const afx::DialogTemplate* tmpl = afx::FindDialogTemplate(page.m_psp.pszTemplate);
    return tmpl ? ToWx(tmpl->caption) : wxString();
}

}  // namespace

SheetWindow::SheetWindow(afx::PropertySheet& sheet, WxWindowSystem& windows, const wxString& title)
    : m_sheet(sheet), m_windows(windows) {
    Create(nullptr, wxID_ANY, title);
    AddPages();
    bool help = false;
    for (int i = 0; i < m_sheet.PageCount(); ++i) help = help || HasHelp(m_sheet.Page(i));
    CreateButtons(wxOK | wxCANCEL | (help ? wxHELP : 0));
    // One family and size across the window: the sheet's buttons in the tabs' font.
    if (!m_views.empty())
        for (wxWindow* child : GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxButton))) child->SetFont(m_views.front()->DialogFont());
    LayoutDialog();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &SheetWindow::OnPageChanging, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &SheetWindow::OnClose, this);
}

void SheetWindow::AddPages() {
    wxBookCtrlBase* book = GetBookCtrl();
    for (int i = 0; i < m_sheet.PageCount(); ++i) m_views.push_back(new PageView(book, m_sheet.Page(i), m_windows));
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
    for (size_t i = 0; i < m_views.size(); ++i) book->AddPage(m_views[i], TabTitle(m_views[i]->Page()), false, iconOf[i]);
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
    wxWindow* ok = FindWindow(wxID_OK);
    if (wxButton* pageDefault = view.DefaultButton()) pageDefault->SetDefault();
    else if (ok && ok->IsKindOf(wxCLASSINFO(wxButton))) static_cast<wxButton*>(ok)->SetDefault();
    if (wxWindow* help = FindWindow(wxID_HELP)) help->Enable(HasHelp(view.Page()));
    return true;
}

void SheetWindow::OnPageChanging(wxBookCtrlEvent& event) {
    if (event.GetEventObject() != GetBookCtrl()) return event.Skip();
    if (!Activate(event.GetSelection())) event.Veto();
}

void SheetWindow::OnClose(wxCloseEvent&) {
    TearDown();
    Destroy();
}

void SheetWindow::TearDown() {
    if (m_tornDown) return;
    m_tornDown = true;
    for (PageView* view : m_views) view->Detach();
    m_sheet.DestroyPages();
}

}  // namespace wxui
