// The selected connection's last 60 s of download and upload rates, drawn larger below its list:
// two lines over a common scale, with the latest rates and the peak written above them. Blank
// while no connection is selected.
#pragma once

#include <wx/window.h>

#include "wxui/mark_colours.h"
#include "wxui/rate_history.h"

namespace wxui {

class HistoryGraph : public wxWindow {
public:
    HistoryGraph(wxWindow* parent, const wxRect& rect);
    void Show(const RateHistory::Rates& rates, bool known, const MarkColours& colours);
    using wxWindow::Show;

private:
    void OnPaint(wxPaintEvent&);

    RateHistory::Rates m_rates;
    bool m_known = false;
    MarkColours m_colours{wxColour(255, 255, 255), wxColour(0, 0, 0)};
};

}  // namespace wxui
