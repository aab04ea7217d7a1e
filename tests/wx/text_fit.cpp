#include "text_fit.h"

#include <gtk/gtk.h>

#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/window.h>

namespace gui {
namespace {

// The header draws its title this far in from each edge of the column.
constexpr int kHeaderTextMargin = 5;
// GTK puts a frame's caption this far in from the frame's left and right edges.
constexpr int kFrameCaptionMargin = 6;

std::string Wants(int width, int height, int haveWidth, int haveHeight) {
    if (width <= haveWidth && height <= haveHeight) return {};
    return "wants " + std::to_string(width) + " x " + std::to_string(height) + " px, has " + std::to_string(haveWidth) +
           " x " + std::to_string(haveHeight);
}

std::string LabelClipping(GtkWidget* label, int haveWidth, int haveHeight) {
    int minWidth = 0, naturalWidth = 0, minHeight = 0, naturalHeight = 0;
    gtk_widget_get_preferred_width(label, &minWidth, &naturalWidth);
    const bool wraps = GTK_IS_LABEL(label) && gtk_label_get_line_wrap(GTK_LABEL(label));
    gtk_widget_get_preferred_height_for_width(label, wraps ? haveWidth : naturalWidth, &minHeight, &naturalHeight);
    return Wants(wraps ? minWidth : naturalWidth, naturalHeight, haveWidth, haveHeight);
}

}  // namespace

std::string TextClipping(wxWindow& window) {
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (GTK_IS_FRAME(widget)) {
        GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(widget));
        if (!caption) return {};
        int minWidth = 0, naturalWidth = 0;
        gtk_widget_get_preferred_width(caption, &minWidth, &naturalWidth);
        return Wants(naturalWidth + 2 * kFrameCaptionMargin, 0, width, height);
    }
    return LabelClipping(widget, width, height);
}

std::vector<std::string> ColumnTitleClipping(wxListCtrl& list) {
    std::vector<std::string> clipped;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(column, item);
        const int wants = list.GetTextExtent(item.GetText()).x + 2 * kHeaderTextMargin;
        if (wants > list.GetColumnWidth(column))
            clipped.push_back("column " + std::to_string(column) + " \"" + item.GetText().ToStdString(wxConvUTF8) +
                              "\" wants " + std::to_string(wants) + " px, has " +
                              std::to_string(list.GetColumnWidth(column)));
    }
    return clipped;
}

}  // namespace gui
