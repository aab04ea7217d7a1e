#include "user_manual.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <wx/utils.h>

#include "module_loader.h"

namespace {

// A file URL names the path byte for byte: everything but the unreserved characters and "/" is
// percent-encoded, so that no path reads as anything else to the opener.
std::string FileUrl(const std::string& path) {
    std::string url = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

bool IsRegularFile(const std::string& path) {
    struct stat file {};
    return stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

// The opener as the PATH finds it, looked up here: a program that cannot be started is known
// before anything is started, which an asynchronous start would not tell. "" when none is found.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/') continue;  // only absolute folders: never the current one
        const std::string candidate = folder + "/" + program;
        if (IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace

std::string UserManualPath() {
    const std::string module = ModuleLoader::DefaultModulePath();
    return module.substr(0, module.rfind('/')) + "/file/Help/netpages.html";
}

bool OpenUserManual(std::string& error) {
    const std::string path = UserManualPath();
    if (!IsRegularFile(path)) {
        error = "the manual is not installed (" + path + ")";
        return false;
    }
    const std::string opener = FindOnPath("xdg-open");
    const std::string url = FileUrl(path);
    // An argument vector, never a shell string.
    const char* arguments[] = {opener.c_str(), url.c_str(), nullptr};
    if (opener.empty() || wxExecute(arguments, wxEXEC_ASYNC) <= 0) {
        error = "xdg-open could not be started to show " + path;
        return false;
    }
    return true;
}
