#pragma once

#include <webkit/webkit.h>

namespace quarn::shell::gtk {

// The engine turns key presses into editing commands through a hidden text view of its own inside
// the web view. GTK binds the context-menu key and Shift+F10 of that text view to its text menu,
// and Control+period and Control+semicolon to its emoji chooser: both would open over the page in
// the view's corner, take every key until Escape, and act on the hidden text instead of the page.
// Switches those actions off, so the keys reach the page alone. Returns how many hidden text views
// it found (one on this engine; none on one that translates keys another way).
int switch_off_engine_popovers(WebKitWebView* view);

}  // namespace quarn::shell::gtk
