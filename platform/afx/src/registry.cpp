/*
 * Answers registry reads from two INI-style text files, the user's and the machine's. A key is
 * just a path: opening one appends the subkey to the parent's path, and a query looks for a
 * section of that name. Both files are read anew for each query, so an edit shows at the next one.
 */
#include "afx/registry.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "settings_file.h"

struct RegistryKey {
    std::string path;  // "HKEY_LOCAL_MACHINE\SOFTWARE\..."
};

namespace {

RegistryKey g_localMachine{"HKEY_LOCAL_MACHINE"};

std::string MachineSettingsFile() {
    const char* file = std::getenv("NETPAGES_REGISTRY");
    return file && *file ? file : "/etc/netpages/registry.ini";
}

// The person's own settings, where the desktop keeps configuration: $XDG_CONFIG_HOME, or
// ~/.config when that is unset or not an absolute path (which the desktop's rules ignore).
// Empty when there is no home to find it in.
std::string UserSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/netpages/registry.ini";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/netpages/registry.ini";
    return {};
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // substr throws when its start is npos, so a text of blanks alone must leave here.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes above 0x7F can be where char is signed.
bool SameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The raw value of name under the section named key in one settings file; false when absent.
bool FindValueIn(const std::string& file, const std::string& key, const std::string& name, std::string& value) {
    if (file.empty()) return false;
    const std::optional<std::string> text = afx::ReadSettingsText(file);
    if (!text) return false;
    std::istringstream in(*text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // Each header sets the flag anew, so a section may appear more than once; the first
            // matching entry in file order wins.
            inSection = SameKey(Trim(line.substr(1, line.size() - 2)), key);
            continue;
        }
        const auto equals = line.find('=');
        if (inSection && equals != std::string::npos && SameKey(Trim(line.substr(0, equals)), name)) {
            // The line splits at its first '=', so "a=b=c" gives the value "b=c".
            value = Trim(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

// A value the person set wins over the machine's.
bool FindValue(const std::string& key, const std::string& name, std::string& value) {
    // An entry with an empty value counts as found, so the user can blank out a machine setting.
    return FindValueIn(UserSettingsFile(), key, name, value) || FindValueIn(MachineSettingsFile(), key, name, value);
}

}  // namespace

const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

// Does not check that the key exists; a missing section shows up only when a value is queried. The
// caller releases the result with RegCloseKey.
LONG RegOpenKeyEx(HKEY parent, const CString& subKey, DWORD, REGSAM access, HKEY* result) {
    if (!parent || !result) return ERROR_FILE_NOT_FOUND;
    // Refuses a right in the low 16 bits that KEY_READ lacks; higher bits are not looked at.
    if (access & ~KEY_READ & 0xFFFF) return ERROR_ACCESS_DENIED;
    *result = new RegistryKey{parent->path + "\\" + ToUtf8(subKey)};
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, const CString& name, DWORD*, DWORD* type, LPBYTE data, DWORD* size) {
    std::string raw;
    if (!key || !FindValue(key->path, ToUtf8(name), raw)) return ERROR_FILE_NOT_FOUND;
    const std::u16string value = FromUtf8(raw).str();
    // Counted in bytes with the terminator: "on" needs (2 + 1) * 2 = 6.
    const DWORD needed = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    if (type) *type = REG_SZ;
    if (!size) return data ? ERROR_MORE_DATA : ERROR_SUCCESS;
    // The caller's room is saved before *size is overwritten, so that even ERROR_MORE_DATA tells
    // how large the buffer must be.
    const DWORD room = *size;
    *size = needed;
    if (!data) return ERROR_SUCCESS;
    if (needed > room) return ERROR_MORE_DATA;
    std::memcpy(data, value.c_str(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    // The predefined key is a static object and must not reach delete.
    if (key && key != HKEY_LOCAL_MACHINE) delete key;
    return ERROR_SUCCESS;
}
