#include "window_shell/gtk/copied_text_server.h"

#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "window_shell/copied_text.h"
#include "window_shell/gtk/gobject_ptr.h"
#include "window_shell/gtk/served_text.h"
#include "window_shell/gtk/x11_text_owner.h"

namespace quarn::shell::gtk {
namespace {

ClipboardOffer offer_of(GdkClipboard* clipboard, const std::string* text) {
  ClipboardOffer offer;
  offer.set_by_this_program = gdk_clipboard_is_local(clipboard);
  offer.holds_text = text != nullptr;
  offer.text_bytes = text != nullptr ? text->size() : 0;
  GdkContentFormats* formats = gdk_clipboard_get_formats(clipboard);
  gsize count = 0;
  const char* const* mime_types = gdk_content_formats_get_mime_types(formats, &count);
  for (gsize index = 0; index < count; ++index) offer.mime_types.emplace_back(mime_types[index]);
  return offer;
}

// The text of a copy this program made (the clipboard is local), taken as a value from its own
// provider: no stream, no wait.
std::shared_ptr<const std::string> copied_text(GdkClipboard* clipboard) {
  GdkContentProvider* content = gdk_clipboard_get_content(clipboard);
  if (content == nullptr ||
      !gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(clipboard), G_TYPE_STRING)) {
    return nullptr;
  }
  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  GError* error = nullptr;
  std::shared_ptr<const std::string> text;
  if (gdk_content_provider_get_value(content, &value, &error)) {
    const char* copied = g_value_get_string(&value);
    text = std::make_shared<const std::string>(copied != nullptr ? copied : "");
  }
  g_clear_error(&error);
  g_value_unset(&value);
  return text;
}

}  // namespace

std::unique_ptr<CopiedTextServer> CopiedTextServer::for_display(GdkDisplay* display) {
  if (display == nullptr) return nullptr;
  GdkClipboard* clipboard = gdk_display_get_clipboard(display);
  OwnerOpener open_owner;
  if (GDK_IS_X11_DISPLAY(display)) {
    open_owner = [name = std::string(gdk_display_get_name(display))] {
      return std::unique_ptr<CopiedTextOwner>(X11TextOwner::open(name));
    };
  } else if (GDK_IS_WAYLAND_DISPLAY(display)) {
    open_owner = [clipboard] { return std::make_unique<WaylandTextOwner>(clipboard); };
  } else {
    return nullptr;
  }
  return std::unique_ptr<CopiedTextServer>(new CopiedTextServer(clipboard, std::move(open_owner)));
}

CopiedTextServer::CopiedTextServer(GdkClipboard* clipboard, OwnerOpener open_owner)
    : clipboard_(clipboard), open_owner_(std::move(open_owner)) {
  g_signal_connect(clipboard_, "changed", G_CALLBACK(on_changed), this);
}

CopiedTextServer::~CopiedTextServer() {
  g_signal_handlers_disconnect_by_data(clipboard_, this);
  if (pending_take_over_ != 0) g_source_remove(pending_take_over_);
  if (reading_) g_cancellable_cancel(reading_.get());
}

CopiedTextOwner* CopiedTextServer::owner() {
  if (!owner_) owner_ = open_owner_();
  return owner_.get();
}

// The web view's record is read from its own provider into memory, which takes a turn of the loop.
struct CopiedTextServer::RecordRead {
  CopiedTextServer* server;  // alive while `cancellable` is not cancelled
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<GdkContentProvider> content;
  GObjectPtr<GOutputStream> memory;
  std::shared_ptr<const std::string> text;
};

void CopiedTextServer::on_record_read(GObject* source, GAsyncResult* result,
                                      gpointer data) noexcept {
  std::unique_ptr<RecordRead> read(static_cast<RecordRead*>(data));
  GError* error = nullptr;
  const bool written =
      gdk_content_provider_write_mime_type_finish(GDK_CONTENT_PROVIDER(source), result, &error);
  g_clear_error(&error);
  if (g_cancellable_is_cancelled(read->cancellable.get())) return;
  CopiedTextServer& server = *read->server;
  server.reading_.reset();
  // A copy made while the record was read is that copy's own to serve.
  if (gdk_clipboard_get_content(server.clipboard_) != read->content.get()) return;
  std::shared_ptr<const std::string> record;
  if (written && g_output_stream_close(read->memory.get(), nullptr, nullptr)) {
    auto* memory = G_MEMORY_OUTPUT_STREAM(read->memory.get());
    record = std::make_shared<const std::string>(
        static_cast<const char*>(g_memory_output_stream_get_data(memory)),
        g_memory_output_stream_get_data_size(memory));
  }
  if (CopiedTextOwner* owner = server.owner()) {
    owner->own(CopiedForms{std::move(read->text), std::move(record)});
  }
}

// The web view sets its content from inside its own clipboard call; the shell takes over once that
// call has returned.
void CopiedTextServer::on_changed(GdkClipboard* /*clipboard*/, gpointer self) noexcept {
  auto& server = *static_cast<CopiedTextServer*>(self);
  if (server.pending_take_over_ != 0) return;
  server.pending_take_over_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto& waiting = *static_cast<CopiedTextServer*>(data);
        waiting.pending_take_over_ = 0;
        try {
          waiting.take_over();
        } catch (...) {
          // The web view's own content stays on the clipboard.
        }
        return G_SOURCE_REMOVE;
      },
      self);
}

void CopiedTextServer::take_over() {
  // Every copy of another program, and the shell's own taking of the selection, end up here too.
  if (!gdk_clipboard_is_local(clipboard_) ||
      is_served_text(gdk_clipboard_get_content(clipboard_))) {
    return;
  }
  auto text = copied_text(clipboard_);
  const ClipboardOffer offer = offer_of(clipboard_, text.get());
  if (!shell_serves(offer)) return;
  const bool with_record = std::find(offer.mime_types.begin(), offer.mime_types.end(),
                                     kWebViewRecord) != offer.mime_types.end();
  if (!with_record) {
    if (CopiedTextOwner* served_by = owner()) served_by->own(CopiedForms{std::move(text), nullptr});
    return;
  }
  if (reading_) g_cancellable_cancel(reading_.get());
  reading_ = adopt(g_cancellable_new());
  GdkContentProvider* content = gdk_clipboard_get_content(clipboard_);
  auto read = std::make_unique<RecordRead>(
      RecordRead{this, adopt(static_cast<GCancellable*>(g_object_ref(reading_.get()))),
                 adopt(static_cast<GdkContentProvider*>(g_object_ref(content))),
                 adopt(g_memory_output_stream_new_resizable()), std::move(text)});
  GOutputStream* memory = read->memory.get();
  // Providers compare mime types by their interned address.
  gdk_content_provider_write_mime_type_async(
      content, g_intern_string(std::string(kWebViewRecord).c_str()), memory, G_PRIORITY_DEFAULT,
      reading_.get(), on_record_read, read.release());
}

}  // namespace quarn::shell::gtk
