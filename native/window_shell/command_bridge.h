#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "window_shell/access/access_decision.h"
#include "window_shell/platform.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// "plugin:http|fetch" → {"http", "fetch"}.
struct CommandKey {
  std::string service;
  std::string command;
};
std::optional<CommandKey> parse_command_key(std::string_view key);

using CommandHandler = std::function<void(std::string_view command, const Json& args,
                                          const CommandOrigin& origin, Reply reply)>;

// Turns one page message {"cmd": key, "args": {…}} into one call of a plugin or core service, after
// the access decision admitted the key. Whatever happens, the page gets exactly one reply.
class CommandBridge {
 public:
  explicit CommandBridge(const AccessDecision& access) : access_(access) {}

  void add_handler(std::string service, CommandHandler handler);
  void dispatch(std::string_view message, const CommandOrigin& origin, TextReply reply) noexcept;
  // The same for the binary channel: a reply that is one byte array leaves as its bytes.
  void dispatch_binary(std::string_view message, const CommandOrigin& origin,
                       BinaryReply reply) noexcept;

 private:
  void dispatch_to(std::string_view message, const CommandOrigin& origin, Reply reply) noexcept;
  void route(std::string_view message, const CommandOrigin& origin, Reply& reply);

  const AccessDecision& access_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace quarn::shell
