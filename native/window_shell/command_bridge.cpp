/*
 * Routes page messages to handlers registered by service name. dispatch and dispatch_binary wrap
 * the caller's reply in an adapter that turns a JSON result into wire text or bytes, then
 * dispatch_to runs route under a catch-all so any exception becomes a rejection. route decodes the
 * envelope, checks its shape, asks the access decision about the key, parses it and hands the
 * command, arguments and reply to the handler.
 */
#include "window_shell/command_bridge.h"

#include <exception>
#include <memory>

#include "window_shell/core_services.h"
#include "window_shell/wire.h"

namespace quarn::shell {
namespace {

constexpr std::string_view kPrefix = "plugin:";

Reply text_reply_adapter(TextReply reply) {
  return Reply([reply = std::move(reply)](Result<Json> result) {
    if (result) {
      reply(encode_wire(result.value()));
    } else {
      reply(result.error());
    }
  });
}

// A binary JSON value leaves as its raw bytes, moved out of the result; any other value leaves as
// its wire text.
Reply binary_reply_adapter(BinaryReply reply) {
  return Reply([reply = std::move(reply)](Result<Json> result) {
    if (!result) return reply(result.error());
    Json& value = result.value();
    if (value.is_binary()) {
      std::vector<std::uint8_t>& bytes = value.get_binary();
      return reply(BinaryAnswer(std::move(bytes)));
    }
    reply(BinaryAnswer(encode_wire(value)));
  });
}

}  // namespace

std::optional<CommandKey> parse_command_key(std::string_view key) {
  if (!key.starts_with(kPrefix)) return std::nullopt;
  key.remove_prefix(kPrefix.size());
  const auto bar = key.find('|');
  // "plugin:http|fetch" passes, "plugin:|fetch" and "plugin:http|" do not; the first bar splits,
  // so "plugin:http|a|b" gives the command "a|b".
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == key.size()) return std::nullopt;
  return CommandKey{std::string(key.substr(0, bar)), std::string(key.substr(bar + 1))};
}

void CommandBridge::add_handler(std::string service, CommandHandler handler) {
  // A later handler with the same service name replaces the earlier one.
  handlers_.insert_or_assign(std::move(service), std::move(handler));
}

void CommandBridge::dispatch(std::string_view message, const CommandOrigin& origin,
                             TextReply reply) noexcept {
  dispatch_to(message, origin, text_reply_adapter(std::move(reply)));
}

void CommandBridge::dispatch_binary(std::string_view message, const CommandOrigin& origin,
                                    BinaryReply reply) noexcept {
  dispatch_to(message, origin, binary_reply_adapter(std::move(reply)));
}

void CommandBridge::dispatch_to(std::string_view message, const CommandOrigin& origin,
                                Reply reply) noexcept {
  // The reply is shared so that this filter can still answer whatever a handler throws; the Reply
  // itself answers once at most.
  auto shared = std::make_shared<Reply>(std::move(reply));
  try {
    route(message, origin, *shared);
  } catch (const std::exception& error) {
    shared->reject(std::string("internal error: ") + error.what());
  } catch (...) {
    shared->reject("internal error");
  }
}

void CommandBridge::route(std::string_view message, const CommandOrigin& origin, Reply& reply) {
  auto envelope = decode_wire(message);
  if (!envelope) return reply.reject(envelope.error());
  const Json& body = envelope.value();
  if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
    return reply.reject("a bridge message needs a \"cmd\" text");
  }
  const auto& key = body["cmd"].get_ref<const std::string&>();
  // Missing "args" becomes an empty object; present arguments that are not an object are refused.
  const Json args = body.contains("args") ? body["args"] : Json::object();
  if (!args.is_object()) return reply.reject("the arguments of " + key + " must be an object");

  // The access decision sees the full key before parsing, so a refused key is rejected even when
  // no handler exists, and an admitted key that does not parse is answered as unavailable.
  if (auto admitted = access_.check_command(key, origin); !admitted) {
    return reply.reject(admitted.error());
  }
  const auto parsed = parse_command_key(key);
  const auto handler = parsed ? handlers_.find(parsed->service) : handlers_.end();
  if (handler == handlers_.end()) {
    return reply.reject(unavailable_command(key));
  }
  // A handler is found only for a parsed key, so parsed is set here; the reply moves to the
  // handler, which now owns answering.
  handler->second(parsed->command, args, origin, std::move(reply));
}

}  // namespace quarn::shell
