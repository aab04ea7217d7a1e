/*
 * Screens adapter names for the parameter separator before they go into a command.
 */
#include "pages/ipconfig/ipconfig_commands.h"

namespace ipconfig {

CString UnsendableNameReason(const CString& strName) {
    if (strName.Find(_T("%%")) < 0) return {};
    CString reason;
    // In a format string each %% prints one percent sign, so %%%% shows the separator itself.
    reason.Format(_T("not sent: the adapter name \"%s\" holds the parameter separator %%%%"), strName);
    return reason;
}

}  // namespace ipconfig
