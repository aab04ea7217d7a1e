#include "pages/ipconfig/ipconfig_commands.h"

#include "service/command_service.h"

namespace ipconfig {

CString SendCommand(const IpConfigCommand& command, const CString& strParam, const CString& strType) {
    CommandRecord record;
    record.CommandNumber = command.number;
    record.FunctionModule = _T("NetWorkFun");
    record.Category = _T("NET");
    record.CommandName = command.name;
    record.Spare1 = _T("");
    record.CommandTag = command.tag;
    record.ParamText = strParam;
    record.TypeText = strType;
    record.Spare2 = _T("");
    record.Number = 0;
    CString answer;
    ExecCMD(&record, &answer);
    return answer;
}

CString UnsendableNameReason(const CString& strName) {
    if (strName.Find(_T("%%")) < 0) return {};
    CString reason;
    reason.Format(_T("not sent: the adapter name \"%s\" holds the parameter separator %%%%"), strName);
    return reason;
}

}  // namespace ipconfig
