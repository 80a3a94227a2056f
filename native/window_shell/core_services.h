#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/event_bus.h"
#include "window_shell/plugin.h"
#include "window_shell/shell_context.h"

namespace quarn::shell {

// A built-in service of the shell, answering the commands "plugin:<name>|…".
class CoreService {
 public:
  virtual ~CoreService() = default;
  virtual std::string_view name() const = 0;
  virtual Status initialize() { return success(); }
  virtual void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
                      Reply reply);
};

// Error for a command whose key may be granted but which nothing in this program performs.
Error unavailable_command(std::string_view command_key);

// The core services in the order they are registered and initialised: paths, events, windows, web
// views, application, resources, images, menus.
std::vector<std::unique_ptr<CoreService>> make_core_services(EventBus& events,
                                                             const ShellContext& context);

}  // namespace quarn::shell
