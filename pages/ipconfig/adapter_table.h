// The adapter list answer read into the page's table.
#pragma once

#include "pages/ipconfig/adapter_record.h"

class CMarkup;

namespace ipconfig {

// Empties the table, then fills it from the answer's groups in answer order, each starting at
// its "Index" element. Groups after the table's last entry are not read; the debugger output
// says that they were dropped.
void ReadAdapterTable(CMarkup& xml, AdapterRecord (&table)[kAdapterCount]);

}  // namespace ipconfig
