// Whether a path names a program of the machine that runs the firewall: a program exception for
// anything else would let nothing through and only look as if it did.
#pragma once

#include <string>

namespace service {

// Throws CommandError, saying why, unless the path is a full path to a regular file (links
// followed) that someone may execute.
void CheckProgramFile(const std::string& path);

}  // namespace service
