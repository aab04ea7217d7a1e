/*
 * Answers GetModuleFileName with the path given to SetHostExecutablePath or, while that is empty,
 * with the path of the running executable.
 */
#include "afx/module_path.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {
CString& HostPathOverride() {
    static CString path;
    return path;
}

CString LoaderPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator, so its length bounds the text; a failure gives an empty path.
    return length > 0 ? FromUtf8(std::string_view(buffer, static_cast<size_t>(length))) : CString();
}
}  // namespace

namespace afx {
void SetHostExecutablePath(const CString& path) { HostPathOverride() = path; }
}  // namespace afx

DWORD GetModuleFileName(void*, char16_t* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const CString path = HostPathOverride().IsEmpty() ? LoaderPath() : HostPathOverride();
    // One unit is kept for the terminator: size 10 takes at most 9 units of the path and cuts off
    // the rest.
    const DWORD length = std::min<DWORD>(static_cast<DWORD>(path.GetLength()), size - 1);
    std::copy_n(path.GetString(), length, buffer);
    buffer[length] = u'\0';
    return length;
}
