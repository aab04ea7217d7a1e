// The module's resource files, embedded at build time by netpages_resources:
// dialog templates, string table, icons and bitmaps, named relative to resources/.
#pragma once

#include <cstddef>

#include "afx/resources.h"

extern const afx::ResourceFile kNetpagesResources[];
extern const std::size_t kNetpagesResourceCount;
