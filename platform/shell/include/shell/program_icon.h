// The icon a desktop shows for a program file: the desktop entry whose executable is that program,
// then its icon from the icon theme. Cached per path; a missing or unreadable file is no error.
#pragma once

#include "base/cstring.h"
#include "afx/icons.h"

namespace shell {

// The program's icon, or null when the file yields none (callers then use their default icon).
HICON ExtractProgramIcon(const CString& programPath);

}  // namespace shell
