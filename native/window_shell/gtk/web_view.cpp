#include "window_shell/gtk/web_view.h"

#include <exception>
#include <memory>
#include <string>

#include "window_shell/asset_path.h"
#include "window_shell/page_script.h"

namespace quarn::shell::gtk {
namespace {

struct BytesDeleter {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesDeleter>;

// The reply text handed over without a copy; a string made from counted bytes also lets the engine
// keep an ASCII reply as one byte per character instead of widening it first.
BytesPtr text_bytes(std::string text) {
  auto owned = std::make_unique<std::string>(std::move(text));
  const char* data = owned->data();
  const std::size_t size = owned->size();
  return BytesPtr(g_bytes_new_with_free_func(
      data, size, [](gpointer text) { delete static_cast<std::string*>(text); }, owned.release()));
}

// Answers one page message once, from the main thread, however late the answer comes.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(static_cast<JSCContext*>(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(Result<std::string> result) {
    if (result) {
      auto value = adopt(
          jsc_value_new_string_from_bytes(context_, text_bytes(std::move(result).value()).get()));
      webkit_script_message_reply_return_value(reply_, value.get());
    } else {
      webkit_script_message_reply_return_error_message(reply_, result.error().message.c_str());
    }
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

struct MainThreadAnswer {
  std::shared_ptr<PendingReply> pending;
  Result<std::string> result;
};

TextReply make_text_reply(WebKitScriptMessageReply* reply, JSCValue* value) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  return [pending](Result<std::string> result) {
    if (g_main_context_is_owner(g_main_context_default())) {
      pending->answer(std::move(result));
      return;
    }
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* answer = static_cast<MainThreadAnswer*>(data);
          answer->pending->answer(std::move(answer->result));
          return G_SOURCE_REMOVE;
        },
        new MainThreadAnswer{pending, std::move(result)},
        [](gpointer data) { delete static_cast<MainThreadAnswer*>(data); });
  };
}

}  // namespace

WebView::WebView(WebKitWebContext* context, WebKitNetworkSession* session, PlatformClient& client,
                 std::string label, Automation automation)
    : client_(client),
      label_(std::move(label)),
      content_(adopt(webkit_user_content_manager_new())) {
  // The top frame only: the script carries the token that tells the top frame's messages from
  // those of nested frames, which reach the same message handler.
  auto script =
      webkit_user_script_new(client_.page_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_.get(), script);
  webkit_user_script_unref(script);

  const std::string handler(kBridgeHandlerName);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                         handler.c_str(), nullptr);
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_message), this);

  GtkWidget* widget = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                   "user-content-manager", content_.get(), "is-controlled-by-automation",
                   automation == Automation::on ? TRUE : FALSE, nullptr));
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));

  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
}

WebView::~WebView() {
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
}

void WebView::load(const std::string& url) {
  const std::string address = page_address(url);
  webkit_web_view_load_uri(view_.get(), address.c_str());
}

Status WebView::deliver(std::uint64_t handler_id, const std::string& event_text) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "handlerId", "d", static_cast<double>(handler_id));
  g_variant_dict_insert(&arguments, "eventText", "s", event_text.c_str());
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
    TextReply answer = make_text_reply(reply, value);
    if (!jsc_value_is_string(value)) {
      answer(make_error("invalid_message", "the desktop bridge carries JSON text only"));
      return TRUE;
    }
    char* text = jsc_value_to_string(value);
    const std::string message(text);
    g_free(text);
    const char* uri = webkit_web_view_get_uri(web_view.view_.get());
    const CommandOrigin origin{web_view.label_, uri != nullptr ? uri : ""};
    web_view.client_.on_command(message, origin, std::move(answer));
  } catch (...) {
    webkit_script_message_reply_return_error_message(reply, "internal error");
  }
  return TRUE;
}

gboolean WebView::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer /*self*/) noexcept {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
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
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& web_view = *static_cast<WebView*>(self);
  try {
    web_view.client_.on_page_committed(web_view.label_);
  } catch (...) {
  }
}

GtkWidget* WebView::on_create(WebKitWebView* /*view*/, WebKitNavigationAction* /*action*/,
                              gpointer /*self*/) noexcept {
  return nullptr;  // no new windows
}

}  // namespace quarn::shell::gtk
