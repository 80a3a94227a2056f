// The web-process side of the binary channel (window_shell/binary_channel.h). WebKit loads this
// module into every web process of the program's context. It gives the top frame of the
// application's own pages a post(text) whose replies keep byte arrays as bytes; the shell still
// decides every command it carries, exactly as for the page bridge.
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit/webkit-web-process-extension.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "window_shell/asset_path.h"
#include "window_shell/binary_channel.h"
#include "window_shell/gtk/gobject_ptr.h"
#include "window_shell/gtk/owned_file.h"

namespace quarn::shell::gtk {
namespace {

WebKitWebProcessExtension* the_extension = nullptr;

// Wraps the native send function into a promise and defines the global, before the page's own
// scripts run. The global cannot be replaced or deleted by the page. A reply's bytes land in the
// channel's own scratch array, and the script copies them out: into the Uint8Array `into` where
// they fit (the promise gives the view of them), else into a new array. The engine pins every
// buffer that native code reaches through its C API and refuses to transfer it to a worker
// afterwards, so only the scratch array, which never leaves this script, is ever reached that way;
// a copy in the page costs a few milliseconds for a chunk of megabytes.
std::string install_script() {
  return std::string(R"JS((function (send) {
  "use strict";
  // Kept between replies up to this size, so that a body's chunks reuse one array.
  var KEPT_SCRATCH_BYTES = 4 * 1024 * 1024;
  var scratch = new Uint8Array(0);
  function room(size) {
    if (scratch.length < size) scratch = new Uint8Array(size);
    return scratch;
  }
  function bytesOut(size, into) {
    var bytes = scratch.subarray(0, size);
    var out;
    if (into !== undefined && size <= into.length) {
      into.set(bytes);
      out = into.subarray(0, size);
    } else out = bytes.slice();
    if (scratch.length > KEPT_SCRATCH_BYTES) scratch = new Uint8Array(0);
    return out;
  }
  function post(text, into) {
    if (typeof text !== "string") return Promise.reject(new Error("the desktop bridge carries JSON text only"));
    if (into !== undefined && !(into instanceof Uint8Array)) return Promise.reject(new Error("the bytes of a reply go into a Uint8Array only"));
    return new Promise(function (resolve, reject) {
      send(text, room,
        function (reply) { resolve(typeof reply === "number" ? bytesOut(reply, into) : reply); },
        function (message) { reject(new Error(message)); });
    });
  }
  Object.defineProperty(window, ")JS") +
         std::string(kBinaryChannelGlobal) + R"JS(", { value: Object.freeze({ post: post }),
    enumerable: false, configurable: false, writable: false });
}))JS";
}

// One post(text, into) waiting for the shell's reply: the promise's two settling functions and the
// script's room(size), which gives the scratch array a reply's bytes are written into.
class PendingCall {
 public:
  PendingCall(JSCValue* room, JSCValue* resolve, JSCValue* reject)
      : room_(static_cast<JSCValue*>(g_object_ref(room))),
        resolve_(static_cast<JSCValue*>(g_object_ref(resolve))),
        reject_(static_cast<JSCValue*>(g_object_ref(reject))) {}

  void resolve(JSCValue* value) { call(resolve_.get(), value); }
  void reject(const char* message) {
    auto text = adopt(jsc_value_new_string(context(), message));
    call(reject_.get(), text.get());
  }
  JSCContext* context() const { return jsc_value_get_context(resolve_.get()); }

  // Resolves with `size` bytes that `fill` writes into the scratch array, which the script copies
  // out at once. False when no array could be filled. The bytes are always copied: an array buffer
  // over the message's own memory (jsc_value_new_array_buffer) has crashed the web process.
  template <typename Fill>
  bool resolve_with_bytes(std::size_t size, Fill fill) {
    auto wanted = adopt(jsc_value_new_number(context(), static_cast<double>(size)));
    auto scratch =
        adopt(jsc_value_function_call(room_.get(), JSC_TYPE_VALUE, wanted.get(), G_TYPE_NONE));
    if (!is_byte_array(scratch.get())) return false;
    gsize room = 0;
    void* into = jsc_value_typed_array_get_data(scratch.get(), &room);
    if (size > room || (size > 0 && (into == nullptr || !fill(into)))) return false;
    resolve(wanted.get());
    return true;
  }

 private:
  static bool is_byte_array(JSCValue* value) {
    return value != nullptr && jsc_value_is_typed_array(value) &&
           jsc_value_typed_array_get_type(value) == JSC_TYPED_ARRAY_UINT8;
  }
  static void call(JSCValue* function, JSCValue* argument) {
    auto ignored = adopt(jsc_value_function_call(function, JSC_TYPE_VALUE, argument, G_TYPE_NONE));
  }

  GObjectPtr<JSCValue> room_;
  GObjectPtr<JSCValue> resolve_;
  GObjectPtr<JSCValue> reject_;
};

bool resolve_with_message_bytes(PendingCall& call, GVariant* parameters) {
  gsize size = 0;
  const void* bytes = g_variant_get_fixed_array(parameters, &size, 1);
  return call.resolve_with_bytes(size, [&](void* into) {
    std::memcpy(into, bytes, size);
    return true;
  });
}

// The bytes of the shared-memory file the shell passed; false when it is missing or shorter than
// announced.
bool resolve_with_file_bytes(PendingCall& call, WebKitUserMessage* reply, GVariant* parameters) {
  const guint64 size = g_variant_get_uint64(parameters);
  GUnixFDList* files = webkit_user_message_get_fd_list(reply);
  if (files == nullptr || g_unix_fd_list_get_length(files) != 1) return false;
  const OwnedFile file(g_unix_fd_list_get(files, 0, nullptr));
  struct stat status {};
  if (!file.valid() || fstat(file.get(), &status) != 0 ||
      static_cast<guint64>(status.st_size) < size) {
    return false;
  }
  return call.resolve_with_bytes(size, [&](void* into) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, file.get(), 0);
    if (mapped == MAP_FAILED) return false;
    std::memcpy(into, mapped, size);
    munmap(mapped, size);
    return true;
  });
}

void settle(PendingCall& call, WebKitUserMessage* reply) {
  const std::string name = webkit_user_message_get_name(reply);
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (name == kBinaryBytesReply && parameters != nullptr &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) {
    if (resolve_with_message_bytes(call, parameters)) return;
    return call.reject("the desktop program's reply could not be read");
  }
  if (name == kBinaryFileReply && parameters != nullptr &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE_UINT64)) {
    if (resolve_with_file_bytes(call, reply, parameters)) return;
    return call.reject("the desktop program's reply could not be read");
  }
  const bool is_text =
      parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING);
  if (name == kBinaryTextReply && is_text) {
    auto text =
        adopt(jsc_value_new_string(call.context(), g_variant_get_string(parameters, nullptr)));
    return call.resolve(text.get());
  }
  if (name == kBinaryErrorReply && is_text) {
    return call.reject(g_variant_get_string(parameters, nullptr));
  }
  call.reject("the desktop program sent an invalid reply");
}

void on_reply(GObject* page, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  try {
    GError* error = nullptr;
    auto reply =
        adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error));
    if (!reply) {
      call->reject(error != nullptr ? error->message : "the desktop program did not answer");
      if (error != nullptr) g_error_free(error);
      return;
    }
    settle(*call, reply.get());
  } catch (...) {
    // The page is left with an unsettled promise rather than a dead web process.
  }
}

// send(text, room, resolve, reject), bound to one page by its id.
void send_command(const char* text, JSCValue* room, JSCValue* resolve, JSCValue* reject,
                  gpointer page_id) noexcept {
  try {
    auto call = std::make_unique<PendingCall>(room, resolve, reject);
    WebKitWebPage* page =
        webkit_web_process_extension_get_page(the_extension, *static_cast<guint64*>(page_id));
    if (page == nullptr || text == nullptr)
      return call->reject("the desktop bridge is not available");
    WebKitUserMessage* message =
        webkit_user_message_new(kBinaryCommandMessage, g_variant_new_string(text));
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call.release());
  } catch (...) {
  }
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer /*data*/) noexcept {
  try {
    // Only the top frame of the application's own pages gets the channel; other frames and other
    // documents never see it.
    const char* uri = webkit_frame_get_uri(frame);
    if (!webkit_frame_is_main_frame(frame) || uri == nullptr || !is_app_page(uri)) return;
    auto context = adopt(webkit_frame_get_js_context_for_script_world(frame, world));
    const std::string script = install_script();
    auto install = adopt(jsc_context_evaluate(context.get(), script.c_str(), -1));
    auto send = adopt(jsc_value_new_function(
        context.get(), "send", G_CALLBACK(send_command), new guint64(webkit_web_page_get_id(page)),
        [](gpointer id) { delete static_cast<guint64*>(id); }, G_TYPE_NONE, 4, G_TYPE_STRING,
        JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE));
    if (!install || !jsc_value_is_function(install.get())) return;
    auto done =
        adopt(jsc_value_function_call(install.get(), JSC_TYPE_VALUE, send.get(), G_TYPE_NONE));
  } catch (...) {
  }
}

}  // namespace
}  // namespace quarn::shell::gtk

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(
    WebKitWebProcessExtension* extension) {
  quarn::shell::gtk::the_extension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(quarn::shell::gtk::on_window_object_cleared), nullptr);
}
