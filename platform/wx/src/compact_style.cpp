/*
 * Lowers the vertical padding and minimum heights of GTK's entries, buttons, check marks and tabs
 * through one style sheet for the whole screen.
 */
#include "wxui/compact_style.h"

#include <gtk/gtk.h>

namespace wxui {
namespace {

constexpr const char* kCompactCss = R"css(
entry, button, combobox button {
  min-height: 0;
  padding-top: 0;
  padding-bottom: 0;
}
button { padding-left: 4px; padding-right: 4px; }
checkbutton, radiobutton { min-height: 0; padding-top: 0; padding-bottom: 0; }
check, radio { min-width: 12px; min-height: 12px; margin-top: 0; margin-bottom: 0; }
notebook tab { padding-top: 2px; padding-bottom: 2px; }
)css";

}  // namespace

void InstallCompactStyle() {
    GdkScreen* screen = gdk_screen_get_default();
    // Without a display there is no default screen, and the theme stays as it is.
    if (!screen) return;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kCompactCss, -1, nullptr);
    // Application priority ranks above the theme, so these rules win over its own.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference, which keeps the provider alive after this one is
    // dropped.
    g_object_unref(css);
}

}  // namespace wxui
