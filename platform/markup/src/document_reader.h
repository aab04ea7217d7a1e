// Turns the text given to SetDoc into a tree the navigator can trust: one root, bounded in size
// and depth, every value decoded and holding characters only.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "base/cstring.h"
#include "element_table.h"

namespace markup {

// False, leaving the document empty, when the text is refused; the empty text is the empty document.
// The tree is parsed in place: its names and values point into buffer, which must outlive it.
// elements is made the table of the tree's elements.
bool ReadDocument(const CString& text, pugi::xml_document& document, std::string& buffer, ElementTable& elements);

}  // namespace markup
