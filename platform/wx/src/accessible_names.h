// The names a screen reader announces for a page's controls, from the model's texts: a button,
// check box or radio by its caption, a field (edit, address, combo box, list) by the label beside
// it (on its line to its left, else just above it in the same frame), else by the group box
// around it, else by the page's title. Mnemonic marks and a closing colon are left out.
#pragma once

#include <vector>

#include <wx/string.h>

#include "afx/control_model.h"

class wxWindow;

namespace wxui {

// One name per control of controls, in their order; title: the page's.
std::vector<wxString> AccessibleNames(const std::vector<const afx::Control*>& controls, const wxString& title);

// The name of part `part` (from 1) of `parts` of a field named name, in the pages' language
// ("IP address, part 1 of 4"); languageCode: as the module tells it, empty for its own texts.
wxString AccessiblePartName(const wxString& name, int part, int parts, const wxString& languageCode);

// The name of the filter box of a list named name.
wxString AccessibleFilterName(const wxString& name, const wxString& languageCode);

// Sets the name GTK's accessibility (ATK) gives the window's widget.
void SetAccessibleName(wxWindow& window, const wxString& name);

}  // namespace wxui
