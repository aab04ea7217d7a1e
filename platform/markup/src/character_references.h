// The references of XML text: the five predefined entities and numeric character references.
#pragma once

#include <string>
#include <string_view>

namespace markup {

// The UTF-8 text with its references replaced by the characters they stand for. A numeric
// reference that names no character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD; any other
// "&" (an undefined entity, a malformed reference) stays as written.
std::string DecodeReferences(std::string_view text);

}  // namespace markup
