// The visible state of a property sheet as JSON: every page with its descriptor and, once its
// window exists, every control with what a person sees of it; the running timers, the dialogs
// shown and the debugger output. The format is documented in docs/headless.md.
#pragma once

#include <nlohmann/json.hpp>

#include "afx/property_sheet.h"
#include "headless/headless_window_system.h"

namespace headless {

nlohmann::json DumpControl(const afx::Control& control);
nlohmann::json DumpPage(const CPropertyPage& page, const HeadlessWindowSystem& system);
nlohmann::json DumpSheet(const afx::PropertySheet& sheet, const HeadlessWindowSystem& system);

}  // namespace headless
