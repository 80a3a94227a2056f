#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/command_bridge.h"
#include "window_shell/core_services.h"
#include "window_shell/event_bus.h"
#include "window_shell/platform.h"
#include "window_shell/plugin.h"
#include "window_shell/shell_context.h"
#include "window_shell/state_registry.h"

namespace quarn::shell {

class App;

// A cheap copy that refers to the running application: what the program's setup hook and its event
// handlers hold. Main thread only.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<App> app) : app_(std::move(app)) {}

  // Emits to every page listening now, then to native listeners.
  Status emit(std::string_view event, const Json& payload) const;
  // Listens at application level, for events emitted to any target.
  ListenerId listen(std::string_view event, NativeEventHandler handler) const;
  // Emits of this event that no page hears wait for the next page listener of it, the newest
  // `at_most` of them.
  void keep_until_a_page_listens(std::string_view event, std::size_t at_most) const;
  StateRegistry& state() const;

  App& app() const { return *app_; }

 private:
  std::shared_ptr<App> app_;
};

using SetupHook = std::function<Status(const AppHandle& app)>;

enum class RunEvent { ready, exit };
using RunEventCallback = std::function<void(RunEvent event)>;

// The application: its context, plugins, core services, event bus, state and command bridge, on
// top of a platform that runs the loop.
class App final : public PluginHost,
                  public PlatformClient,
                  public std::enable_shared_from_this<App> {
 public:
  struct Parts {
    ShellContext context;
    PluginList plugins;
    SetupHook setup;
    std::unique_ptr<Platform> platform;
    std::ostream* report = nullptr;  // where fatal reports go; standard error when unset
  };

  // Builds in a fixed order; the first step that fails ends the build with its error.
  static Result<std::shared_ptr<App>> build(Parts parts);

  // Runs the event loop; returns the exit status (101 when the start inside the loop failed).
  int run(RunEventCallback on_event);
  // Ends the event loop; run then returns this status.
  void exit(int status) { platform_->quit(status); }

  // The steps of building and starting, in the order they happened ("core:event", "plugin:http",
  // …).
  const std::vector<std::string>& start_log() const { return start_log_; }
  const ShellContext& context() const { return context_; }
  // What the page script puts in front of every message of the top frame.
  const std::string& top_frame_token() const { return top_frame_token_; }
  EventBus& events() { return events_; }
  AppHandle handle() { return AppHandle(shared_from_this()); }

  // PluginHost
  void emit(std::string_view event, const Json& payload) override;
  ListenerId listen(std::string_view event,
                    std::function<void(const Json& payload)> handler) override;
  void unlisten(ListenerId id) override;
  const AccessDecision& access() const override { return *context_.access; }
  StateRegistry& state() override { return state_; }
  void run_on_main(std::function<void()> work) override;
  void* native_window(std::string_view label) const override;

  // PlatformClient
  void on_ready() override;
  void on_urls_opened(const std::vector<std::string>& urls) override;
  void on_command(std::string_view message, const CommandOrigin& origin, TextReply reply) override;
  void on_binary_command(std::string_view message, const CommandOrigin& origin,
                         BinaryReply reply) override;
  void on_page_committed(std::string_view webview_label) override;
  void on_storage_space(std::uint64_t free_bytes) override;
  std::string page_script() const override;
  AssetResponse serve_asset(std::string_view request_path) const override;

  explicit App(Parts parts);

 private:
  Status build_steps();
  Status start_in_loop();
  void report_fatal(const std::string& text);

  ShellContext context_;
  PluginList plugins_;
  SetupHook setup_;
  std::unique_ptr<Platform> platform_;
  std::ostream* report_;
  EventBus events_;
  StateRegistry state_;
  CommandBridge bridge_;
  std::vector<std::unique_ptr<CoreService>> services_;
  std::vector<std::string> start_log_;
  RunEventCallback on_event_;
  std::string top_frame_token_;
  bool started_ = false;
};

// Collects plugins and the setup hook, then builds the application from a context.
class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& report_to(std::ostream& report);

  const PluginList& plugins() const { return plugins_; }

  Result<std::shared_ptr<App>> build(ShellContext context, std::unique_ptr<Platform> platform) &&;

 private:
  PluginList plugins_;
  SetupHook setup_ = [](const AppHandle&) { return success(); };
  std::ostream* report_ = nullptr;
};

}  // namespace quarn::shell
