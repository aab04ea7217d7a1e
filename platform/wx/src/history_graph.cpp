#include "history_graph.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "wxui/program_groups.h"
#include "wxui/text.h"

namespace wxui {
namespace {

constexpr int kMargin = 2;

wxString Legend(const RateHistory::Rates& rates, double peak) {
    const bool chinese = PagesSpeakChinese();
    const auto rate = [](double value) { return ToWx(RateText(value).IsEmpty() ? CString(u"0.00") : RateText(value)); };
    return wxString::Format(chinese ? L"\u2193 %s  \u2191 %s KB/s  (60 秒, 峰值 %s)" : L"\u2193 %s  \u2191 %s KB/s  (60 s, peak %s)",
                            rate(rates.down.back()), rate(rates.up.back()), rate(peak));
}

}  // namespace

HistoryGraph::HistoryGraph(wxWindow* parent, const wxRect& rect)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &HistoryGraph::OnPaint, this);
}

void HistoryGraph::Show(const RateHistory::Rates& rates, bool known, const MarkColours& colours) {
    m_rates = rates;
    m_known = known;
    m_colours = colours;
    Refresh();
}

void HistoryGraph::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_colours.background));
    dc.Clear();
    if (!m_known) return;
    const wxSize size = GetClientSize();
    double peak = 0;
    for (size_t i = 0; i < m_rates.down.size(); ++i) peak = std::max({peak, m_rates.down[i], m_rates.up[i]});
    dc.SetFont(GetParent()->GetFont());
    dc.SetTextForeground(m_colours.text);
    const wxString legend = Legend(m_rates, peak);
    const int textHeight = dc.GetTextExtent(legend).y;
    dc.DrawText(legend, kMargin, 0);
    const wxRect plot(kMargin, textHeight + kMargin, size.x - 2 * kMargin, size.y - textHeight - 2 * kMargin);
    if (plot.height < 2 || plot.width < 2) return;
    dc.SetPen(wxPen(m_colours.goneText));
    dc.DrawLine(plot.GetLeft(), plot.GetBottom(), plot.GetRight(), plot.GetBottom());
    if (peak <= 0) return;
    const auto line = [&](const std::array<double, RateHistory::kSlots>& rates, const wxColour& colour) {
        std::vector<wxPoint> points;
        for (size_t i = 0; i < rates.size(); ++i)
            points.emplace_back(plot.GetLeft() + static_cast<int>(i * (plot.width - 1) / (rates.size() - 1)),
                                plot.GetBottom() - static_cast<int>(rates[i] / peak * (plot.height - 1)));
        dc.SetPen(wxPen(colour, 2));
        dc.DrawLines(static_cast<int>(points.size()), points.data());
    };
    line(m_rates.down, m_colours.download);
    line(m_rates.up, m_colours.upload);
}

}  // namespace wxui
