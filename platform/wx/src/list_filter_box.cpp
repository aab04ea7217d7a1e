/*
 * Dresses the GTK entry beneath a wxTextCtrl with icons: each text event shows or hides the clear
 * icon, and a press on that icon clears the text.
 */
#include "list_filter_box.h"

#include <gtk/gtk.h>

namespace wxui {
namespace {

void OnIconPress(GtkEntry*, GtkEntryIconPosition position, GdkEvent*, gpointer box) {
    if (position == GTK_ENTRY_ICON_SECONDARY) static_cast<wxTextCtrl*>(box)->Clear();
}

}  // namespace

wxTextCtrl* MakeListFilterBox(wxWindow* parent, const wxRect& rect) {
    auto* box = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, rect.GetPosition(), rect.GetSize());
    GtkWidget* widget = box->GetHandle();
    // Without a GtkEntry beneath, the box stays a plain text field.
    if (!GTK_IS_ENTRY(widget)) return box;
    GtkEntry* entry = GTK_ENTRY(widget);
    gtk_entry_set_icon_from_icon_name(entry, GTK_ENTRY_ICON_PRIMARY, "edit-find-symbolic");
    g_signal_connect(entry, "icon-press", G_CALLBACK(OnIconPress), box);
    box->Bind(wxEVT_TEXT, [box, entry](wxCommandEvent& event) {
        gtk_entry_set_icon_from_icon_name(entry, GTK_ENTRY_ICON_SECONDARY, box->IsEmpty() ? nullptr : "edit-clear-symbolic");
        // Skipped so that other handlers of the text event still run.
        event.Skip();
    });
    return box;
}

}  // namespace wxui
