#include "document_reader.h"

#include <algorithm>
#include <cstring>

#include "character_references.h"
#include "markup/Markup.h"

namespace markup {
namespace {

// References are decoded here rather than by the parser, which cuts a value at "&#0;" and
// wraps large numbers around. Fragment parsing keeps text outside the root, so that it can be
// refused; a whitespace-only text stays when it is an element's whole content.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_fragment | pugi::parse_ws_pcdata_single;

// The parser ends a value at a NUL. Only U+0000 gives a zero byte, which memchr finds faster than
// a search of the UTF-16 text would.
std::string ToUtf8WithoutNul(const std::u16string& text) {
    std::string utf8 = ToUtf8(std::u16string_view(text));
    if (!std::memchr(utf8.data(), '\0', utf8.size())) return utf8;
    std::u16string copy = text;
    std::replace(copy.begin(), copy.end(), u'\0', u'\uFFFD');
    return ToUtf8(std::u16string_view(copy));
}

bool HasOnlyRoot(const pugi::xml_document& document) {
    const pugi::xml_node first = document.first_child();
    return first.type() == pugi::node_element && !first.next_sibling();
}

template <class Holder>
void DecodeValue(Holder holder) {
    if (std::strchr(holder.value(), '&')) holder.set_value(DecodeReferences(holder.value()).c_str());
}

bool IsWhiteSpace(const char* text) { return text[std::strspn(text, " \t\r\n")] == '\0'; }

// Decodes every text and attribute value while the table is read.
//
// White space given as references is white space: beside other content the parser drops it when
// it is written out, so it is dropped here too, and what the navigator writes reads back the same.
class ReferenceDecoder : public ValueDecoder {
public:
    const char* Text(pugi::xml_node text, bool besideOthers) override {
        DecodeValue(text);
        if (!besideOthers || !IsWhiteSpace(text.value())) return text.value();
        text.parent().remove_child(text);
        return nullptr;
    }

    void DecodeAttributes(pugi::xml_node element) override {
        for (pugi::xml_attribute attribute : element.attributes()) DecodeValue(attribute);
    }
};

// The table checks the depth; a text without references has nothing to decode.
bool ReadTree(pugi::xml_document& document, const std::string& text, ElementTable& elements) {
    if (text.find('&') == std::string::npos) return elements.Read(document, CMarkup::kMaxDepth);
    ReferenceDecoder decoder;
    return elements.Read(document, CMarkup::kMaxDepth, &decoder);
}

}  // namespace

bool ReadDocument(const CString& text, pugi::xml_document& document, std::string& buffer, ElementTable& elements) {
    document.reset();
    buffer.clear();
    elements.Clear(document);
    if (text.IsEmpty()) return true;
    if (text.GetLength() > CMarkup::kMaxDocumentLength) return false;
    buffer = ToUtf8WithoutNul(text.str());
    const bool accepted = document.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8) &&
                          HasOnlyRoot(document) && ReadTree(document, buffer, elements);
    if (!accepted) {
        document.reset();
        buffer.clear();
        elements.Clear(document);
    }
    return accepted;
}

}  // namespace markup
