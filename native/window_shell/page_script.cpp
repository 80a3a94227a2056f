/*
 * Builds the scripts injected at document start from fixed JavaScript templates by textual
 * placeholder substitution. `page_script` fills the bridge template with JSON-quoted values,
 * appends the keyboard menu script and wraps each plugin script in its own try block. The other
 * two builders produce small scripts that each define one read-only window global.
 */
#include "window_shell/page_script.h"

#include <nlohmann/json.hpp>
#include <string>

#include "window_shell/version.h"

namespace quarn::shell {
namespace {

// TOP_FRAME_TOKEN, HANDLER_NAME and SHELL_VERSION are replaced by JSON literals. The early return
// keeps a second run from redefining the non-configurable globals, which would throw.
constexpr std::string_view kBridgeScript = R"JS((function () {
  "use strict";
  if (window.__QUARN_SHELL_INTERNALS__) return;
  var token = TOP_FRAME_TOKEN;
  // Taken now, before any script of the page runs: a page that later replaces the handler's
  // postMessage, the message handlers or Reflect.apply must never be handed the token.
  var apply = Reflect.apply;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers[HANDLER_NAME];
  var postMessage = handler && handler.postMessage;
  var callbacks = new Map();
  var internals = {
    post: function (text) {
      if (typeof postMessage !== "function") return Promise.reject(new Error("the desktop bridge is not available"));
      if (typeof text !== "string") return Promise.reject(new Error("the desktop bridge carries JSON text only"));
      return apply(postMessage, handler, [token + text]).then(function (reply) { return String(reply); });
    },
    callbacks: callbacks,
    deliver: function (handlerId, eventText) {
      var callback = callbacks.get(handlerId);
      if (typeof callback === "function") callback(eventText);
    }
  };
  Object.defineProperty(window, "__QUARN_SHELL_INTERNALS__", { value: internals, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, "__QUARN_SHELL__", { value: Object.freeze({ version: SHELL_VERSION }), enumerable: false, configurable: false, writable: false });
})();
)JS";

// This engine opens no page menu from the keyboard, and its own popover is switched off: the
// context-menu key and Shift+F10 that the page left alone send the focused element the event a
// right-click on it would, as browsers do. It listens last, on the window, so a page that handles
// the key itself keeps it.
constexpr std::string_view kKeyboardMenuScript = R"JS((function () {
  "use strict";
  window.addEventListener("keydown", function (event) {
    var onlyShift = event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
    var menuKey = event.key === "ContextMenu" || (event.key === "F10" && onlyShift);
    if (!menuKey || event.defaultPrevented || event.isComposing || event.repeat) return;
    var target = document.activeElement || document.body;
    if (!target) return;
    event.preventDefault();
    var box = target.getBoundingClientRect();
    var within = function (value, limit) { return Math.round(Math.min(Math.max(value, 0), Math.max(limit - 1, 0))); };
    target.dispatchEvent(new MouseEvent("contextmenu", {
      bubbles: true, cancelable: true, composed: true, view: window, button: 0, buttons: 0,
      clientX: within(box.left + box.width / 2, window.innerWidth),
      clientY: within(box.top + box.height / 2, window.innerHeight)
    }));
  });
})();
)JS";

// The search resumes after the inserted text, so a replacement containing `from` is not expanded
// again. For example, "a FREE_BYTES b" with "42" matches at 2 and resumes at 4.
void replace_all(std::string& text, std::string_view from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

constexpr std::string_view kRecoveredScript = R"JS((function () {
  "use strict";
  Object.defineProperty(window, "__QUARN_SHELL_RECOVERED__", { value: true, enumerable: false, configurable: false, writable: false });
})();
)JS";

constexpr std::string_view kStorageSpaceScript = R"JS((function () {
  "use strict";
  Object.defineProperty(window, "__QUARN_SHELL_STORAGE_SPACE__", { value: Object.freeze({ freeBytes: FREE_BYTES }), enumerable: false, configurable: false, writable: false });
})();
)JS";

}  // namespace

// The number is inserted as bare decimal digits, so 1048576 yields `{ freeBytes: 1048576 }`.
std::string storage_space_page_script(std::uint64_t free_bytes) {
  std::string script(kStorageSpaceScript);
  replace_all(script, "FREE_BYTES", std::to_string(free_bytes));
  return script;
}

std::string recovered_page_script() { return std::string(kRecoveredScript); }

std::string page_script(const std::vector<std::string>& plugin_scripts,
                        std::string_view top_frame_token) {
  std::string script(kBridgeScript);
  // `dump` yields a quoted string with quotes and backslashes escaped, so each value lands as one
  // JavaScript string literal.
  replace_all(script, "TOP_FRAME_TOKEN", nlohmann::json(top_frame_token).dump());
  replace_all(script, "HANDLER_NAME", nlohmann::json(kBridgeHandlerName).dump());
  replace_all(script, "SHELL_VERSION", nlohmann::json(kShellVersion).dump());
  script += kKeyboardMenuScript;
  for (const auto& plugin_script : plugin_scripts) {
    // Empty plugin scripts are skipped. The newline before the closing brace keeps a trailing line
    // comment in a plugin script from swallowing the brace, and the catch stops one throwing
    // script from halting those after it.
    if (plugin_script.empty()) continue;
    script += "try {\n";
    script += plugin_script;
    script += "\n} catch (error) {}\n";
  }
  return script;
}

}  // namespace quarn::shell
