#include "language_pack.h"

#include <charconv>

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

// A decimal number and nothing else.
template <typename Number>
std::optional<Number> DecimalOf(const CString& text) {
    const std::string digits = ToUtf8(text);
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// "Captions" holds one "Caption" per control: its dialog template, its control ID and the text.
// An entry without both numbers or with an empty text is ignored; of one given twice, the first
// counts.
void ReadCaptions(const CString& text, LanguagePack& pack) {
    CMarkup xml;
    if (!xml.SetDoc(text) || !xml.FindChildElem(u"Captions")) return;
    xml.IntoElem();
    while (xml.FindChildElem(u"Caption")) {
        const std::optional<unsigned> dialog = DecimalOf<unsigned>(ChildData(xml, u"Dialog"));
        const std::optional<int> control = DecimalOf<int>(ChildData(xml, u"Control"));
        const CString caption = ChildData(xml, u"Value");
        if (dialog && control && !caption.IsEmpty()) pack.captions.emplace(std::make_pair(*dialog, *control), caption);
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
    ReadCaptions(text, pack);
    return pack;
}

}  // namespace language
