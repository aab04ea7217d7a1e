// Failed expectations show texts as UTF-8 rather than as bytes of the object.
#pragma once

#include <ostream>

#include "base/cstring.h"

inline void PrintTo(const CString& text, std::ostream* out) { *out << '"' << ToUtf8(text) << '"'; }
