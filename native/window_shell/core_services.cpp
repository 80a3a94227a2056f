/*
 * Builds the shell's built-in services, each answering the commands routed to it by its name.
 * EventService checks each command's arguments and forwards them to the EventBus, and
 * ApplicationService answers from the ShellContext. The other services are InertService instances,
 * which override no handler, so every command they get, like any command a service does not
 * recognise, falls through to CoreService::handle and is rejected as unavailable.
 */
#include "window_shell/core_services.h"

#include "window_shell/version.h"

namespace quarn::shell {
namespace {

// A service whose commands this program does not perform; it still registers, so its keys answer
// with a clear error instead of an unknown-service one.
class InertService final : public CoreService {
 public:
  // Has no handle override, so the base class rejects every command it receives.
  explicit InertService(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }

 private:
  std::string name_;
};

// A missing key and a value of another type both give the same invalid_args error naming the key.
Result<std::string> text_argument(const Json& args, std::string_view name) {
  const auto found = args.find(name);
  if (found == args.end() || !found->is_string()) {
    return make_error("invalid_args", "missing text argument `" + std::string(name) + "`");
  }
  return found->get<std::string>();
}

Result<EventTarget> target_argument(const Json& args) {
  const auto found = args.find("target");
  // An absent or null target means Any; a label that is missing or not a string stays empty, so
  // only kind is required.
  if (found == args.end() || found->is_null()) return EventTarget::any();
  if (!found->is_object() || !found->contains("kind") || !(*found)["kind"].is_string()) {
    return make_error("invalid_args", "`target` needs a text `kind`");
  }
  EventTarget target;
  target.kind = (*found)["kind"].get<std::string>();
  if (found->contains("label") && (*found)["label"].is_string()) {
    target.label = (*found)["label"].get<std::string>();
  }
  return target;
}

Result<std::uint64_t> id_argument(const Json& args, std::string_view name) {
  const auto found = args.find(name);
  // Anything not held as an unsigned number is refused as invalid_args.
  if (found == args.end() || !found->is_number_unsigned()) {
    return make_error("invalid_args", "missing listener number `" + std::string(name) + "`");
  }
  return found->get<std::uint64_t>();
}

Json payload_argument(const Json& args) {
  const auto found = args.find("payload");
  // A missing payload is sent on as JSON null.
  return found == args.end() ? Json(nullptr) : *found;
}

class EventService final : public CoreService {
 public:
  explicit EventService(EventBus& events) : events_(events) {}
  std::string_view name() const override { return "event"; }

  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override {
    // The helpers take the reply by reference; each settles it once, by reject or resolve, and
    // returns.
    if (command == "listen") return listen(args, origin, reply);
    if (command == "unlisten") return unlisten(args, reply);
    if (command == "emit" || command == "emit_to") return emit(command == "emit_to", args, reply);
    CoreService::handle(command, args, origin, std::move(reply));
  }

 private:
  void listen(const Json& args, const CommandOrigin& origin, Reply& reply) {
    auto event = text_argument(args, "event");
    if (!event) return reply.reject(event.error());
    auto target = target_argument(args);
    if (!target) return reply.reject(target.error());
    auto handler = id_argument(args, "handler");
    if (!handler) return reply.reject(handler.error());
    // The listener is bound to the calling window's label from the origin, not to anything in the
    // arguments; kept events may reach the page before the id is resolved.
    auto id = events_.listen_page(*event, std::move(*target), origin.window_label, *handler);
    if (!id) return reply.reject(id.error());
    reply.resolve(*id);
  }

  void unlisten(const Json& args, Reply& reply) {
    auto event = text_argument(args, "event");
    if (!event) return reply.reject(event.error());
    auto id = id_argument(args, "eventId");
    if (!id) return reply.reject(id.error());
    // Unlistening an id that matches nothing still resolves with null.
    events_.unlisten_page(*event, *id);
    reply.resolve(nullptr);
  }

  void emit(bool targeted, const Json& args, Reply& reply) {
    auto event = text_argument(args, "event");
    if (!event) return reply.reject(event.error());
    // A plain emit ignores any target in the arguments and goes to Any.
    auto target = targeted ? target_argument(args) : Result<EventTarget>(EventTarget::any());
    if (!target) return reply.reject(target.error());
    // A failed page delivery inside the bus rejects the call with that error.
    auto emitted = events_.emit_to(*target, *event, payload_argument(args));
    if (!emitted) return reply.reject(emitted.error());
    reply.resolve(nullptr);
  }

  EventBus& events_;
};

class ApplicationService final : public CoreService {
 public:
  explicit ApplicationService(const ShellContext& context) : context_(context) {}
  std::string_view name() const override { return "app"; }

  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override {
    // Values are read from the context at each call; the service holds only a reference, so the
    // context must outlive it.
    if (command == "name") return reply.resolve(context_.product_name);
    if (command == "version") return reply.resolve(context_.version);
    if (command == "identifier") return reply.resolve(context_.identifier);
    if (command == "shell_version") return reply.resolve(std::string(kShellVersion));
    CoreService::handle(command, args, origin, std::move(reply));
  }

 private:
  const ShellContext& context_;
};

}  // namespace

Error unavailable_command(std::string_view command_key) {
  return make_error("unavailable",
                    "Command " + std::string(command_key) + " is not available in this program");
}

void CoreService::handle(std::string_view command, const Json& /*args*/,
                         const CommandOrigin& /*origin*/, Reply reply) {
  // The key is rebuilt as plugin:<name>|<command>, so a close command sent to the window service
  // reports plugin:window|close.
  reply.reject(unavailable_command("plugin:" + std::string(name()) + "|" + std::string(command)));
}

std::vector<std::unique_ptr<CoreService>> make_core_services(EventBus& events,
                                                             const ShellContext& context) {
  std::vector<std::unique_ptr<CoreService>> services;
  // Services are registered and initialised in this order; the event service keeps a reference to
  // the bus, which must outlive it.
  services.push_back(std::make_unique<InertService>("path"));
  services.push_back(std::make_unique<EventService>(events));
  services.push_back(std::make_unique<InertService>("window"));
  services.push_back(std::make_unique<InertService>("webview"));
  services.push_back(std::make_unique<ApplicationService>(context));
  services.push_back(std::make_unique<InertService>("resources"));
  services.push_back(std::make_unique<InertService>("image"));
  services.push_back(std::make_unique<InertService>("menu"));
  return services;
}

}  // namespace quarn::shell
