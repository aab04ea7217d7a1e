// Element names as the tree keeps them (UTF-8) against names as the pages give them (UTF-16).
#pragma once

namespace markup {

// SameName from the first character beyond ASCII on.
bool SameNameBeyondAscii(const char* utf8, const char16_t* name);

// True when the UTF-8 name is the UTF-16 name converted, a lone surrogate read as U+FFFD, as
// ToUtf8 converts it; no text is converted or allocated on the way. Inline for the ASCII names
// searches mostly compare.
inline bool SameName(const char* utf8, const char16_t* name) {
    for (;; ++utf8, ++name) {
        const char16_t unit = *name;
        if (unit >= 0x80) return SameNameBeyondAscii(utf8, name);
        if (static_cast<unsigned char>(*utf8) != unit) return false;
        if (unit == 0) return true;
    }
}

}  // namespace markup
