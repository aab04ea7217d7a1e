#include "sheet_texts.h"

#include "language/LanguageLibrary.h"
#include "localization/language_setting.h"

namespace {

CString Text(const CString& languageFile, const char16_t* key, const char16_t* chinese) {
    const CString text = ReadDataFromXml(languageFile, CString(key));
    return text.IsEmpty() ? CString(chinese) : text;
}

}  // namespace

afx::SheetTexts LoadSheetTexts() {
    const CString file = PagesLanguageFile();
    afx::SheetTexts texts;
    texts.close = Text(file, u"IDS_SHEETCLOSE", u"关闭");
    texts.unappliedQuestion = Text(file, u"IDS_SHEETUNAPPLIEDMSG", u"“%s”页上的更改尚未应用。关闭之前要应用这些更改吗？");
    texts.apply = Text(file, u"IDS_SHEETAPPLY", u"应用");
    texts.discard = Text(file, u"IDS_SHEETDISCARD", u"放弃");
    texts.goBack = Text(file, u"IDS_SHEETGOBACK", u"返回");
    return texts;
}
