/*
 * Writes pugixml documents as indented UTF-8 without an XML declaration, and appends the text
 * elements they are built from.
 */
#include "service/xml_text.h"

#include <sstream>

namespace service {

std::string DocumentText(const pugi::xml_document& document) {
    std::ostringstream text;
    document.save(text, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text.str();
}

pugi::xml_node AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text) {
    pugi::xml_node element = parent.append_child(name);
    // pugixml escapes markup characters when saving, so callers pass raw text.
    element.text().set(text.c_str());
    return element;
}

}  // namespace service
