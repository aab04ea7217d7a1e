#include "localization/localized_text.h"

#include "afx/debug_output.h"
#include "afx/module_path.h"
#include "afx/registry.h"
#include "afx/resources.h"
#include "afx/window_system.h"
#include "language/LanguageLibrary.h"
#include "locale_language.h"
#include "localization/module_state.h"

namespace {

constexpr DWORD kLanguageRoomBytes = 200;
constexpr DWORD kMaxHostPath = 260;
// The language of the module's own texts, the string table.
const CString kStringTableLanguage = _T("zh_CN");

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

void ResolveLanguageFile() {
    const CString language = LanguageFolder();
    if (!language.IsEmpty()) {
        const CString composed = HostFolder() + _T("/file/Language/") + language + _T("/RuvOzezEZLanguage.xml");
        g_strLanguageFile = FindXmlFile(composed);
    }
    tagReadXmlInfo info;
    GetXmlFileInfo(g_strLanguageFile, &info);
    // The window system's own texts (stock buttons, the file dialog) follow the pages'.
    afx::SetTextLanguage(g_strLanguageFile.IsEmpty() ? kStringTableLanguage : info.strLanguageCode);
}

CString LoadLocalizedText(const CString& languageFile, UINT stringId, const CString& key) {
    CString text = ReadDataFromXml(languageFile, key);
    if (!text.IsEmpty()) return text;
    afx::LoadStringResource(stringId, text);
    tagReadXmlInfo info;
    GetXmlFileInfo(languageFile, &info);
    OutputDebugString(key + text + _T("(语言包没有定义这个语言)") + info.strLanguageName);
    return text;
}

CString LocalizedTemplateCaption(UINT dialogId, int controlId) {
    return ReadCaptionFromXml(g_strLanguageFile, dialogId, controlId);
}
