#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "window_shell/plugin.h"

namespace quarn::shell {

// Opens URLs with the system's default handler, within the opener's URL scope. Its page script
// hands link clicks that should leave the application (target "_blank", or Ctrl/Shift held) to that
// command.
class OpenerPlugin final : public Plugin {
 public:
  static constexpr std::string_view kOpenUrlKey = "plugin:opener|open_url";

  // Opens one URL and reports the outcome once, on the main thread.
  using Launcher = std::function<void(const std::string& url, std::function<void(Status)> done)>;

  explicit OpenerPlugin(Launcher launcher);

  std::string_view name() const override { return "opener"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;
  std::string page_script() const override;

 private:
  void open_url(const Json& args, Reply reply);

  Launcher launcher_;
  PluginHost* host_ = nullptr;
};

// The launcher of the desktop: g_app_info_launch_default_for_uri_async.
OpenerPlugin::Launcher system_url_launcher();

}  // namespace quarn::shell
