// Adding program and port exceptions from the entry lines, and deleting the selected ones.
#include "markup/Markup.h"
#include "pages/firewall/exception_rows.h"
#include "pages/firewall/firewall_commands.h"
#include "pages/firewall/firewall_messages.h"
#include "pages/firewall/firewall_page.h"
#include "resources/resource_ids.h"

using namespace firewall;

namespace {

constexpr int kTcpRadio = 0;

CString ProtocolText(int nProtocol) { return nProtocol == kTcpRadio ? _T("TCP") : _T("UDP"); }

// The value takes the place of the format's one conversion and is never read as a format itself.
CString FillIn(const CString& strFormat, const char16_t* conversion, const CString& strValue) {
    const int at = strFormat.Find(conversion);
    return at < 0 ? strFormat : strFormat.Left(at) + strValue + strFormat.Mid(at + 2);
}

CString SendProgramCommand(const FirewallCommand& command, const CString& strPath) {
    CString strParam, strRefusal;
    if (!JoinParamItems({{u"SZ", strPath}}, strParam, strRefusal)) return strRefusal;
    return SendCommand(command, strParam, _T("SZ"));
}

// A detail without "(" names no port: the command then goes out without parameters.
CString SendPortRemove(const CString& strDetail) {
    CString strNumber, strProtocol, strParam, strRefusal;
    if (SplitPortDetail(strDetail, strNumber, strProtocol) &&
        !JoinParamItems({{u"DW", strNumber}, {u"SZ", strProtocol}}, strParam, strRefusal))
        return strRefusal;
    return SendCommand(kPortRemove, strParam, _T("DWSZ"));
}

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

}  // namespace

void CFireWallPage::OnBrowseClicked() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr);
    if (dialog.DoModal() != IDOK) return;
    m_strProgramPath = dialog.GetPathName();
    UpdateData(FALSE);
}

// A new row is shown without reloading the list; a path without any separator names no file,
// so its exception only shows at the next load.
void CFireWallPage::OnAddProgramClicked() {
    UpdateData(TRUE);
    if (m_strProgramPath.IsEmpty()) {
        ShowMessage(13238, _T("IDS_FIREWALLPATCHLOSTMSG"));
        return;
    }
    const CString answer = SendProgramCommand(kAppAdd, m_strProgramPath);
    if (!answer.IsEmpty()) {
        OutputDebugString(answer);
        ShowMessage(13255, _T("IDS_FIREWALLAPPADDERRORMSG"));
        return;
    }
    const int nNameStart = ProgramNameStart(m_strProgramPath);
    if (nNameStart < 0) return;
    const int nRow = m_ExceptionList.GetItemCount();
    InsertExceptionRow(ProgramRowIcon(m_strProgramPath), m_strProgramPath.Mid(nNameStart), kProgramException,
                       m_strProgramPath, AnyScopeText(), TRUE);
    ShowAddedRow(nRow);
}

// Only digits; an empty number passes, and no range is asked for.
void CFireWallPage::OnPortNumberKillFocus() {
    UpdateData(TRUE);
    for (int i = 0; i < m_strPortNumber.GetLength(); ++i) {
        if (IsDigit(m_strPortNumber[i])) continue;
        ShowMessage(13241, _T("IDS_FIREWALLPORTNUMMSG"));
        m_strPortNumber = _T("");
        UpdateData(FALSE);
        return;
    }
}

// The number goes out as typed, leading zeros and all.
void CFireWallPage::OnAddPortClicked() {
    UpdateData(TRUE);
    if (m_strPortName.IsEmpty() || m_strPortNumber.IsEmpty()) {
        ShowMessage(13240, _T("IDS_FIREWALLPORTDETAILLOSTMSG"));
        return;
    }
    const CString strProtocol = ProtocolText(m_nProtocol);
    CMarkup xml;
    xml.AddElem(_T("PortInfo"));
    xml.IntoElem();
    xml.AddElem(_T("PortNum"), m_strPortNumber);
    xml.AddElem(_T("IPProtocol"), strProtocol);
    xml.AddElem(_T("Name"), m_strPortName);
    xml.OutOfElem();
    const CString answer = SendCommand(kPortAdd, xml.GetDoc(), _T("SZ"));
    if (!answer.IsEmpty()) {
        OutputDebugString(answer);
        ShowMessage(13256, _T("IDS_FIREWALLPORTADDERRORMSG"));
        return;
    }
    const int nRow = m_ExceptionList.GetItemCount();
    InsertExceptionRow(AfxLoadIcon(IDI_PORT), m_strPortName, kPortException, PortDetail(m_strPortNumber, strProtocol),
                       AnyScopeText(), TRUE);
    ShowAddedRow(nRow);
}

void CFireWallPage::ShowAddedRow(int nRow) {
    m_ExceptionList.SetItemState(-1, 0, LVIS_SELECTED);
    m_ExceptionList.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_ExceptionList.SetFocus();
    m_ExceptionList.EnsureVisible(nRow, FALSE);
}

std::vector<int> CFireWallPage::SelectedExceptionRows() const {
    std::vector<int> rows;
    for (int nRow = m_ExceptionList.GetNextItem(-1, LVNI_SELECTED); nRow >= 0;
         nRow = m_ExceptionList.GetNextItem(nRow, LVNI_SELECTED))
        rows.push_back(nRow);
    return rows;
}

// One row is named by its detail, several by their number.
CString CFireWallPage::DeleteQuestion(const std::vector<int>& rows) const {
    CString strFormat;
    if (rows.size() > 1) {
        CString strCount;
        strCount.Format(_T("%d"), static_cast<int>(rows.size()));
        strFormat = LoadLocalizedText(g_strLanguageFile, 13312, _T("IDS_FIREWALLEXCEPTIONSDELETEMSG"));
        return FillIn(strFormat, u"%d", strCount);
    }
    const bool bProgram = m_ExceptionList.GetItemData(rows.front()) == kProgramException;
    AfxLoadString(bProgram ? IDS_FORMAT_CONFIRM_DELETE_PROGRAM : IDS_FORMAT_CONFIRM_DELETE_PORT, strFormat);
    return FillIn(strFormat, u"%s", m_ExceptionList.GetItemText(rows.front(), kColDetail));
}

// Acts on every selected row, after one question. A row the firewall refuses does not keep the
// others; whatever it answers, the list is then read again, which also drops check-box clicks
// not yet sent.
void CFireWallPage::OnDeleteClicked() {
    UpdateData(TRUE);
    const std::vector<int> rows = SelectedExceptionRows();
    if (rows.empty()) {
        ShowMessage(13239, _T("IDS_FIREWALLEXCEPTIONSELMSG"));
        return;
    }
    const CString strCaption = LoadLocalizedText(g_strLanguageFile, 13262, _T("IDS_FIREWALLEXCEPTIONSURETITLE"));
    const UINT nType = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    if (MessageBox(DeleteQuestion(rows), strCaption, nType) != IDOK) return;
    bool bFailed = false;
    for (const int nRow : rows) {
        const CString strDetail = m_ExceptionList.GetItemText(nRow, kColDetail);
        const bool bProgram = m_ExceptionList.GetItemData(nRow) == kProgramException;
        const CString answer = bProgram ? SendProgramCommand(kAppRemove, strDetail) : SendPortRemove(strDetail);
        if (answer.IsEmpty()) continue;
        OutputDebugString(answer);
        bFailed = true;
    }
    if (bFailed) ShowMessage(13257, _T("IDS_FIREWALLEXCEPREMOVEERRORMSG"));
    LoadExceptionList();
}

void CFireWallPage::OnExceptionListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE) OnDeleteClicked();
}
