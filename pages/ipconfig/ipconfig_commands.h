// The commands this page sends.
#pragma once

#include "base/cstring.h"
#include "pages/common/page_command.h"

namespace ipconfig {

using IpConfigCommand = pages::PageCommand;
using pages::kGetAdapterConfigInfo;
using pages::SendCommand;

inline constexpr const IpConfigCommand& kGetDnsInfo = service::InfoOf(service::Command::GetDnsInfo);
inline constexpr const IpConfigCommand& kGetDhcpInfo = service::InfoOf(service::Command::GetDhcpInfo);
inline constexpr const IpConfigCommand& kGetConnInfo = service::InfoOf(service::Command::GetConnInfo);
inline constexpr const IpConfigCommand& kSetDhcpEnable = service::InfoOf(service::Command::SetDhcpEnable);
inline constexpr const IpConfigCommand& kRegSetIp = service::InfoOf(service::Command::RegSetIp);
inline constexpr const IpConfigCommand& kSetNetworkParm = service::InfoOf(service::Command::SetNetworkParm);

// Parameters are joined by "%%" and nothing escapes it, so an adapter name holding "%%" would
// reach the service as several parameters (another adapter, another index). For such a name the
// reason it cannot be sent, else empty.
CString UnsendableNameReason(const CString& strName);

}  // namespace ipconfig
