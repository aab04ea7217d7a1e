// The commands this page sends.
#pragma once

#include "base/cstring.h"
#include "pages/common/page_command.h"

namespace ipconfig {

using IpConfigCommand = pages::PageCommand;
using pages::kGetAdapterConfigInfo;
using pages::SendCommand;

inline constexpr IpConfigCommand kGetDnsInfo{u"13011600", u"GETDNSINFO", u"IPCONFIG_GETDNSINFO"};
inline constexpr IpConfigCommand kGetDhcpInfo{u"13011700", u"GETDHCPINFO", u"IPCONFIG_GETDHCPINFO"};
inline constexpr IpConfigCommand kGetConnInfo{u"13011500", u"GETCONNINFO", u"IPCONFIG_GETCONNINFO"};
inline constexpr IpConfigCommand kSetDhcpEnable{u"13011200", u"SETDHCPENABLE", u"IPCONFIG_SETDHCPENABLE"};
inline constexpr IpConfigCommand kRegSetIp{u"13011400", u"REGSETIP", u"IPCONFIG_REGSETIP"};
inline constexpr IpConfigCommand kSetNetworkParm{u"13011100", u"SETNETWORKPARM", u"IPCONFIG_SETNETWORKPARM"};

// Parameters are joined by "%%" and nothing escapes it, so an adapter name holding "%%" would
// reach the service as several parameters (another adapter, another index). For such a name the
// reason it cannot be sent, else empty.
CString UnsendableNameReason(const CString& strName);

}  // namespace ipconfig
