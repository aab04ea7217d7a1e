// The parameter text of a record, typed: "SZ**text%%DW**12" gives a text item and a number item;
// a text that does not begin with a tag is a whole XML document. The type text of a record is not
// consulted (SETDHCPENABLE sends two texts with type "DW"), so items carry their own tags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "base/cstring.h"

namespace service {

struct ParamItem {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    std::string text;     // the value as sent, UTF-8 ("0080" keeps its zeros)
    int64_t number = 0;   // the value of a Number item
};

class Params {
public:
    // Throws CommandError for a malformed text: an item without a known tag, a number item that is
    // not an optionally signed run of decimal digits (or does not fit 64 bits), a document that
    // does not parse, and a text item or document text that holds a control character
    // (service/plain_text.h).
    static Params Parse(const CString& paramText);

    bool IsDocument() const { return m_document.has_value(); }
    // The root element of the document (an empty node when the text was not a document).
    pugi::xml_node Root() const;
    // The root of the document; throws CommandError unless the text was a document with that root.
    pugi::xml_node Document(const char* rootName) const;
    const std::vector<ParamItem>& Items() const { return m_items; }
    size_t Count() const { return m_items.size(); }

    // The item at a position, as text (either kind, as sent) or as a number (Number items only);
    // throws CommandError naming the position when it is missing or of the wrong kind.
    const std::string& Text(size_t position) const;
    int64_t Number(size_t position) const;

private:
    std::vector<ParamItem> m_items;
    std::optional<pugi::xml_document> m_document;
};

// Text of the first child element of that name ("" when there is none).
std::string ChildText(const pugi::xml_node& parent, const char* name);

}  // namespace service
