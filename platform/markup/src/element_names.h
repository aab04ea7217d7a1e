// Element names as the tree keeps them (UTF-8) against names as the pages give them (UTF-16).
#pragma once

namespace markup {

// True when the UTF-8 name is the UTF-16 name converted, a lone surrogate read as U+FFFD, as
// ToUtf8 converts it; no text is converted or allocated on the way.
bool SameName(const char* utf8, const char16_t* name);

}  // namespace markup
