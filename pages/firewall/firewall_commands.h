// The commands this page sends, and the tagged
// parameter items of those that take some.
#pragma once

#include <initializer_list>

#include "base/cstring.h"
#include "pages/common/page_command.h"
#include "service/command_service.h"

namespace firewall {

using FirewallCommand = pages::PageCommand;
using pages::SendCommand;

inline constexpr FirewallCommand kFirewallIsOn{u"13012000", u"WINDOWSFIREWALLISON", u"FIREWALL_WINDOWSFIREWALLISON"};
inline constexpr FirewallCommand kFirewallEnable{u"13012100", u"WINDOWSFIREWALLENABLE",
                                                 u"FIREWALL_WINDOWSFIREWALLENABLE"};
inline constexpr FirewallCommand kFirewallDisable{u"13012200", u"WINDOWSFIREWALLDISABLE",
                                                  u"FIREWALL_WINDOWSFIREWALLDISABLE"};
inline constexpr FirewallCommand kAppAdd{u"13012300", u"WINDOWSFIREWALLAPPADD", u"FIREWALL_WINDOWSFIREWALLAPPADD"};
inline constexpr FirewallCommand kAppRemove{u"13012400", u"WINDOWSFIREWALLAPPREMOVE",
                                            u"FIREWALL_WINDOWSFIREWALLAPPREMOVE"};
inline constexpr FirewallCommand kAppEnable{u"13012500", u"WINDOWSFIREWALLAPPENABLE",
                                            u"FIREWALL_WINDOWSFIREWALLAPPENABLE"};
inline constexpr FirewallCommand kPortAdd{u"13012600", u"WINDOWSFIREWALLPORTADD", u"FIREWALL_WINDOWSFIREWALLPORTADD"};
inline constexpr FirewallCommand kPortRemove{u"13012700", u"WINDOWSFIREWALLPORTREMOVE",
                                             u"FIREWALL_WINDOWSFIREWALLPORTREMOVE"};
inline constexpr FirewallCommand kPortEnable{u"13012800", u"WINDOWSFIREWALLPORTENABLE",
                                             u"FIREWALL_WINDOWSFIREWALLPORTENABLE"};
inline constexpr FirewallCommand kGetException{u"13012900", u"WINDOWSFIREWALLGETEXCEPTION",
                                               u"FIREWALL_WINDOWSFIREWALLGETEXCEPTION"};

struct ParamItem {
    const char16_t* tag;  // "SZ" or "DW"
    CString value;
};

// The items as "SZ**value" joined by "%%". Nothing escapes the separator, so a value that would
// make the text read back as other items (one holding "%%", say) cannot go out: then false, and
// strRefusal says why, in the place of an error answer.
bool JoinParamItems(std::initializer_list<ParamItem> items, CString& strParam, CString& strRefusal);

}  // namespace firewall
