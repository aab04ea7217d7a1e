// The GUI host's watch on the command service's failures: after each batch of events it shows the
// reason of the failure that stands in the sheet's notice bar, naming the machine when it is
// another one, and clears the bar when a later success cleared the failure.
#pragma once

#include <string>

#include <wx/string.h>

#include "service/command_failure.h"

namespace wxui {
class SheetWindow;
}  // namespace wxui

// machine: the one the pages show ("" for this one).
void WatchServiceFailures(wxui::SheetWindow& sheet, const std::string& machine);
// What the bar says of a failure.
wxString NoticeText(const service::CommandFailure& failure, const std::string& machine);
