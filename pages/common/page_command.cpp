#include "pages/common/page_command.h"

#include "service/command_service.h"

namespace pages {

CString SendCommand(const PageCommand& command, const CString& strParam, const CString& strType, int* pnReturned) {
    CommandRecord record;
    record.CommandNumber = CString(command.number);
    record.FunctionModule = _T("NetWorkFun");
    record.Category = _T("NET");
    record.CommandName = CString(command.name);
    record.Spare1 = _T("");
    record.CommandTag = CString(command.tag);
    record.ParamText = strParam;
    record.TypeText = strType;
    record.Spare2 = _T("");
    record.Number = 0;
    CString answer;
    const int returned = ExecCMD(&record, &answer);
    if (pnReturned) *pnReturned = returned;
    return answer;
}

}  // namespace pages
