#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "window_shell/gtk/gobject_ptr.h"

namespace quarn::shell::gtk {

class CopiedTextOwner;

// Serves the plain text that the web view copies to other programs from the shell itself, under
// X11 and under Wayland (see served_text.h for the latter).
//
// The web view hands a copied text to the toolkit as a string value, which GTK 4.8 serializes
// through a converter stream into its X11 selection stream. The converter is dropped on the main
// thread once the text is written, which closes the X11 stream synchronously: when a reader has not
// yet acknowledged the last increment of a large text, the main thread waits for an event that only
// the main thread can read, and the program hangs for good. A stream the toolkit leaves waiting for
// a reader that died also answers the next reader whose window gets the same id. So once the web
// view has copied a plain text, the shell takes the text and the selection over.
class CopiedTextServer {
 public:
  // None when the display is neither X11 nor Wayland. Under X11 the connection of its own is opened
  // with the first copy the shell serves, so a start that copies nothing pays nothing for it.
  static std::unique_ptr<CopiedTextServer> for_display(GdkDisplay* display);
  ~CopiedTextServer();
  CopiedTextServer(const CopiedTextServer&) = delete;
  CopiedTextServer& operator=(const CopiedTextServer&) = delete;

 private:
  struct RecordRead;

  using OwnerOpener = std::function<std::unique_ptr<CopiedTextOwner>()>;
  CopiedTextServer(GdkClipboard* clipboard, OwnerOpener open_owner);
  static void on_changed(GdkClipboard* clipboard, gpointer self) noexcept;
  static void on_record_read(GObject* source, GAsyncResult* result, gpointer data) noexcept;
  void take_over();
  // The owner, opened on first use; null while it cannot be (an X server out of reach).
  CopiedTextOwner* owner();

  GdkClipboard* clipboard_ = nullptr;  // owned by the display
  OwnerOpener open_owner_;
  std::unique_ptr<CopiedTextOwner> owner_;
  guint pending_take_over_ = 0;
  GObjectPtr<GCancellable> reading_;  // cancelled when the server goes
};

}  // namespace quarn::shell::gtk
