// The commands this page sends, and the record every one of them goes out in.
#pragma once

#include "afx/cstring.h"

namespace monitor {

struct MonitorCommand {
    const char16_t* number;
    const char16_t* name;
    const char16_t* tag;
};

inline constexpr MonitorCommand kInitNetMonitor{u"13010100", u"INITNETMONITOR", u"NETMON_INIT"};
inline constexpr MonitorCommand kCloseNetMonitor{u"13010200", u"CLOSENETMONITOR", u"NETMON_CLOSE"};
inline constexpr MonitorCommand kClearNetMonitor{u"13010300", u"CLEARNETMONITOR", u"NETMON_CLEAR"};
inline constexpr MonitorCommand kGetDescriptionsMonitor{u"13010500", u"GETDESCRIPTIONSMONITOR",
                                                        u"NETMON_GETDESCRIPTIONS"};
inline constexpr MonitorCommand kGetPortListMonitor{u"13010600", u"GETPORTLISTMONITOR", u"NETMON_GETPORTLIST"};
inline constexpr MonitorCommand kGetSysPortListMonitor{u"13010700", u"GETSYSPORTLISTMONITOR",
                                                       u"NETMON_GETSYSPORTLIST"};
inline constexpr MonitorCommand kGetAdapterConfigInfo{u"13011800", u"GETADAPTERCONFIGINFO",
                                                      u"IPCONFIG_GETADAPTERCONFIGINFO"};

// Sends the command on a fresh record (the command's number, name and tag, the page's fixed
// fields, the parameter and type texts) and gives its answer; *pnReturned takes what ExecCMD
// returned, which only the re-target looks at.
CString SendCommand(const MonitorCommand& command, const CString& strParam, const CString& strType,
                    int* pnReturned = nullptr);

// "DW**" and the number, the parameter of a single number.
CString NumberParam(int nValue);

}  // namespace monitor
