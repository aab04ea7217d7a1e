#include "localization/language_setting.h"

#include "afx/module_path.h"
#include "afx/registry.h"
#include "language/LanguageLibrary.h"

namespace {

constexpr DWORD kLanguageRoomBytes = 200;
constexpr DWORD kMaxHostPath = 260;

// The language value names a folder; anything that could lead elsewhere is not a language.
bool IsPlainFolderName(const CString& value) {
    return value.Find(u'/') < 0 && value.Find(u'\\') < 0 && value != _T("..") && value != _T(".");
}

bool ReadLanguageSetting(CString& value) {
    HKEY key = nullptr;
    // Read access is all the lookup needs; asking for more fails for ordinary users.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char16_t buffer[kLanguageRoomBytes / sizeof(char16_t)] = {};
    DWORD size = kLanguageRoomBytes;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(key, _T("Language"), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return false;
    buffer[std::size(buffer) - 1] = u'\0';
    value = CString(buffer);  // ends at the first zero
    return true;
}

CString HostFolder() {
    char16_t path[kMaxHostPath] = {};
    GetModuleFileName(nullptr, path, kMaxHostPath);
    const CString full(path);
    const int cut = full.ReverseFind(u'/');
    return cut < 0 ? CString() : full.Left(cut);
}

}  // namespace

CString LanguageFileOfSetting() {
    CString language;
    if (!ReadLanguageSetting(language) || !IsPlainFolderName(language)) return CString();
    return FindXmlFile(HostFolder() + _T("/file/Language/") + language + _T("/RuvOzezEZLanguage.xml"));
}
