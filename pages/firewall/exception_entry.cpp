// Adding program and port exceptions from the entry lines, and deleting the selected one.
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

// The value takes the place of the format's one %s and is never read as a format itself.
CString FillIn(const CString& strFormat, const CString& strValue) {
    const int at = strFormat.Find(_T("%s"));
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
    m_ExceptionList.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    m_ExceptionList.SetFocus();
    m_ExceptionList.EnsureVisible(nRow, FALSE);
}

// Acts on the lowest selected row. Whatever the firewall answers, the list is then read again,
// which also drops check-box clicks not yet sent.
void CFireWallPage::OnDeleteClicked() {
    UpdateData(TRUE);
    const int nRow = m_ExceptionList.GetNextItem(-1, LVNI_SELECTED);
    if (nRow < 0) {
        ShowMessage(13239, _T("IDS_FIREWALLEXCEPTIONSELMSG"));
        return;
    }
    const CString strDetail = m_ExceptionList.GetItemText(nRow, kColDetail);
    const CString strCaption = LoadLocalizedText(g_strLanguageFile, 13262, _T("IDS_FIREWALLEXCEPTIONSURETITLE"));
    const bool bProgram = m_ExceptionList.GetItemData(nRow) == kProgramException;
    CString strFormat;
    AfxLoadString(bProgram ? IDS_FORMAT_CONFIRM_DELETE_PROGRAM : IDS_FORMAT_CONFIRM_DELETE_PORT, strFormat);
    const UINT nType = MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
    if (MessageBox(FillIn(strFormat, strDetail), strCaption, nType) != IDOK) return;
    const CString answer = bProgram ? SendProgramCommand(kAppRemove, strDetail) : SendPortRemove(strDetail);
    if (answer.IsEmpty()) {
        m_ExceptionList.DeleteItem(nRow);
    } else {
        OutputDebugString(answer);
        ShowMessage(13257, _T("IDS_FIREWALLEXCEPREMOVEERRORMSG"));
    }
    LoadExceptionList();
}
