// A setting of the hosts', beside "Language" in the settings file (docs/architecture.md, the
// registry): the person's own file first, then the machine's.
#pragma once

#include <string>

namespace host_cli {

// The value as text; "" when it is not set or cannot be read.
std::string HostSetting(const char16_t* name);

}  // namespace host_cli
