// The commands this page sends.
#pragma once

#include "base/cstring.h"
#include "pages/common/page_command.h"

namespace monitor {

using MonitorCommand = pages::PageCommand;
using pages::kGetAdapterConfigInfo;
using pages::SendCommand;

inline constexpr MonitorCommand kInitNetMonitor{u"13010100", u"INITNETMONITOR", u"NETMON_INIT"};
inline constexpr MonitorCommand kCloseNetMonitor{u"13010200", u"CLOSENETMONITOR", u"NETMON_CLOSE"};
inline constexpr MonitorCommand kClearNetMonitor{u"13010300", u"CLEARNETMONITOR", u"NETMON_CLEAR"};
inline constexpr MonitorCommand kGetDescriptionsMonitor{u"13010500", u"GETDESCRIPTIONSMONITOR",
                                                        u"NETMON_GETDESCRIPTIONS"};
inline constexpr MonitorCommand kGetPortListMonitor{u"13010600", u"GETPORTLISTMONITOR", u"NETMON_GETPORTLIST"};
inline constexpr MonitorCommand kGetSysPortListMonitor{u"13010700", u"GETSYSPORTLISTMONITOR",
                                                       u"NETMON_GETSYSPORTLIST"};

// "DW**" and the number, the parameter of a single number.
CString NumberParam(int nValue);

}  // namespace monitor
