/*
 * Turns what is known of a program or port exception into the texts, icon and check state of a
 * list row, and takes a port's detail apart again. PortDetail and SplitPortDetail have to change
 * together, since one undoes the other's format.
 */
#include "pages/firewall/exception_rows.h"

#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"
#include "shell/program_icon.h"

namespace firewall {

bool IsPathSeparator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

bool IsNetworkPath(const CString& strPath) {
    return strPath.Left(2) == _T("//") || strPath.Find(_T("\\\\")) >= 0;
}

// Scans from the end: C:/a/b.exe gives 5, the index of b. A path ending in a separator gives its
// own length, hence an empty name.
int ProgramNameStart(const CString& strPath) {
    for (int i = strPath.GetLength() - 1; i >= 0; --i)
        if (IsPathSeparator(strPath[i])) return i + 1;
    return -1;
}

HICON ProgramRowIcon(const CString& strPath) {
    if (IsNetworkPath(strPath)) return AfxLoadIcon(IDI_NETWORK_PROGRAM);
    HICON icon = shell::ExtractProgramIcon(strPath);
    return icon ? icon : AfxLoadIcon(IDI_PROGRAM);
}

CString PortDetail(const CString& strNumber, const CString& strProtocol) {
    return strNumber + _T(" (") + strProtocol + _T(")");
}

bool SplitPortDetail(const CString& strDetail, CString& strNumber, CString& strProtocol) {
    const int open = strDetail.Find(u'(');
    if (open < 0) return false;
    // In 80 (TCP) the bracket is at 3, so Left(2) gives 80 without the blank and Mid(4, 3) gives
    // TCP.
    strNumber = strDetail.Left(open - 1);
    strProtocol = strDetail.Mid(open + 1, 3);
    return true;
}

CString AnyScopeText() { return LoadLocalizedText(g_strLanguageFile, 13236, _T("IDS_FIREWALLSCOPEANY")); }

CString ScopeText(const CString& strScope) {
    if (strScope == _T("*")) return AnyScopeText();
    if (strScope.CompareNoCase(_T("LocalSubNet")) == 0)
        return LoadLocalizedText(g_strLanguageFile, 13237, _T("IDS_FIREWALLSCOPESUBNET"));
    return strScope;
}

BOOL IsEnabledAction(const CString& strAction) { return strAction.CompareNoCase(_T("Enabled")) == 0 ? TRUE : FALSE; }

}  // namespace firewall
