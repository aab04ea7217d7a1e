// Answer documents as text: pugixml builds them, the pages read them with their navigator.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace service {

// The document without declaration, indented with two blanks.
std::string DocumentText(const pugi::xml_document& document);
// Appends <name>text</name> to parent.
pugi::xml_node AppendTextElement(pugi::xml_node parent, const char* name, const std::string& text);

}  // namespace service
