// A compact GTK style for the page controls. The theme's minimum heights (a text field 37 px, a
// button or drop-down 34 px) exceed the templates' 12 to 14 dialog units; this style lets the
// controls take their template rectangles. Call once, after wx is initialised and before
// windows are created.
#pragma once

namespace wxui {

void InstallCompactStyle();

}  // namespace wxui
