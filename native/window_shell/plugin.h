#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "window_shell/access/access_decision.h"
#include "window_shell/state_registry.h"

namespace quarn::shell {

using Json = nlohmann::json;

// The one answer to a page command. Move-only; a reply that is dropped without an answer rejects
// the command, so the page's promise always settles.
class Reply {
 public:
  using Sink = std::function<void(Result<Json>)>;

  explicit Reply(Sink sink) : sink_(std::move(sink)) {}
  Reply(Reply&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
  Reply& operator=(Reply&& other) noexcept {
    if (this != &other) {
      finish(make_error("dropped", "command was dropped without a reply"));
      sink_ = std::exchange(other.sink_, nullptr);
    }
    return *this;
  }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() { finish(make_error("dropped", "command was dropped without a reply")); }

  void resolve(Json value) { finish(std::move(value)); }
  void reject(Error error) { finish(std::move(error)); }
  void reject(std::string message) { finish(make_error("error", std::move(message))); }
  void send(Result<Json> result) { finish(std::move(result)); }
  bool pending() const { return static_cast<bool>(sink_); }

 private:
  void finish(Result<Json> result) {
    if (auto sink = std::exchange(sink_, nullptr)) sink(std::move(result));
  }
  Sink sink_;
};

using ListenerId = unsigned long;

// What the window shell offers its plugins. Everything here is called on the main thread, except
// run_on_main, which any thread may call.
class PluginHost {
 public:
  virtual ~PluginHost() = default;

  // Emits to every page listening now, then to native listeners (nested emits are deferred).
  virtual void emit(std::string_view event, const Json& payload) = 0;
  virtual ListenerId listen(std::string_view event,
                            std::function<void(const Json& payload)> handler) = 0;
  virtual void unlisten(ListenerId id) = 0;

  virtual const AccessDecision& access() const = 0;

  // State shared with the application, stored by type (the deep-link plugin stores DeepLinkLinks).
  virtual StateRegistry& state() = 0;

  // Queues work for the main loop; the way worker threads hand results back.
  virtual void run_on_main(std::function<void()> work) = 0;

  // The native handle of the window with this label (a GtkWindow*), or nullptr. Only plugins inside
  // window_shell/ may cast it; app code never sees GTK types.
  virtual void* native_window(std::string_view label) const = 0;
};

// A plugin of the window shell: named commands invoked as "plugin:<name>|<command>".
class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Called once while the application is built, in registration order, with the plugin's own
  // section of the plugin settings or JSON null. An error fails the build.
  virtual Status initialize(PluginHost& host, const Json& settings) = 0;

  // Handles one granted command. The access decision has already admitted the command key; checks
  // of the arguments (URL and path scopes) are the plugin's, through host.access().
  virtual void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
                      Reply reply) = 0;

  // JavaScript injected into every page at document start, before the page's own scripts.
  virtual std::string page_script() const { return {}; }

  // URLs that the system handed to the program (first start or a second instance).
  virtual void urls_opened(const std::vector<std::string>& /*urls*/) {}
};

using PluginList = std::vector<std::unique_ptr<Plugin>>;

}  // namespace quarn::shell
