#include "localization/localized_text.h"

#include "base/debug_output.h"
#include "afx/resources.h"
#include "afx/window_system.h"
#include "language/LanguageLibrary.h"
#include "localization/language_setting.h"
#include "localization/module_state.h"

namespace {

// The language of the module's own texts, the string table. A literal: the module's load hook
// resolves the language before the library's initialisers run.
constexpr const char16_t* kStringTableLanguage = u"zh_CN";

}  // namespace

void ResolveLanguageFile() {
    g_strLanguageFile = PagesLanguageFile();
    tagReadXmlInfo info;
    GetXmlFileInfo(g_strLanguageFile, &info);
    // The window system's own texts (stock buttons, the file dialog) follow the pages'.
    afx::SetTextLanguage(g_strLanguageFile.IsEmpty() ? CString(kStringTableLanguage) : info.strLanguageCode);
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
