#pragma once

#include <webkit/webkit.h>

#include <cstdint>
#include <memory>
#include <string>

#include "window_shell/gtk/gobject_ptr.h"
#include "window_shell/platform.h"

namespace quarn::shell::gtk {

enum class Automation { off, on };

// One web view with the page bridge: the page script at document start, the command handler with
// replies, the navigation rules, and event delivery into the page.
class WebView {
 public:
  WebView(WebKitWebContext* context, WebKitNetworkSession* session, PlatformClient& client,
          std::string label, Automation automation);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  WebKitWebView* view() const { return view_.get(); }
  const std::string& label() const { return label_; }
  void load(const std::string& url);
  Status deliver(std::uint64_t handler_id, const std::string& event_text);

 private:
  // Where a command of this view comes from.
  CommandOrigin origin() const;

  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self) noexcept;
  static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message,
                                  gpointer self) noexcept;
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action,
                              gpointer self) noexcept;

  PlatformClient& client_;
  std::string label_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
};

}  // namespace quarn::shell::gtk
