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

inline constexpr const FirewallCommand& kFirewallIsOn = service::InfoOf(service::Command::FirewallIsOn);
inline constexpr const FirewallCommand& kFirewallEnable = service::InfoOf(service::Command::FirewallEnable);
inline constexpr const FirewallCommand& kFirewallDisable = service::InfoOf(service::Command::FirewallDisable);
inline constexpr const FirewallCommand& kAppAdd = service::InfoOf(service::Command::FirewallAppAdd);
inline constexpr const FirewallCommand& kAppRemove = service::InfoOf(service::Command::FirewallAppRemove);
inline constexpr const FirewallCommand& kAppEnable = service::InfoOf(service::Command::FirewallAppEnable);
inline constexpr const FirewallCommand& kPortAdd = service::InfoOf(service::Command::FirewallPortAdd);
inline constexpr const FirewallCommand& kPortRemove = service::InfoOf(service::Command::FirewallPortRemove);
inline constexpr const FirewallCommand& kPortEnable = service::InfoOf(service::Command::FirewallPortEnable);
inline constexpr const FirewallCommand& kGetException = service::InfoOf(service::Command::FirewallGetException);

struct ParamItem {
    const char16_t* tag;  // "SZ" or "DW"
    CString value;
};

// The items as "SZ**value" joined by "%%". Nothing escapes the separator, so a value that would
// make the text read back as other items (one holding "%%", say) cannot go out: then false, and
// strRefusal says why, in the place of an error answer.
bool JoinParamItems(std::initializer_list<ParamItem> items, CString& strParam, CString& strRefusal);

}  // namespace firewall
