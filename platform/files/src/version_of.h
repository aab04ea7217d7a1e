/*
 * Declares the conversion from a stat record that the sources here share.
 */
#pragma once

#include <sys/stat.h>

#include "files/file_version.h"

namespace files {

FileVersion VersionOf(const struct stat& status);

}  // namespace files
