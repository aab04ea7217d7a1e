// What the harnesses hold the code to beyond not crashing. A broken invariant aborts, so that
// libFuzzer keeps the input as a crash and prints the message above the stack.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "base/cstring.h"

namespace fuzz {

inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// Text the pages are handed must hold characters only: no NUL, no unpaired surrogate.
inline bool HoldsOnlyCharacters(const CString& text) {
    const std::u16string& units = text.str();
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'\0' || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace fuzz
