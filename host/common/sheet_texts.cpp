/*
 * Loads the sheet's own texts key by key, so a text missing from the language file falls back
 * alone to the built-in Chinese. The language file is asked for again at each load.
 */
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

WaitTexts LoadWaitTexts(const std::string& machine) {
    const CString file = PagesLanguageFile();
    // "admin@box" gives "box", a name without "@" stays whole, and "" stays empty and becomes the
    // text for this machine.
    const std::string name = machine.substr(machine.find('@') == std::string::npos ? 0 : machine.find('@') + 1);
    const CString shown = name.empty() ? Text(file, u"IDS_SHEETTHISMACHINE", u"本机") : FromUtf8(name);
    std::u16string text(Text(file, u"IDS_SHEETWAITING", u"正在等待%s…").str());
    // Only the first %s is replaced, and as plain text, so a percent sign in the machine's name is
    // never read as a format.
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, shown.str());
    return {CString(text.c_str()), Text(file, u"IDS_SHEETCANCEL", u"取消")};
}

CString LoadHelpLabel() { return Text(PagesLanguageFile(), u"IDS_SHEETHELP", u"帮助"); }
