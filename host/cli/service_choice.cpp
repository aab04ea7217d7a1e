/*
 * Leaves the choice in this process's environment, so it must run before the service makes its
 * backend from there; with nothing chosen, the variable stays as it was.
 */
#include "service_choice.h"

#include <cstdlib>
#include <string>

#include "host_setting.h"

namespace host_cli {

void ChooseService(bool simulate) {
    if (simulate) {
        setenv("NETPAGES_SERVICE", "sim", 1);
        unsetenv("NETPAGES_REMOTE");  // another machine is not simulated either
        return;
    }
    const char* chosen = std::getenv("NETPAGES_SERVICE");
    if (chosen && *chosen) return;
    const std::string setting = HostSetting(u"Service");
    if (!setting.empty()) setenv("NETPAGES_SERVICE", setting.c_str(), 1);
}

}  // namespace host_cli
