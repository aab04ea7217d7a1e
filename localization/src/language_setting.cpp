#include "localization/language_setting.h"

#include "afx/module_path.h"
#include "afx/registry.h"
#include "language/LanguageLibrary.h"
#include "locale_language.h"

namespace {

constexpr DWORD kLanguageRoomBytes = 200;
constexpr DWORD kMaxHostPath = 260;

// The language value names a folder; anything that could lead elsewhere is not a language.
bool IsPlainFolderName(const CString& value) {
    return value.Find(u'/') < 0 && value.Find(u'\\') < 0 && value != _T("..") && value != _T(".");
}

enum class Setting { Absent, Unreadable, Read };

Setting ReadLanguageSetting(CString& value) {
    HKEY key = nullptr;
    // Read access is all the lookup needs; asking for more fails for ordinary users.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, _T("SOFTWARE\\Corvana\\Telvix"), 0, KEY_READ, &key) != ERROR_SUCCESS) return Setting::Absent;
    char16_t buffer[kLanguageRoomBytes / sizeof(char16_t)] = {};
    DWORD size = kLanguageRoomBytes;
    DWORD type = 0;
    const LONG status = RegQueryValueEx(key, _T("Language"), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) return Setting::Absent;
    if (status != ERROR_SUCCESS) return Setting::Unreadable;
    buffer[std::size(buffer) - 1] = u'\0';
    value = CString(buffer);  // ends at the first zero
    return Setting::Read;
}

// The folder under file/Language/ whose texts the pages show; empty for the string table's. The
// setting names it; without one (or with an empty one) the desktop's locale chooses.
CString LanguageFolder() {
    CString value;
    switch (ReadLanguageSetting(value)) {
        case Setting::Absent: return LocaleLanguageFolder();
        case Setting::Unreadable: return CString();
        case Setting::Read: break;
    }
    if (value.IsEmpty()) return LocaleLanguageFolder();
    return IsPlainFolderName(value) ? value : CString();
}

CString HostFolder() {
    char16_t path[kMaxHostPath] = {};
    GetModuleFileName(nullptr, path, kMaxHostPath);
    const CString full(path);
    const int cut = full.ReverseFind(u'/');
    return cut < 0 ? CString() : full.Left(cut);
}

}  // namespace

CString PagesLanguageFile() {
    const CString language = LanguageFolder();
    if (language.IsEmpty()) return CString();
    return FindXmlFile(HostFolder() + _T("/file/Language/") + language + _T("/RuvOzezEZLanguage.xml"));
}
