/*
 * Turns a command's parameter text into tagged items or an XML document and hands them out by
 * position or root name. Params::Parse looks at the start of the text: a known tag means items
 * split at the separator, anything else is parsed as XML. Control characters are refused while
 * parsing, while the accessors check position, kind and root name when a command asks. Failures
 * are thrown as CommandError.
 */
#include "service/params.h"

#include <charconv>
#include <string_view>

#include "service/command_error.h"
#include "service/plain_text.h"

namespace service {
namespace {

constexpr std::string_view kTextTag = "SZ**";
constexpr std::string_view kNumberTag = "DW**";
constexpr std::string_view kSeparator = "%%";

bool StartsWithTag(std::string_view text) { return text.starts_with(kTextTag) || text.starts_with(kNumberTag); }

int64_t ParseNumber(std::string_view value) {
    std::string_view digits = value;
    if (digits.starts_with('-')) digits.remove_prefix(1);
    int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars takes a leading minus but no plus; a lone "-" leaves no digits and is refused. A
    // value too large for int64_t shows up in error.
    const bool allDigits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!allDigits || error != std::errc() || end != value.data() + value.size())
        throw CommandError("parameter \"DW**" + std::string(value) + "\" is not a decimal number");
    return number;
}

ParamItem ParseItem(std::string_view item) {
    ParamItem parsed;
    if (item.starts_with(kTextTag)) {
        parsed.text = item.substr(kTextTag.size());
        RequirePlainText(parsed.text, "parameter");
    } else if (item.starts_with(kNumberTag)) {
        parsed.kind = ParamItem::Kind::Number;
        // The digits stay in text beside the number, so Params::Text works on both kinds and
        // messages can quote what was sent.
        parsed.text = item.substr(kNumberTag.size());
        parsed.number = ParseNumber(parsed.text);
    } else {
        throw CommandError("parameter \"" + std::string(item) + "\" has no SZ** or DW** tag");
    }
    return parsed;
}

// Checks every text of a document as the items are checked.
class TextCheck : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            RequirePlainText(node.value(), std::string("the text of <") + node.parent().name() + ">");
        return true;
    }
};

// Line ends are kept as sent (not turned into LF), so that a CR in a name is refused, not lost.
void ParseDocument(const std::string& text, pugi::xml_document& document) {
    // This has to precede the walk below, because node.value() is a C string and would hide
    // whatever follows a NUL.
    if (text.find('\0') != std::string::npos)
        throw CommandError("the parameter document holds a NUL, a control character no name, path or address can hold");
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_eol, pugi::encoding_utf8);
    if (!result || !document.document_element())
        throw CommandError(std::string("parameter document is not XML: ") + result.description());
    TextCheck check;
    document.traverse(check);
}

}  // namespace

Params Params::Parse(const CString& paramText) {
    Params params;
    const std::string text = ToUtf8(paramText);
    if (text.empty()) return params;
    if (!StartsWithTag(text)) {
        // A document leaves m_items empty, so Text and Number report every position as missing.
        ParseDocument(text, params.m_document.emplace());
        return params;
    }
    size_t start = 0;
    while (true) {
        const size_t end = text.find(kSeparator, start);
        // In "SZ**a%%DW**5" the separator is found at 5, giving "SZ**a", and the next item starts
        // at 7. For the last item end is npos, and substr cuts the oversized length to the rest of
        // the text. A trailing separator leaves an empty item, which ParseItem refuses for having
        // no tag.
        params.m_items.push_back(ParseItem(std::string_view(text).substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + kSeparator.size();
    }
    return params;
}

pugi::xml_node Params::Root() const { return m_document ? m_document->document_element() : pugi::xml_node(); }

pugi::xml_node Params::Document(const char* rootName) const {
    if (!IsDocument() || std::string_view(Root().name()) != rootName)
        throw CommandError(std::string("the parameter is not a <") + rootName + "> document");
    return Root();
}

// Positions count from 0 but messages from 1. The reference points into this Params and must not
// outlive it.
const std::string& Params::Text(size_t position) const {
    if (position >= m_items.size())
        throw CommandError("parameter " + std::to_string(position + 1) + " is missing");
    return m_items[position].text;
}

int64_t Params::Number(size_t position) const {
    // Text checks the range first, which makes the indexing below valid.
    const std::string& text = Text(position);
    if (m_items[position].kind != ParamItem::Kind::Number)
        throw CommandError("parameter " + std::to_string(position + 1) + " (\"" + text + "\") is not a DW** number");
    return m_items[position].number;
}

// A missing child and an empty one both give "", since pugixml's null nodes can be queried.
std::string ChildText(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).text().as_string();
}

}  // namespace service
