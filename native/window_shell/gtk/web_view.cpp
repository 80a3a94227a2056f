/*
 * Wraps a WebKit web view that shows only the application's own pages and passes two message paths
 * on to the PlatformClient. Page bridge messages arrive as script messages with a reply, and
 * binary-channel messages as user messages from the web-process extension. Each one gets a reply
 * callback built by on_main_thread, so the client may answer from any thread and the answer still
 * reaches WebKit on the main thread. An answer becomes a JavaScript string or error message, or a
 * user-message reply carrying an error, text, inline bytes or a sealed memory file. After a page
 * process ends, a PageRecovery chooses between nothing, a reload that adds a recovered script for
 * one document which on_load_changed takes away on commit, and showing a failure through the
 * registered callback.
 */
#include "window_shell/gtk/web_view.h"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "window_shell/asset_path.h"
#include "window_shell/binary_channel.h"
#include "window_shell/gtk/engine_popovers.h"
#include "window_shell/gtk/owned_file.h"
#include "window_shell/page_script.h"

namespace quarn::shell::gtk {
namespace {

// Lets BytesPtr drop its GBytes reference when it goes out of scope.
struct BytesDeleter {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesDeleter>;

// A reply's text or bytes handed over without a copy, owned by the GBytes from then on. A string
// made from counted bytes also lets the engine keep an ASCII reply as one byte per character
// instead of widening it first.
template <typename Container>
BytesPtr owned_bytes(Container content) {
  // Moved to the heap so its buffer address stays fixed; data and size are read before release
  // hands the container to the GBytes free function.
  auto owned = std::make_unique<Container>(std::move(content));
  const void* data = owned->data();
  const std::size_t size = owned->size();
  return BytesPtr(g_bytes_new_with_free_func(
      data, size, [](gpointer kept) { delete static_cast<Container*>(kept); }, owned.release()));
}

// Answers one page message once, from the main thread, however late the answer comes.
class PendingReply {
 public:
  // Takes its own references to the reply and the context so both outlive the signal handler that
  // delivered them.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(static_cast<JSCContext*>(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // A value becomes a JavaScript string in the page's context; an error is returned to the page as
  // an error message.
  void answer(Result<std::string> result) {
    if (result) {
      auto value = adopt(
          jsc_value_new_string_from_bytes(context_, owned_bytes(std::move(result).value()).get()));
      webkit_script_message_reply_return_value(reply_, value.get());
    } else {
      webkit_script_message_reply_return_error_message(reply_, result.error().message.c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Calls answer on the main thread, at once when already there, however late the answer comes.
template <typename Answer>
std::function<void(Answer)> on_main_thread(std::function<void(Answer)> answer) {
  // Carries the callback and the result across to the main context; the destroy notify frees it
  // after it has run.
  struct Queued {
    std::function<void(Answer)> answer;
    Answer result;
  };
  return [answer = std::move(answer)](Answer result) {
    // A caller that already owns the default context runs the answer inline, with no queued round
    // trip.
    if (g_main_context_is_owner(g_main_context_default())) {
      answer(std::move(result));
      return;
    }
    // nullptr selects the default main context; the result is moved into a heap Queued because the
    // call outlives this lambda.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* queued = static_cast<Queued*>(data);
          queued->answer(std::move(queued->result));
          return G_SOURCE_REMOVE;
        },
        new Queued{answer, std::move(result)},
        [](gpointer data) { delete static_cast<Queued*>(data); });
  };
}

TextReply make_text_reply(WebKitScriptMessageReply* reply, JSCValue* value) {
  // Held by a shared_ptr because std::function needs a copyable callable and PendingReply cannot
  // be copied; the last copy releases the reply.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  return on_main_thread<Result<std::string>>(
      [pending](Result<std::string> result) { pending->answer(std::move(result)); });
}

// The bytes in a sealed shared-memory file, or none when the system refuses one.
std::optional<OwnedFile> memory_file_holding(const std::vector<std::uint8_t>& bytes) {
  // MFD_CLOEXEC keeps the descriptor out of child processes; MFD_ALLOW_SEALING is what lets the
  // seals below be added.
  OwnedFile file(memfd_create("quarn-reply", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!file.valid()) return std::nullopt;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = write(file.get(), bytes.data() + written, bytes.size() - written);
    // An interrupted write is retried; an error or a zero-byte write gives up, and OwnedFile
    // closes the descriptor.
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return std::nullopt;
    written += static_cast<std::size_t>(step);
  }
  // The web process maps what it was given; nobody can change or resize it afterwards.
  if (fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) !=
      0) {
    return std::nullopt;
  }
  // Moved into the optional; the move constructor leaves the local empty so it closes nothing.
  return file;
}

WebKitUserMessage* bytes_reply(std::vector<std::uint8_t> bytes) {
  // Payloads at or above kBinaryFileBytes go as a file descriptor; smaller ones, or any whose
  // memory file fails, go inline as a byte string.
  if (bytes.size() >= kBinaryFileBytes) {
    if (auto file = memory_file_holding(bytes)) {
      // Released so OwnedFile does not close the descriptor the fd list takes over.
      const int descriptor = file->release();
      GUnixFDList* files = g_unix_fd_list_new_from_array(&descriptor, 1);  // owns it from here
      // The byte count travels as the parameter so the receiver knows how much of the file holds
      // the reply.
      WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
          kBinaryFileReply, g_variant_new_uint64(bytes.size()), files);
      // The message keeps its own reference to the list.
      g_object_unref(files);
      return message;
    }
  }
  // The GVariant holds its own reference on the GBytes, so dropping wrapped after the call leaves
  // the bytes alive.
  const BytesPtr wrapped = owned_bytes(std::move(bytes));
  return webkit_user_message_new(
      kBinaryBytesReply, g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, wrapped.get(), TRUE));
}

// Chooses between three reply names: the error reply, the bytes replies made by bytes_reply, and
// the text reply.
WebKitUserMessage* binary_channel_reply(Result<BinaryAnswer> result) {
  if (!result) {
    return webkit_user_message_new(kBinaryErrorReply,
                                   g_variant_new_string(result.error().message.c_str()));
  }
  if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&result.value())) {
    return bytes_reply(std::move(*bytes));
  }
  const auto& text = std::get<std::string>(result.value());
  return webkit_user_message_new(kBinaryTextReply, g_variant_new_string(text.c_str()));
}

PageProcessEnd page_process_end(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return PageProcessEnd::crashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageProcessEnd::exceeded_memory_limit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageProcessEnd::ended_by_program;
  }
  return PageProcessEnd::crashed;  // a reason this engine adds later is still no end we asked for
}

// Answers one message of the binary channel once, with the reply message the extension expects.
BinaryReply make_binary_reply(WebKitUserMessage* message) {
  // Referenced and held by a shared_ptr so the copyable reply callback keeps the message alive
  // until send_reply; the last copy drops it.
  std::shared_ptr<WebKitUserMessage> held(static_cast<WebKitUserMessage*>(g_object_ref(message)),
                                          [](WebKitUserMessage* kept) { g_object_unref(kept); });
  return on_main_thread<Result<BinaryAnswer>>([held](Result<BinaryAnswer> result) {
    webkit_user_message_send_reply(held.get(), binary_channel_reply(std::move(result)));
  });
}

}  // namespace

// The content manager is set up before the view is created so the page script and message handler
// are in place for the first load.
WebView::WebView(WebKitWebContext* context, WebKitNetworkSession* session, PlatformClient& client,
                 std::string label, Automation automation)
    : client_(client),
      label_(std::move(label)),
      content_(adopt(webkit_user_content_manager_new())) {
  // The top frame only: the script carries the token that tells the top frame's messages from
  // those of nested frames, which reach the same message handler.
  const UserScriptPtr script(
      webkit_user_script_new(client_.page_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), script.get());

  const std::string handler(kBridgeHandlerName);
  // nullptr registers the handler in the default script world.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                         handler.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  // The detailed signal name limits delivery to this handler's messages; this is passed raw, which
  // is why the destructor disconnects by data.
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);

  GtkWidget* widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                   "user-content-manager", content_.get(), "is-controlled-by-automation",
                   automation == Automation::on ? TRUE : FALSE, nullptr));
  // ref_sink takes the widget's floating reference so view_ owns it.
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
  switch_off_engine_popovers(view_.get());

  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_.get(), "user-message-received", G_CALLBACK(on_user_message), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_process_terminated), this);

  // Built once here, and added only by load_after_failure, so only a recovery load marks its
  // document.
  recovered_script_.reset(
      webkit_user_script_new(recovered_page_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
}

WebView::~WebView() {
  // Disconnected first: the view's own teardown ends its page process, which is no failure.
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void WebView::load(const std::string& url) {
  const std::string address = page_address(url);
  // A fresh PageRecovery for each explicit load resets the recovery state to the new address.
  recovery_ = PageRecovery(address);
  webkit_web_view_load_uri(view_.get(), address.c_str());
}

// Stored for on_process_terminated to call when recovery chooses show_failure.
void WebView::when_page_keeps_failing(std::function<void()> show_failure) {
  show_failure_ = std::move(show_failure);
}

void WebView::start_documents_with_storage_space(std::uint64_t free_bytes) {
  // A previous storage script is removed first so only the latest free-space figure reaches new
  // documents.
  if (storage_space_script_) {
    webkit_user_content_manager_remove_script(content_.get(), storage_space_script_.get());
  }
  storage_space_script_.reset(webkit_user_script_new(
      storage_space_page_script(free_bytes).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), storage_space_script_.get());
}

// Retries the address recorded the last time recovery chose show_failure.
void WebView::load_again() { load_after_failure(failed_address_); }

void WebView::load_after_failure(const std::string& address) {
  // The flag keeps the recovered script from being added twice when failures repeat before a
  // commit.
  if (!recovered_mark_pending_) {
    webkit_user_content_manager_add_script(content_.get(), recovered_script_.get());
    recovered_mark_pending_ = true;
  }
  webkit_web_view_load_uri(view_.get(), address.c_str());
}

void WebView::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self) noexcept {
  auto& web_view = *static_cast<WebView*>(self);
  // Exceptions are swallowed because this is a GLib signal callback marked noexcept.
  try {
    const char* uri = webkit_web_view_get_uri(view);
    // A null URI is passed on as empty.
    const Recovery recovery =
        web_view.recovery_.on_process_ended(page_process_end(reason), uri != nullptr ? uri : "");
    switch (recovery.step) {
      case RecoveryStep::nothing:
        return;
      case RecoveryStep::reload:
        web_view.load_after_failure(recovery.address);
        return;
      case RecoveryStep::show_failure:
        web_view.failed_address_ = recovery.address;
        // The callback is optional; without one the failed address is still kept for load_again.
        if (web_view.show_failure_) web_view.show_failure_();
        return;
    }
  } catch (...) {
  }
}

Status WebView::deliver(std::uint64_t handler_id, const std::string& event_text) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // Sent as a double because that is the number type JavaScript receives; the event text travels
  // as an argument and is never spliced into the script source.
  g_variant_dict_insert(&arguments, "handlerId", "d", static_cast<double>(handler_id));
  g_variant_dict_insert(&arguments, "eventText", "s", event_text.c_str());
  // No callback is given, so the outcome of the call is not observed and success is returned
  // either way.
  webkit_web_view_call_async_javascript_function(
      view_.get(),
      "const internals = window.__QUARN_SHELL_INTERNALS__;\n"
      "if (internals) internals.deliver(handlerId, eventText);",
      -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, nullptr, nullptr);
  return success();
}

gboolean WebView::on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) noexcept {
  auto& web_view = *static_cast<WebView*>(self);
  try {
    // The reply wrapper is made first so that a malformed message still gets its answer.
    TextReply answer = make_text_reply(reply, value);
    if (!jsc_value_is_string(value)) {
      answer(make_error("invalid_message", "the desktop bridge carries JSON text only"));
      return TRUE;
    }
    char* text = jsc_value_to_string(value);
    // Copied into a std::string before the GLib buffer is freed.
    const std::string message(text);
    g_free(text);
    // The origin carries the window label and the current URI; the client may answer later, from
    // any thread.
    web_view.client_.on_command(message, web_view.origin(), std::move(answer));
  } catch (...) {
    // A throw before the client received answer still gives the page an error.
    webkit_script_message_reply_return_error_message(reply, "internal error");
  }
  // TRUE tells WebKit the message was handled and a reply will follow.
  return TRUE;
}

// Commands of the binary channel come from the web-process extension, which offers the channel to
// the top frame of the application's pages only, so they speak for the top frame; they are decided
// like page bridge commands.
gboolean WebView::on_user_message(WebKitWebView* /*view*/, WebKitUserMessage* message,
                                  gpointer self) noexcept {
  // Other user messages return FALSE so other handlers can take them.
  if (g_strcmp0(webkit_user_message_get_name(message), kBinaryCommandMessage) != 0) return FALSE;
  auto& web_view = *static_cast<WebView*>(self);
  try {
    BinaryReply answer = make_binary_reply(message);
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
      answer(make_error("invalid_message", "the desktop bridge carries JSON text only"));
      return TRUE;
    }
    const std::string text(g_variant_get_string(parameters, nullptr));
    CommandOrigin origin = web_view.origin();
    origin.frame = SenderFrame::top;
    web_view.client_.on_binary_command(text, origin, std::move(answer));
  } catch (...) {
    // A throw before the client received answer still sends the error reply name the extension
    // expects.
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(kBinaryErrorReply, g_variant_new_string("internal error")));
  }
  return TRUE;
}

CommandOrigin WebView::origin() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  // An empty URI stands in when the view has loaded nothing yet.
  return CommandOrigin{label_, uri != nullptr ? uri : ""};
}

gboolean WebView::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer /*self*/) noexcept {
  // Requests to open a new window are refused outright.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Responses and other decision types keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The window shows the application's own pages only; links out go through the opener plugin.
  if (uri == nullptr || !is_own_page(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void WebView::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event,
                              gpointer self) noexcept {
  // Only the commit matters: it is the first point where the new document exists.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& web_view = *static_cast<WebView*>(self);
  // The committed document has run its document-start scripts by now; the next one must not see
  // the mark.
  if (web_view.recovered_mark_pending_) {
    webkit_user_content_manager_remove_script(web_view.content_.get(),
                                              web_view.recovered_script_.get());
    web_view.recovered_mark_pending_ = false;
  }
  try {
    // The client's exceptions are swallowed because the signal callback is noexcept.
    web_view.client_.on_page_committed(web_view.label_);
  } catch (...) {
  }
}

GtkWidget* WebView::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                              gpointer /*self*/) noexcept {
  // Returning null tells WebKit no view was created, so the requested window does not open.
  return nullptr;  // no new windows
}

}  // namespace quarn::shell::gtk
