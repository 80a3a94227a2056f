/*
 * Opens URLs from the page through a launcher given at construction, and supplies a page script
 * that sends _blank, ctrl- and shift-clicked links with http, https, mailto or tel schemes to
 * "open_url" instead of the webview. open_url checks its arguments, refuses a named program, and
 * checks the URL against the host's scope for kOpenUrlKey before launching. initialize must run
 * first so the host is known. The reply is settled when the launcher reports its outcome.
 */
#include "window_shell/plugins/opener_plugin.h"

#include <memory>
#include <utility>

#include "window_shell/plugins/plugin_args.h"

namespace quarn::shell {
namespace {

// Runs after the page's own click handlers (window, bubbling phase), so a cancelled click stays
// cancelled.
constexpr const char* kLinkClickScript = R"js((function () {
  "use strict";
  var schemes = ["http:", "https:", "mailto:", "tel:"];
  function linkOf(event) {
    var path = typeof event.composedPath === "function" ? event.composedPath() : [];
    for (var i = 0; i < path.length; i += 1) {
      var node = path[i];
      if (node && node.tagName && node.tagName.toLowerCase() === "a") return node;
    }
    var target = event.target;
    return target && typeof target.closest === "function" ? target.closest("a") : null;
  }
  window.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = linkOf(event);
    if (!link || !link.href) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(link.href); } catch (error) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    var internals = window.__QUARN_SHELL_INTERNALS__;
    if (!internals) return;
    event.preventDefault();
    internals.post(JSON.stringify({ cmd: "plugin:opener|open_url", args: { url: link.href } }))
      .catch(function () {});
  });
})();
)js";

}  // namespace

OpenerPlugin::OpenerPlugin(Launcher launcher) : launcher_(std::move(launcher)) {}

Status OpenerPlugin::initialize(PluginHost& host, const Json& /*settings*/) {
  host_ = &host;
  return success();
}

void OpenerPlugin::handle(std::string_view command, const Json& args,
                          const CommandOrigin& /*origin*/, Reply reply) {
  if (command == "open_url") {
    open_url(args, std::move(reply));
    return;
  }
  reply.reject(make_error("unknown_command", "opener has no command " + std::string(command)));
}

std::string OpenerPlugin::page_script() const { return kLinkClickScript; }

void OpenerPlugin::open_url(const Json& args, Reply reply) {
  auto url = required_string(args, "url");
  if (!url) return reply.reject(url.error());
  auto with = optional_string(args, "with");
  if (!with) return reply.reject(with.error());
  // Any non-null `with` is refused, even an empty one.
  if (with.value()) {
    return reply.reject(
        make_error("unsupported", "opening a URL with a named program is not supported"));
  }
  // Before initialize runs, host_ is null and no URL can be checked.
  if (host_ == nullptr) return reply.reject("the opener plugin is not initialised");
  if (auto allowed = host_->access().check_url_scope(kOpenUrlKey, *url); !allowed) {
    return reply.reject(allowed.error());
  }
  // The reply moves into shared ownership so the launcher's callback can settle it after open_url
  // has returned.
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  launcher_(*url, [shared_reply](Status outcome) {
    if (outcome) {
      shared_reply->resolve(nullptr);
    } else {
      shared_reply->reject(outcome.error());
    }
  });
}

}  // namespace quarn::shell
