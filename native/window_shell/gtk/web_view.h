#pragma once

#include <webkit/webkit.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "window_shell/gtk/gobject_ptr.h"
#include "window_shell/page_recovery.h"
#include "window_shell/platform.h"

namespace quarn::shell::gtk {

enum class Automation { off, on };

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// One web view with the page bridge: the page script at document start, the command handler with
// replies, the navigation rules, and event delivery into the page. When its page process dies it
// loads the page again on its own, or, when the page keeps dying, asks its window to show the
// failure view.
class WebView {
 public:
  WebView(WebKitWebContext* context, WebKitNetworkSession* session, PlatformClient& client,
          std::string label, Automation automation);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  WebKitWebView* view() const { return view_.get(); }
  const std::string& label() const { return label_; }
  // Loads the window's start page.
  void load(const std::string& url);
  Status deliver(std::uint64_t handler_id, const std::string& event_text);
  // Called when the page keeps dying and is not loaded again on its own.
  void when_page_keeps_failing(std::function<void()> show_failure);
  // The user asked for the page again after it kept dying: loads the route it was on.
  void load_again();
  // The free space for web storage that every document loaded from now on starts with.
  void start_documents_with_storage_space(std::uint64_t free_bytes);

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
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self) noexcept;
  // Loads the page again after its process died, marked so that it can tell the user.
  void load_after_failure(const std::string& address);

  PlatformClient& client_;
  std::string label_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  PageRecovery recovery_{""};
  std::function<void()> show_failure_;
  std::string failed_address_;
  // The recovered mark, present in the content manager until the document it is meant for begins.
  UserScriptPtr recovered_script_;
  bool recovered_mark_pending_ = false;
  UserScriptPtr storage_space_script_;
};

}  // namespace quarn::shell::gtk
