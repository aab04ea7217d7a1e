// The commands this page sends.
#pragma once

#include "base/cstring.h"
#include "pages/common/page_command.h"

namespace monitor {

using MonitorCommand = pages::PageCommand;
using pages::kGetAdapterConfigInfo;
using pages::SendCommand;

inline constexpr const MonitorCommand& kInitNetMonitor = service::InfoOf(service::Command::InitNetMonitor);
inline constexpr const MonitorCommand& kCloseNetMonitor = service::InfoOf(service::Command::CloseNetMonitor);
inline constexpr const MonitorCommand& kClearNetMonitor = service::InfoOf(service::Command::ClearNetMonitor);
inline constexpr const MonitorCommand& kGetDescriptionsMonitor =
    service::InfoOf(service::Command::GetDescriptionsMonitor);
inline constexpr const MonitorCommand& kGetPortListMonitor = service::InfoOf(service::Command::GetPortListMonitor);
inline constexpr const MonitorCommand& kGetSysPortListMonitor =
    service::InfoOf(service::Command::GetSysPortListMonitor);

// "DW**" and the number, the parameter of a single number.
CString NumberParam(int nValue);

}  // namespace monitor
