#include "service/program_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "service/command_error.h"

namespace service {

void CheckProgramFile(const std::string& path) {
    if (path.empty() || path.front() != '/')
        throw CommandError("\"" + path + "\" is not a full path; a program exception names its program by its full path");
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw CommandError("there is no program \"" + path + "\"");
        throw CommandError("the program \"" + path + "\" cannot be looked at: " + std::strerror(errno));
    }
    if (S_ISDIR(file.st_mode)) throw CommandError("\"" + path + "\" is a folder, not a program");
    if (!S_ISREG(file.st_mode)) throw CommandError("\"" + path + "\" is not a regular file, so not a program");
    // Who may run it does not matter here: the exception is for whoever does.
    if ((file.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        throw CommandError("\"" + path + "\" is not executable, so not a program");
}

}  // namespace service
