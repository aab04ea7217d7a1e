// The module's face to the host: the three pages, in their fixed order, and the opening of the
// command service.
#pragma once

#include <functional>

#include "afx/property_page.h"
#include "afx/ptr_list.h"

namespace plugin {

int GetPropPageList(CPtrList* pages);
int InitModelInterfaceDLL();

// Creates the page at position 0, 1 or 2; null when it cannot be created. Tests replace it to make
// a page fail; an empty function restores the module's own.
using PageFactory = std::function<CPropertyPage*(int position)>;
void SetPageFactory(PageFactory factory);

}  // namespace plugin
