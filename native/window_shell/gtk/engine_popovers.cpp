/*
 * Walks only the web view's direct children, disables the text-menu and emoji actions on each text
 * view among them, and counts how many it changed.
 */
#include "window_shell/gtk/engine_popovers.h"

namespace quarn::shell::gtk {

int switch_off_engine_popovers(WebKitWebView* view) {
  int found = 0;
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (!GTK_IS_TEXT_VIEW(child)) continue;
    gtk_widget_action_set_enabled(child, "menu.popup", FALSE);
    gtk_widget_action_set_enabled(child, "misc.insert-emoji", FALSE);
    ++found;
  }
  return found;
}

}  // namespace quarn::shell::gtk
