#pragma once

#include <optional>
#include <string>
#include <vector>

#include "window_shell/plugin.h"

namespace quarn::shell::testing {

// A plugin that notes its initialisation and answers "echo" with its arguments, "drop" with
// nothing, "throw" by throwing and "later" by keeping the reply for the test to answer.
class RecordingPlugin final : public Plugin {
 public:
  RecordingPlugin(std::string name, std::vector<std::string>& log)
      : name_(std::move(name)), log_(log) {}

  std::string_view name() const override { return name_; }
  Status initialize(PluginHost& host, const Json& settings) override {
    host_ = &host;
    log_.push_back("init:" + name_ + ":" + settings.dump());
    if (settings.is_object() && settings.contains("fail")) return make_error("bad", "cannot read");
    return success();
  }
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override {
    seen_args = args;
    seen_origin = origin;
    if (command == "echo") return reply.resolve(args);
    if (command == "throw") throw std::runtime_error("boom");
    if (command == "later") {
      kept.emplace(std::move(reply));
      return;
    }
  }
  std::string page_script() const override { return "/* " + name_ + " */"; }
  void urls_opened(const std::vector<std::string>& urls) override {
    log_.push_back("urls:" + name_ + ":" + Json(urls).dump());
  }

  PluginHost* host_ = nullptr;
  Json seen_args;
  CommandOrigin seen_origin;
  std::optional<Reply> kept;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

}  // namespace quarn::shell::testing
