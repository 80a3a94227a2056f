#pragma once

#include <gdk/gdk.h>

#include <chrono>

#include "window_shell/copied_text.h"
#include "window_shell/gtk/copied_forms.h"
#include "window_shell/gtk/gobject_ptr.h"

namespace quarn::shell::gtk {

// Serves a copied text under Wayland by putting a content provider of the shell's own on the
// clipboard.
//
// GTK 4.8 hands a Wayland reader the copy through the pipe the compositor passed, with a blocking
// write from the main loop: a reader that stops reading (`wl-paste | less` once `less` has a
// screenful) fills the pipe, and the whole program waits for as long as that reader lives. The
// shell's provider makes the pipe non-blocking and writes in pieces whenever it has room, so the
// main loop never waits, every reader is served at once, and a reader that takes nothing for the
// readers' patience is given up on.
class WaylandTextOwner final : public CopiedTextOwner {
 public:
  explicit WaylandTextOwner(GdkClipboard* clipboard) : clipboard_(clipboard) {}
  void own(CopiedForms copied) override;

 private:
  GdkClipboard* clipboard_;  // owned by the display
};

// The shell's provider for one copy; a reader that takes nothing for `patience` is given up on.
GObjectPtr<GdkContentProvider> served_text(CopiedForms copied,
                                           std::chrono::milliseconds patience = kReaderPatience);

// Whether this is the shell's own provider, which it never takes over again.
bool is_served_text(GdkContentProvider* content);

}  // namespace quarn::shell::gtk
