// The user documentation the window's Help opens: the manual, set as a web page at build time,
// under file/Help/ beside the host (installed in the package's data folder, docs/packaging.md),
// handed to the desktop's opener, xdg-open, which shows it in the person's browser.
#pragma once

#include <string>

// The manual's path.
std::string UserManualPath();
// Starts the opener on the manual; false with the reason when the manual is missing or the
// opener cannot be started. Does not wait for it.
bool OpenUserManual(std::string& error);
