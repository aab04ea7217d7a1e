/*
 * Formats a number as a command parameter: 500 becomes "DW**500".
 */
#include "pages/monitor/monitor_commands.h"

namespace monitor {

CString NumberParam(int nValue) {
    CString param;
    param.Format(_T("DW**%d"), nValue);
    return param;
}

}  // namespace monitor
