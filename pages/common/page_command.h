// The record every command of the pages goes out in: the command's number, name and tag, the
// fixed fields of the pages' convention, and the parameter and type texts.
#pragma once

#include "base/cstring.h"

namespace pages {

struct PageCommand {
    const char16_t* number;
    const char16_t* name;
    const char16_t* tag;
};

// The adapter list, which the network configuration page reads and the monitor page fills its
// adapter choice from.
inline constexpr PageCommand kGetAdapterConfigInfo{u"13011800", u"GETADAPTERCONFIGINFO",
                                                   u"IPCONFIG_GETADAPTERCONFIGINFO"};

// Sends the command on a fresh record and gives its whole answer; *pnReturned takes what ExecCMD
// returned (only the monitor's re-target looks at it).
CString SendCommand(const PageCommand& command, const CString& strParam, const CString& strType,
                    int* pnReturned = nullptr);

}  // namespace pages
