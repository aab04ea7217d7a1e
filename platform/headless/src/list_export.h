// The headless host's export of a list: the active page's first list view as the model holds it,
// its columns and rows in the page's order, as CSV or JSON (docs/headless.md).
#pragma once

#include <string>

#include "afx/property_page.h"
#include "table_export/table_export.h"

namespace headless {

// False with the reason when the page has no list view or the file could not be written.
bool ExportList(CPropertyPage& page, const std::string& path, table_export::Format format, std::string& error);

}  // namespace headless
