/*
 * Settles the backend by changing this process's environment, so it has to run before the service
 * library reads it. A non-empty NETPAGES_SERVICE wins over the stored setting, and when neither
 * names a backend the variable is left as it was.
 */
#include "service_choice.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "afx/registry.h"

namespace host_cli {
namespace {

constexpr DWORD kRoomBytes = 200;

std::string ServiceSetting() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char16_t buffer[kRoomBytes / sizeof(char16_t)] = {};
    DWORD size = kRoomBytes;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(key, _T("Service"), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    // The stored text need not end in a zero, so one is forced: 200 bytes are 100 units, at most
    // 99 of them text.
    buffer[std::size(buffer) - 1] = u'\0';
    return ToUtf8(CString(buffer));
}

}  // namespace

void ChooseService(bool simulate) {
    if (simulate) {
        setenv("NETPAGES_SERVICE", "sim", 1);
        unsetenv("NETPAGES_REMOTE");  // another machine is not simulated either
        return;
    }
    const char* chosen = std::getenv("NETPAGES_SERVICE");
    if (chosen && *chosen) return;
    const std::string setting = ServiceSetting();
    if (!setting.empty()) setenv("NETPAGES_SERVICE", setting.c_str(), 1);
}

}  // namespace host_cli
