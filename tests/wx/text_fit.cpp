#include "text_fit.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/window.h>

namespace gui {
namespace {

// The header draws its title this far in from each edge of the column.
constexpr int kHeaderTextMargin = 5;
// GTK puts a frame's caption this far in from the frame's left and right edges.
constexpr int kFrameCaptionMargin = 6;

// Darker than this is the ink of text; the box's frame and face are lighter.
constexpr int kInkLuminance = 128;

// Whether GTK gives widget less height than it asks for.
std::string Squeezed(GtkWidget* widget, const std::string& what) {
    int needed = 0;
    gtk_widget_get_preferred_height(widget, &needed, nullptr);
    const int height = gtk_widget_get_allocated_height(widget);
    if (height >= needed) return {};
    return what + " squeezed: wants " + std::to_string(needed) + " px high, has " + std::to_string(height);
}

GtkWidget* FindCellView(GtkWidget* widget) {
    if (GTK_IS_CELL_VIEW(widget)) return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer result) {
                auto* found = static_cast<GtkWidget**>(result);
                if (!*found) *found = FindCellView(child);
            },
            &found);
    return found;
}

// What the screen shows: the ink of the text, left of the arrow, keeps a row of the box's face
// between itself and the frame (the box's first and last row) above and below.
std::string InkTouchingTheFrame(wxWindow& combo) {
    const wxRect box = combo.GetScreenRect();
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), box.x, box.y, box.width, box.height);
    if (!pixels) return "the box is not on the screen";
    const int stride = gdk_pixbuf_get_rowstride(pixels), channels = gdk_pixbuf_get_n_channels(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    int first = -1, last = -1;
    for (int y = 1; y < box.height - 1; ++y)
        for (int x = 4; x < box.width / 2; ++x) {
            const guchar* pixel = data + y * stride + x * channels;
            if ((pixel[0] + pixel[1] + pixel[2]) / 3 >= kInkLuminance) continue;
            if (first < 0) first = y;
            last = y;
            break;
        }
    g_object_unref(pixels);
    if (first < 0 || (first > 1 && last < box.height - 2)) return {};
    return "the text's ink, rows " + std::to_string(first) + " to " + std::to_string(last) + ", touches the frame of a box " +
           std::to_string(box.height) + " px high";
}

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

std::string ComboTextPlacement(wxWindow& combo) {
    auto* widget = static_cast<GtkWidget*>(combo.GetHandle());
    const std::string squeezed = Squeezed(widget, "box");
    if (!squeezed.empty()) return squeezed;
    GtkWidget* cell = FindCellView(widget);
    if (!cell) return "no cell view in the box";
    if (const std::string text = Squeezed(cell, "text"); !text.empty()) return text;
    // The cell draws its line in its middle; the cell sits in the middle of the box.
    GtkAllocation box, line;
    gtk_widget_get_allocation(widget, &box);
    gtk_widget_get_allocation(cell, &line);
    const int above = line.y - box.y, below = box.y + box.height - line.y - line.height;
    if (std::abs(above - below) > 1)
        return "text line " + std::to_string(above) + " px below the top, " + std::to_string(below) + " px above the bottom";
    return InkTouchingTheFrame(combo);
}

}  // namespace gui
