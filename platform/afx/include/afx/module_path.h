// Path of the host's executable file, as the loader knows it (/proc/self/exe); hosts and tests
// may set it, e.g. for a portable install.
#pragma once

#include "base/cstring.h"
#include "afx/types.h"

// Copies at most size - 1 characters and a terminating zero; the length copied. A null module
// means the host process's executable, never the module's own file.
DWORD GetModuleFileName(void* module, char16_t* buffer, DWORD size);

namespace afx {
void SetHostExecutablePath(const CString& path);  // empty: back to the loader's
}
