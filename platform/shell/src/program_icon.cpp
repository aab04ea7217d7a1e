#include "shell/program_icon.h"

namespace shell {

// Until the desktop-entry lookup lands, no program file yields an icon of its own.
HICON ExtractProgramIcon(const CString&) { return nullptr; }

}  // namespace shell
