// The exception list: its set-up, its filling from the firewall, and the check boxes the user
// clicks, sent together with the group's OK or dropped with its Cancel.
#include <algorithm>
#include <iterator>

#include "markup/Markup.h"
#include "pages/firewall/exception_rows.h"
#include "pages/firewall/firewall_commands.h"
#include "pages/firewall/firewall_messages.h"
#include "pages/firewall/firewall_page.h"
#include "resources/resource_ids.h"

using namespace firewall;

namespace {

struct ColumnTitle {
    UINT stringId;
    const char16_t* key;
};

// The position in this table is the column number, so the order must match kColName, kColDetail
// and kColScope, by which widths and cell texts are set.
constexpr ColumnTitle kColumnTitles[] = {
    {13231, u"IDS_FIREWALLCOLTITLENAME"},
    {13232, u"IDS_FIREWALLCOLTITLEDETAIL"},
    {13233, u"IDS_FIREWALLCOLTITLESCOPE"},
};

// The scope column keeps a fixed width; name and detail share the rest.
constexpr int kScopeColumnWidth = 36;
// Taken off the client width before halving: a list 450 wide gives name and detail 200 each. Of
// the 50, the scope column takes 36 and 14 stay free.
constexpr int kWidthBesideNameAndDetail = 50;

constexpr DWORD kExceptionListStyles =
    LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_SUBITEMIMAGES | LVS_EX_SINGLEROW;

// The next child of that name after the one found last, and its text; empty when there is none.
CString NextChildText(CMarkup& xml, const char16_t* name) {
    xml.FindChildElem(name);
    return xml.GetChildData();
}

CString EnableText(BOOL bChecked) {
    CString text;
    text.Format(_T("%d"), bChecked ? 1 : 0);
    return text;
}

}  // namespace

void CFireWallPage::SetUpExceptionList() {
    m_ExceptionList.SetExtendedStyle(m_ExceptionList.GetExtendedStyle() | kExceptionListStyles);
    m_ExceptionIcons.Create(14, 14, ILC_COLOR24 | ILC_MASK, 1, 1);
    m_ExceptionList.SetImageList(&m_ExceptionIcons, LVSIL_SMALL);
    for (int nColumn = 0; nColumn < static_cast<int>(std::size(kColumnTitles)); ++nColumn) {
        const ColumnTitle& title = kColumnTitles[nColumn];
        m_ExceptionList.InsertColumn(nColumn, LoadLocalizedText(g_strLanguageFile, title.stringId, title.key),
                                     LVCFMT_LEFT);
    }
    CRect client;
    m_ExceptionList.GetClientRect(&client);
    const int nShared = (client.Width() - kWidthBesideNameAndDetail) / 2;
    m_ExceptionList.SetColumnWidth(kColName, nShared);
    m_ExceptionList.SetColumnWidth(kColDetail, nShared);
    m_ExceptionList.SetColumnWidth(kColScope, kScopeColumnWidth);
}

void CFireWallPage::LoadExceptionList() {
    // The rows are about to be renumbered, so remembered row numbers would point at other
    // exceptions afterwards.
    m_ChangedRows.clear();
    // Painting is held back while the rows are rebuilt. Every path below reaches SetRedraw(TRUE);
    // an early return added in between would leave the list without repainting.
    m_ExceptionList.SetRedraw(FALSE);
    // Remove(0) fails once no image is left, which ends the loop. Icons and rows have to be
    // cleared together to keep their numbers in step.
    while (m_ExceptionIcons.Remove(0)) {
    }
    m_ExceptionList.DeleteAllItems();
    const CString answer = SendCommand(kGetException, _T(""), _T(""));
    // An empty answer means failure here, the reverse of the enable commands further down, where
    // an empty answer means success.
    if (answer.IsEmpty()) {
        ShowMessage(13254, _T("IDS_FIREWALLGETEXCEPTIONERRORMSG"));
    } else {
        CMarkup xml;
        if (xml.SetDoc(answer)) {
            AddProgramRows(xml);
            AddPortRows(xml);
        } else {
            OutputDebugString(answer);
        }
    }
    m_ExceptionList.SetRedraw(TRUE);
    // Nothing is pending after a load, so OK and Cancel stay disabled until the next click on a
    // box.
    SetExceptionButtons(FALSE);
    UpdateData(FALSE);
}

// Each run of children starts with "Path"; the rest of a run is read as it comes.
void CFireWallPage::AddProgramRows(CMarkup& xml) {
    if (!xml.FindChildElem(_T("Apps"))) return;
    xml.IntoElem();
    while (xml.FindChildElem(_T("Path"))) {
        const CString strPath = xml.GetChildData();
        const HICON icon = ProgramRowIcon(strPath);
        // Scope, Action and Name have to be asked for in the order they stand in the document,
        // because each search goes on from the child found last.
        const CString strScope = ScopeText(NextChildText(xml, _T("Scope")));
        const BOOL bEnabled = IsEnabledAction(NextChildText(xml, _T("Action")));
        const CString strName = NextChildText(xml, _T("Name"));
        InsertExceptionRow(icon, strName, kProgramException, strPath, strScope, bEnabled);
    }
    // Steps back out to the level of Apps, so that AddPortRows can look for Ports beside it.
    xml.OutOfElem();
}

// Each run of children starts with "Port".
void CFireWallPage::AddPortRows(CMarkup& xml) {
    if (!xml.FindChildElem(_T("Ports"))) return;
    xml.IntoElem();
    while (xml.FindChildElem(_T("Port"))) {
        const CString strNumber = xml.GetChildData();
        const CString strDetail = PortDetail(strNumber, NextChildText(xml, _T("Protocol")));
        const CString strScope = ScopeText(NextChildText(xml, _T("Scope")));
        const BOOL bEnabled = IsEnabledAction(NextChildText(xml, _T("Action")));
        const CString strName = NextChildText(xml, _T("Name"));
        InsertExceptionRow(AfxLoadIcon(IDI_PORT), strName, kPortException, strDetail, strScope, bEnabled);
    }
    xml.OutOfElem();
}

// Appends one checked or unchecked row with its icon. The new row's number is also its image
// index, which holds only while each row adds exactly one image and both lists are emptied
// together.
void CFireWallPage::InsertExceptionRow(HICON icon, const CString& strName, DWORD_PTR kind, const CString& strDetail,
                                       const CString& strScope, BOOL bChecked) {
    const int nRow = m_ExceptionList.GetItemCount();
    m_ExceptionIcons.Add(icon);
    m_ExceptionList.InsertItem(nRow, strName, nRow);
    m_ExceptionList.SetItemData(nRow, kind);
    m_ExceptionList.SetCheck(nRow, bChecked);
    m_ExceptionList.SetItemText(nRow, kColDetail, strDetail);
    m_ExceptionList.SetItemText(nRow, kColScope, strScope);
}

void CFireWallPage::SetExceptionButtons(BOOL bEnable) {
    m_btnExceptionsOK.EnableWindow(bEnable);
    m_btnExceptionsCancel.EnableWindow(bEnable);
}

// The list toggles the box itself; the page keeps only which rows' boxes were clicked.
void CFireWallPage::OnExceptionListClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* pClick = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    UINT nFlags = 0;
    const int nRow = m_ExceptionList.HitTest(pClick->ptAction, &nFlags);
    // A click beside the rows, or on a row's text or icon, toggles no box and leaves nothing to
    // send.
    if (nRow < 0 || !(nFlags & LVHT_ONITEMSTATEICON)) return;
    // A row is kept once however often its box is clicked. Two clicks that restore the box still
    // leave it listed, and OK then sends the state it began with.
    if (std::find(m_ChangedRows.begin(), m_ChangedRows.end(), nRow) == m_ChangedRows.end()) {
        m_ChangedRows.push_back(nRow);
        SetExceptionButtons(TRUE);
    }
    m_ExceptionList.SetSelectedColumn(nRow);
    UpdateData(TRUE);
}

// Each row goes out with the state its box has now. A failed first command does not stop the
// second; the reload then shows what the firewall really holds.
void CFireWallPage::OnExceptionsOkClicked() {
    // Programs and ports have separate commands, so each kind gets its own document. A changed row
    // adds a flat run of siblings, for example PortNum 80, IPProtocol TCP, Enable 1.
    CMarkup apps, ports;
    apps.AddElem(_T("Apps"));
    apps.IntoElem();
    ports.AddElem(_T("Ports"));
    ports.IntoElem();
    // Both documents get their root element even when no row goes in, so these flags, not the
    // text, decide whether a command is sent.
    bool bProgramRows = false, bPortRows = false;
    for (const int nRow : m_ChangedRows) {
        const CString strDetail = m_ExceptionList.GetItemText(nRow, kColDetail);
        const CString strEnable = EnableText(m_ExceptionList.GetCheck(nRow));
        if (m_ExceptionList.GetItemData(nRow) == kProgramException) {
            apps.AddElem(_T("AppPath"), strDetail);
            apps.AddElem(_T("Enable"), strEnable);
            bProgramRows = true;
            continue;
        }
        CString strNumber, strProtocol;
        if (!SplitPortDetail(strDetail, strNumber, strProtocol)) continue;
        ports.AddElem(_T("PortNum"), strNumber);
        ports.AddElem(_T("IPProtocol"), strProtocol);
        ports.AddElem(_T("Enable"), strEnable);
        bPortRows = true;
    }
    apps.OutOfElem();
    ports.OutOfElem();
    if (bProgramRows) {
        const CString answer = SendCommand(kAppEnable, apps.GetDoc(), _T("SZ"));
        if (!answer.IsEmpty()) {
            OutputDebugString(answer);
            ShowMessage(13258, _T("IDS_FIREWALLAPPMODIFYEERRORMSG"));
        }
    }
    if (bPortRows) {
        const CString answer = SendCommand(kPortEnable, ports.GetDoc(), _T("SZ"));
        if (!answer.IsEmpty()) ShowMessage(13259, _T("IDS_FIREWALLPORTMODIFYEERRORMSG"));
    }
    m_ChangedRows.clear();
    LoadExceptionList();
}

void CFireWallPage::OnExceptionsCancelClicked() {
    SetExceptionButtons(FALSE);
    UpdateData(FALSE);
    m_ChangedRows.clear();
    // The control has already toggled the clicked boxes, so only reading the list again brings
    // back the firewall's own states.
    LoadExceptionList();
}
