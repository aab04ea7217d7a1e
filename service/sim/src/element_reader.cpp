/*
 * Turns the attributes and children of one scenario element into checked values. The typed getters
 * fetch the raw attribute through Text, parse it and end in Fail when it does not fit; Fail and
 * FailAt build a ScenarioError that gives the origin, the line and the element. Names that are not
 * allowed are errors too, so a misspelled attribute or element is reported and not silently
 * ignored.
 */
#include "element_reader.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "service/ipv4.h"
#include "service/sim_backend.h"

namespace service::sim {
namespace {

int LineOf(const Source& source, pugi::xml_node node) {
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0) return 0;
    const std::string_view before = source.text.substr(0, std::min<size_t>(static_cast<size_t>(offset), source.text.size()));
    return 1 + static_cast<int>(std::ranges::count(before, '\n'));
}

// Adds the identifying attributes the element has, in this fixed order whatever their order in the
// text. A port element with number 80 and name Web is shown with name="Web" number="80".
std::string Describe(pugi::xml_node node) {
    std::string text = "<" + std::string(node.name());
    for (const char* key : {"name", "path", "command", "number"}) {
        if (const pugi::xml_attribute attribute = node.attribute(key))
            text += " " + std::string(key) + "=\"" + attribute.value() + "\"";
    }
    return text + ">";
}

bool Listed(std::string_view name, std::initializer_list<std::string_view> allowed) {
    return std::ranges::find(allowed, name) != allowed.end();
}

}  // namespace

// The source is kept by reference and must outlive the reader. Both members are set before the
// body runs, so Fail can already be used here.
ElementReader::ElementReader(pugi::xml_node node, const Source& source, std::initializer_list<std::string_view> allowed)
    : m_node(node), m_source(source) {
    for (const pugi::xml_attribute attribute : node.attributes()) {
        if (!Listed(attribute.name(), allowed)) Fail(std::string("unknown attribute ") + attribute.name());
    }
}

void FailAt(pugi::xml_node node, const Source& source, const std::string& message) {
    throw ScenarioError(source.origin + ": line " + std::to_string(LineOf(source, node)) + ": " + Describe(node) +
                        ": " + message);
}

void ElementReader::Fail(const std::string& message) const { FailAt(m_node, m_source, message); }

// The fallback is for an absent attribute only; one that is present but empty gives an empty text.
std::string ElementReader::Text(const char* name, const std::string& fallback) const {
    const pugi::xml_attribute attribute = m_node.attribute(name);
    return attribute ? attribute.value() : fallback;
}

std::string ElementReader::RequiredText(const char* name) const {
    const std::string text = Text(name);
    if (text.empty()) Fail(std::string("attribute ") + name + " is required");
    return text;
}

// The fallback is returned as it is, without the range check.
int64_t ElementReader::Integer(const char* name, int64_t fallback, int64_t min, int64_t max) const {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops at the x and fails, as do a leading blank,
    // a plus sign and a value too large for 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        Fail(std::string(name) + " \"" + text + "\" is not a whole number from " + std::to_string(min) + " to " +
             std::to_string(max));
    return value;
}

int64_t ElementReader::RequiredInteger(const char* name, int64_t min, int64_t max) const {
    if (!Has(name)) Fail(std::string("attribute ") + name + " is required");
    // The fallback 0 is never returned, as the attribute is known to be present.
    return Integer(name, 0, min, max);
}

double ElementReader::Decimal(const char* name, double fallback) const {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as a negated comparison so that "nan", which from_chars accepts, is refused too. The
    // upper limit of 1e9 also keeps out infinity.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value >= 0) || value > 1e9)
        Fail(std::string(name) + " \"" + text + "\" is not a decimal number of 0 or more");
    return value;
}

// The words are matched exactly, so "Yes" is an error. No return is needed at the end because Fail
// does not return.
bool ElementReader::Flag(const char* name, bool fallback) const {
    if (!Has(name)) return fallback;
    const std::string text = Text(name);
    if (text == "yes" || text == "1" || text == "true") return true;
    if (text == "no" || text == "0" || text == "false") return false;
    Fail(std::string(name) + " \"" + text + "\" is not yes or no");
}

uint32_t ElementReader::Address(const char* name, uint32_t fallback) const {
    const std::string text = Text(name);
    if (text.empty()) return fallback;
    const auto address = ParseIpv4(text);
    if (!address) Fail(std::string(name) + " \"" + text + "\" is not a dotted IPv4 address");
    return *address;
}

uint32_t ElementReader::RequiredAddress(const char* name) const {
    // Called only for its check: without it, an empty attribute would come back as address 0.
    RequiredText(name);
    return Address(name, 0);
}

uint32_t ElementReader::Mask(const char* name) const {
    const uint32_t mask = RequiredAddress(name);
    if (!IsContiguousMask(mask)) Fail(std::string(name) + " \"" + Text(name) + "\" is not a contiguous mask");
    return mask;
}

// An absent or blank attribute gives an empty list. Order and duplicates are kept, and one bad
// word fails the whole list.
std::vector<uint32_t> ElementReader::AddressList(const char* name) const {
    std::vector<uint32_t> addresses;
    std::istringstream words(Text(name));
    for (std::string word; words >> word;) {
        const auto address = ParseIpv4(word);
        if (!address) Fail(std::string(name) + ": \"" + word + "\" is not a dotted IPv4 address");
        addresses.push_back(*address);
    }
    return addresses;
}

std::vector<pugi::xml_node> ElementReader::Children(std::initializer_list<std::string_view> allowed) const {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node child : m_node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // Blank text between elements is mere layout and is skipped; other text is an error.
            if (std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
                Fail("unexpected text \"" + std::string(child.value()) + "\"");
            continue;
        }
        // Comments and other nodes that are not elements are passed over.
        if (child.type() != pugi::node_element) continue;
        if (!Listed(child.name(), allowed)) FailAt(child, m_source, "unknown element here");
        children.push_back(child);
    }
    return children;
}

std::optional<pugi::xml_node> ElementReader::OptionalChild(const char* name) const {
    std::optional<pugi::xml_node> found;
    for (const pugi::xml_node child : m_node.children(name)) {
        // The error points at the second element, not at the first.
        if (found) FailAt(child, m_source, std::string("a second <") + name + "> here");
        found = child;
    }
    return found;
}

}  // namespace service::sim
