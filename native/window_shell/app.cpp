/*
 * Builds and runs the application. App::build checks the parts, makes the top-frame token and runs
 * build_steps, which brings up the platform's runtime and menu, then the core services, then the
 * plugins, registering each with the command bridge under its name and recording each finished
 * step in start_log_. Afterwards the platform drives the App through its PlatformClient methods:
 * on_ready runs start_in_loop once, and commands pass to the bridge. AppHandle and the PluginHost
 * methods forward to the event bus, the state registry and the platform, while Builder gathers
 * plugins, the setup hook and the report stream and moves them into App::build.
 */
#include "window_shell/app.h"

#include <exception>
#include <iostream>

#include "window_shell/page_script.h"
#include "window_shell/storage_space.h"
#include "window_shell/top_frame_token.h"

namespace quarn::shell {
namespace {

Error null_platform_error() { return make_error("no_platform", "the application has no platform"); }

}  // namespace

Status AppHandle::emit(std::string_view event, const Json& payload) const {
  return app_->events().emit(event, payload);
}

ListenerId AppHandle::listen(std::string_view event, NativeEventHandler handler) const {
  auto id = app_->events().listen(event, EventTarget::any(), std::move(handler));
  // A listener the bus refuses yields the id 0 instead of an error.
  return id ? *id : 0;
}

void AppHandle::keep_until_a_page_listens(std::string_view event, std::size_t at_most) const {
  app_->events().keep_until_a_page_listens(event, at_most);
}

StateRegistry& AppHandle::state() const { return app_->state(); }

// events_ is built from *platform_ and bridge_ from *context_.access, so both must be non-null;
// App::build checks them before constructing, and the header declares context_ and platform_ ahead
// of events_ and bridge_ so they are set first.
App::App(Parts parts)
    : context_(std::move(parts.context)),
      plugins_(std::move(parts.plugins)),
      setup_(std::move(parts.setup)),
      platform_(std::move(parts.platform)),
      report_(parts.report != nullptr ? parts.report : &std::cerr),
      events_(*platform_),
      bridge_(*context_.access) {
  // A page that is loading when a figure comes hears it as soon as it listens; only the newest
  // figure matters.
  events_.keep_until_a_page_listens(kStorageSpaceEvent, 1);
}

// The null checks and the token come before any App exists, so these failures build nothing.
Result<std::shared_ptr<App>> App::build(Parts parts) {
  if (!parts.platform) return null_platform_error();
  if (!parts.context.access) return make_error("no_access", "the context has no access decision");
  if (!parts.context.assets) return make_error("no_assets", "the context has no asset source");
  auto token = make_top_frame_token();
  if (!token) return token.error();
  // Step one: the application record from the context, the plugin list and the setup hook.
  auto app = std::make_shared<App>(std::move(parts));
  app->top_frame_token_ = std::move(token).value();
  // A failing step returns its error and the App is dropped; steps already done, such as the
  // created runtime, are not undone here.
  if (auto built = app->build_steps(); !built) return built.error();
  return app;
}

// start_log_ gets each entry only after its step succeeded, so after a failure the last entry
// names the last step that worked, e.g. "runtime" when installing the menu failed.
Status App::build_steps() {
  start_log_.push_back("record");
  platform_->attach(*this);
  if (auto status = platform_->create_runtime(context_); !status) return status;
  start_log_.push_back("runtime");
  if (auto status = platform_->route_menu_events(); !status) return status;
  start_log_.push_back("menu-events");
  if (auto status = platform_->install_menu(default_menu(context_.product_name)); !status) {
    return status;
  }
  start_log_.push_back("default-menu");

  services_ = make_core_services(events_, context_);
  for (const auto& service : services_) {
    if (auto status = service->initialize(); !status) return status;
    CoreService* raw = service.get();
    bridge_.add_handler(
        std::string(service->name()),
        [raw](std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) { raw->handle(command, args, origin, std::move(reply)); });
    start_log_.push_back("core:" + std::string(service->name()));
  }
  // The data channel carries nothing the pages use here; its key stays unanswered by design.
  start_log_.push_back("channel");

  for (const auto& plugin : plugins_) {
    const std::string name(plugin->name());
    const auto section = context_.plugin_settings.find(name);
    // A plugin without a section in plugin_settings receives JSON null, not an empty object.
    const Json settings = section == context_.plugin_settings.end() ? Json(nullptr) : *section;
    if (auto status = plugin->initialize(*this, settings); !status) {
      // The plugin's error code is kept and its message prefixed, e.g. "plugins.http: bad
      // timeout".
      return make_error(status.error().code, "plugins." + name + ": " + status.error().message);
    }
    Plugin* raw = plugin.get();
    bridge_.add_handler(
        name, [raw](std::string_view command, const Json& args, const CommandOrigin& origin,
                    Reply reply) { raw->handle(command, args, origin, std::move(reply)); });
    start_log_.push_back("plugin:" + name);
  }
  return success();
}

int App::run(RunEventCallback on_event) {
  on_event_ = std::move(on_event);
  // Blocks until the platform's loop ends; the exit event is sent only afterwards, and an
  // exception from it is swallowed so the loop's status is still returned.
  const int status = platform_->run();
  if (on_event_) {
    try {
      on_event_(RunEvent::exit);
    } catch (...) {
      // The run-event callback has no say in how the process ends.
    }
  }
  return status;
}

void App::on_ready() {
  // Guards against a second ready notification running start-up twice.
  if (started_) return;
  started_ = true;
  // Preset so that an exception of no std::exception type, caught below, still reports "start-up
  // failed".
  Status started = make_error("internal", "start-up failed");
  try {
    started = start_in_loop();
  } catch (const std::exception& error) {
    started = make_error("internal", error.what());
  } catch (...) {
  }
  if (!started) {
    report_fatal("Failed to setup app: " + started.error().message);
    // run returns this 101 once the loop ends.
    platform_->quit(101);
    return;
  }
  if (on_event_) {
    try {
      on_event_(RunEvent::ready);
    } catch (...) {
    }
  }
}

Status App::start_in_loop() {
  for (const auto& window : context_.windows) {
    if (!window.create_at_start) continue;
    // Windows are created in the context's order; the first failure stops start-up and later
    // windows are not created.
    if (auto created = platform_->create_window(window); !created) return created;
    start_log_.push_back("window:" + window.label);
  }
  // Runs after the start windows and before the setup hook, the order AssetSource::prepare
  // describes.
  context_.assets->prepare();
  start_log_.push_back("assets-prepared");
  if (auto status = setup_(handle()); !status) return status;
  start_log_.push_back("setup");
  return success();
}

void App::report_fatal(const std::string& text) {
  *report_ << text << '\n';
  report_->flush();
}

void App::on_urls_opened(const std::vector<std::string>& urls) {
  for (const auto& plugin : plugins_) {
    try {
      plugin->urls_opened(urls);
    } catch (...) {
      // A plugin that fails on opened URLs must not keep the others from seeing them.
    }
  }
}

void App::on_command(std::string_view message, const CommandOrigin& origin, TextReply reply) {
  CommandOrigin sender = origin;
  // The sender counts as the top frame only when take_top_frame_token finds the token in the
  // message; anything else is treated as nested.
  sender.frame =
      take_top_frame_token(message, top_frame_token_) ? SenderFrame::top : SenderFrame::nested;
  bridge_.dispatch(message, sender, std::move(reply));
}

void App::on_binary_command(std::string_view message, const CommandOrigin& origin,
                            BinaryReply reply) {
  // Here the origin passes unchanged: no token check, so its frame stays as the platform gave it.
  bridge_.dispatch_binary(message, origin, std::move(reply));
}

void App::on_page_committed(std::string_view webview_label) {
  events_.forget_pages_of(webview_label);
}

void App::on_storage_space(std::uint64_t free_bytes) {
  // Nobody to report a failed emit to; the next figure tries again.
  (void)events_.emit(kStorageSpaceEvent, Json{{"freeBytes", free_bytes}});
}

std::string App::page_script() const {
  std::vector<std::string> scripts;
  // One script per plugin, in plugin order, combined with the token into the page script.
  for (const auto& plugin : plugins_) scripts.push_back(plugin->page_script());
  return shell::page_script(scripts, top_frame_token_);
}

AssetResponse App::serve_asset(std::string_view request_path) const {
  return context_.assets->serve(request_path);
}

void App::emit(std::string_view event, const Json& payload) {
  // A plugin's emit has nobody to report a failure to; the bus already keeps listeners apart.
  (void)events_.emit(event, payload);
}

ListenerId App::listen(std::string_view event, std::function<void(const Json& payload)> handler) {
  auto id = events_.listen(
      event, EventTarget::any(),
      [handler = std::move(handler)](const EventMessage& message) { handler(message.payload); });
  return id ? *id : 0;
}

void App::unlisten(ListenerId id) { events_.unlisten(id); }

void App::run_on_main(std::function<void()> work) { platform_->run_on_main(std::move(work)); }

void* App::native_window(std::string_view label) const { return platform_->native_window(label); }

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::report_to(std::ostream& report) {
  report_ = &report;
  return *this;
}

Result<std::shared_ptr<App>> Builder::build(ShellContext context,
                                            std::unique_ptr<Platform> platform) && {
  return App::build(App::Parts{std::move(context), std::move(plugins_), std::move(setup_),
                               std::move(platform), report_});
}

}  // namespace quarn::shell
