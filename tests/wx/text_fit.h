// Whether the text of a control fits its window, measured as GTK lays the widget out with the
// fonts the GUI really uses: a label that wraps by itself needs the height of its wrapped lines
// at its width, any other text its natural width and height.
#pragma once

#include <string>
#include <vector>

class wxListCtrl;
class wxWindow;

namespace gui {

// Empty when the text fits, else how much room it wants against what it has.
std::string TextClipping(wxWindow& window);
// One entry per column whose title is wider than its column.
std::vector<std::string> ColumnTitleClipping(wxListCtrl& list);

}  // namespace gui
