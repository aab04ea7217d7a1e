/*
 * Answers each query from the parsed pack that LoadLanguagePack supplies, turning a missing pack
 * or entry into an empty result; only FindXmlFile goes to the file check directly, without
 * parsing.
 */
#include "language/LanguageLibrary.h"

#include "language_cache.h"
#include "language_file.h"

CString FindXmlFile(const CString& path) { return language::IsReadableRegularFile(path) ? path : CString(); }

int GetXmlFileInfo(const CString& file, tagReadXmlInfo* info) {
    if (!info) return 0;
    const std::shared_ptr<const language::LanguagePack> pack = language::LoadLanguagePack(file);
    *info = pack ? pack->info : tagReadXmlInfo{};
    return pack ? 1 : 0;
}

CString ReadDataFromXml(const CString& file, const CString& key) {
    // Holding the shared pointer keeps the pack alive during the search, even if another thread
    // makes the cache replace it.
    const std::shared_ptr<const language::LanguagePack> pack = language::LoadLanguagePack(file);
    if (!pack) return {};
    const auto text = pack->texts.find(key.str());
    return text == pack->texts.end() ? CString() : text->second;
}

CString ReadCaptionFromXml(const CString& file, unsigned dialogId, int controlId) {
    const std::shared_ptr<const language::LanguagePack> pack = language::LoadLanguagePack(file);
    if (!pack) return {};
    const auto caption = pack->captions.find({dialogId, controlId});
    return caption == pack->captions.end() ? CString() : caption->second;
}
