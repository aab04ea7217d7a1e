// The reason an error text gives: without its "ERROR: ", trimmed, at most a line's worth.
#pragma once

#include <string>

#include "base/cstring.h"

namespace service {

std::string ReasonOf(const CString& answer);

}  // namespace service
