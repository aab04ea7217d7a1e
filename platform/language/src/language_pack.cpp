#include "language_pack.h"

#include "markup/Markup.h"

namespace language {
namespace {

// Entering the element again restarts the search at its first child, so its children may come
// in any order.
CString ChildData(CMarkup& xml, const char16_t* name) {
    xml.IntoElem();
    xml.FindChildElem(name);
    CString data = xml.GetChildData();
    xml.OutOfElem();
    return data;
}

tagReadXmlInfo ReadAbout(const CString& text) {
    CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindChildElem(u"About")) return {};
    return {ChildData(xml, u"Name"), ChildData(xml, u"Code"), ChildData(xml, u"Version")};
}

// Of a key defined twice, the first definition counts.
void ReadTexts(CMarkup& xml, LanguagePack& pack) {
    while (xml.FindChildElem(u"Text")) {
        const CString key = ChildData(xml, u"Key");
        if (!key.IsEmpty()) pack.texts.emplace(key.str(), ChildData(xml, u"Value"));
    }
}

}  // namespace

// The texts are searched with a navigator of their own, so that "About" may stand anywhere.
std::optional<LanguagePack> ParseLanguagePack(const CString& text) {
    CMarkup xml;
    // An empty file is no document, though the navigator reads it as the empty one.
    if (text.IsEmpty() || !xml.SetDoc(text)) return std::nullopt;
    LanguagePack pack;
    pack.info = ReadAbout(text);
    ReadTexts(xml, pack);
    return pack;
}

}  // namespace language
