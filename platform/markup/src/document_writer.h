// The text GetDoc gives: compact, no declaration, every character of the values kept.
#pragma once

#include <pugixml.hpp>

#include "base/cstring.h"

namespace markup {

CString WriteDocument(const pugi::xml_document& document);

}  // namespace markup
