// The settings file's text as UTF-8, whichever way it was saved.
#pragma once

#include <optional>
#include <string>

namespace afx {

// The text of the settings file at path; nullopt when there is none or it cannot be used, the
// reason then written to the debugger output. A UTF-8 byte-order mark is dropped; a file that
// starts with a UTF-16 byte-order mark (either byte order) is read as UTF-16.
std::optional<std::string> ReadSettingsText(const std::string& path);

}  // namespace afx
