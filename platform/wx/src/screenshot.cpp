#include "wxui/screenshot.h"

#include <gtk/gtk.h>

namespace wxui {

// Read back from the root window: it holds what the screen shows, dialogs over the window
// included, which the window's own drawing would not.
bool SaveScreenshot(wxWindow& window, const wxString& path) {
    window.Update();
    const wxRect rect = window.GetScreenRect();
    if (rect.IsEmpty()) return false;
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf) return false;
    const bool saved = gdk_pixbuf_save(pixbuf, path.utf8_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved;
}

}  // namespace wxui
