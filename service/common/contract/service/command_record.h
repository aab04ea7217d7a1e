// The request of one command, as the pages fill it and every backend reads it.
#pragma once

#include <cstdint>

#include "base/cstring.h"

struct CommandRecord {
    CString CommandNumber;   // eight digits, "1301" + command + "00"
    CString FunctionModule;  // "NetWorkFun"
    CString Category;        // "NET"
    CString CommandName;     // e.g. "INITNETMONITOR"
    CString Spare1;
    CString CommandTag;      // e.g. "NETMON_INIT"
    CString ParamText;       // "SZ**text%%DW**12", or a whole XML document
    CString TypeText;        // "SZDW", ...
    CString Spare2;
    int32_t Number = 0;
};
