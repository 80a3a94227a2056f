#pragma once

#include <string>
#include <string_view>

#include "window_shell/plugin.h"

namespace quarn::shell {

// File access for the pages, limited to the paths that the file-system scope admits (in this
// program: the paths the user picked in a dialog). Paths must be absolute; they are normalised
// before the scope check, so "/picked/../elsewhere" is checked as "/elsewhere".
class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;

 private:
  Result<std::string> admitted_path(std::string_view command, const Json& args) const;

  PluginHost* host_ = nullptr;
};

}  // namespace quarn::shell
