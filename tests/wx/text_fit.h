// Whether the text of a control fits its window, measured as GTK lays the widget out with the
// fonts the GUI really uses: a label that wraps by itself needs the height of its wrapped lines
// at its width, any other text its natural width and height. The text of a drop-down box sits in
// its middle.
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
// Empty when the line of text a drop-down box shows sits in its middle: neither the box nor its
// text cell is lower than GTK asks, the cell is centred in the box (to a pixel), and on the
// screen the text's ink touches neither edge of the frame. Else what is off. The box must be on
// the screen.
std::string ComboTextPlacement(wxWindow& combo);

}  // namespace gui
