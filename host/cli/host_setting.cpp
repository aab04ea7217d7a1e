/*
 * Reads one text value from the registry and answers every failure with an empty string, so
 * callers can fall back to their defaults.
 */
#include "host_setting.h"

#include <iterator>

#include "afx/registry.h"

namespace host_cli {
namespace {

constexpr DWORD kRoomBytes = 200;

}  // namespace

std::string HostSetting(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char16_t buffer[kRoomBytes / sizeof(char16_t)] = {};
    DWORD size = kRoomBytes;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return {};
    // A stored value may come without a terminator; ending the last element keeps the CString
    // constructor inside the buffer.
    buffer[std::size(buffer) - 1] = u'\0';
    return ToUtf8(CString(buffer));
}

}  // namespace host_cli
