/*
 * Routes named events to page and native listeners filtered by target. Page listeners are called
 * at once through the PageEventSink, with a JSON text built around a payload encoded once per
 * emit. Native listeners are captured at emit time into a queue that only the outermost emit
 * drains. Names registered through keep_until_a_page_listens get a bounded, ordered store of emits
 * no page heard, emptied into the next page listener of that name. Both kinds of listener draw ids
 * from one counter.
 */
#include "window_shell/event_bus.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "window_shell/wire.h"

namespace quarn::shell {
namespace {

bool admits(const EventTarget& filter, const EventTarget& target) {
  // Equality compares kind and label, so a listener for one window hears only events sent to Any
  // or to that same window.
  return filter.is_any() || target.is_any() || filter == target;
}

bool is_name_character(char symbol) {
  return (symbol >= 'a' && symbol <= 'z') || (symbol >= 'A' && symbol <= 'Z') ||
         (symbol >= '0' && symbol <= '9') || symbol == '-' || symbol == '/' || symbol == ':' ||
         symbol == '_';
}

std::string event_text(std::string_view name, ListenerId id, const std::string& payload_text) {
  std::string text = "{\"event\":";
  // The name is JSON-escaped, while the payload text is spliced in already encoded; the id is the
  // listener's, not the page handler's.
  text += Json(name).dump();
  text += ",\"id\":";
  text += std::to_string(id);
  text += ",\"payload\":";
  text += payload_text;
  text += '}';
  return text;
}

}  // namespace

Status EventBus::check_event_name(std::string_view name) {
  // An empty name fails, and so does "a.b", while "app/ready:1" passes.
  if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_character)) {
    return make_error(
        "invalid_event_name",
        "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
  return success();
}

Result<ListenerId> EventBus::listen_page(std::string_view name, EventTarget filter,
                                         std::string webview_label, std::uint64_t handler_id) {
  // The name is checked before an id is taken, so a refused listen leaves the counter unchanged.
  if (auto status = check_event_name(name); !status) return status.error();
  const ListenerId id = next_id_++;
  page_listeners_.push_back(
      {id, std::string(name), std::move(filter), std::move(webview_label), handler_id});
  // Kept events are delivered before the id is returned to the caller.
  hand_kept_events_to(page_listeners_.back());
  return id;
}

void EventBus::hand_kept_events_to(const PageListener& listener) {
  const auto kept_name = kept_names_.find(listener.name);
  if (kept_name == kept_names_.end()) return;
  // The drop count is logged once and reset, so the next overflow logs again.
  if (kept_name->second.dropped > 0) {
    log::warn(listener.name + ": " + std::to_string(kept_name->second.dropped) +
              " older events were dropped while no page listened");
    kept_name->second.dropped = 0;
  }
  // A copy: a delivery may change the list of page listeners.
  const PageListener to = listener;
  std::vector<KeptEvent> handed;
  // Only events of this name that the filter admits are moved out, in order; the rest stay for a
  // later listener.
  std::erase_if(kept_, [&](KeptEvent& kept) {
    if (kept.name != to.name || !admits(to.filter, kept.target)) return false;
    handed.push_back(std::move(kept));
    return true;
  });
  kept_name->second.waiting -= handed.size();
  for (const auto& kept : handed) {
    // A page that cannot take the event loses it, as it would have at emit time.
    (void)pages_.deliver(to.webview_label, to.handler_id,
                         event_text(to.name, to.id, kept.payload_text));
  }
}

void EventBus::keep_until_a_page_listens(std::string_view name, std::size_t at_most) {
  // Calling again only changes the cap and keeps what waits; a cap of 0 keeps nothing, since
  // keep() finds no event of the name to drop and returns.
  kept_names_[std::string(name)].at_most = at_most;
}

void EventBus::keep(KeptName& kept_name, KeptEvent event) {
  // At the cap the oldest waiting event of this name makes room, and only the first drop since a
  // page last listened logs a warning.
  if (kept_name.waiting >= kept_name.at_most) {
    const auto oldest = std::find_if(
        kept_.begin(), kept_.end(), [&](const KeptEvent& kept) { return kept.name == event.name; });
    if (oldest == kept_.end()) return;
    kept_.erase(oldest);
    --kept_name.waiting;
    if (kept_name.dropped++ == 0) {
      log::warn(event.name + ": more than " + std::to_string(kept_name.at_most) +
                " events wait for a page; the oldest ones are dropped");
    }
  }
  kept_.push_back(std::move(event));
  ++kept_name.waiting;
}

void EventBus::unlisten_page(std::string_view name, ListenerId id) {
  std::erase_if(page_listeners_, [&](const PageListener& listener) {
    // Both name and id must match, so an id given with the wrong name stays registered.
    return listener.id == id && listener.name == name;
  });
}

void EventBus::forget_pages_of(std::string_view webview_label) {
  std::erase_if(page_listeners_, [&](const PageListener& listener) {
    return listener.webview_label == webview_label;
  });
}

Result<ListenerId> EventBus::listen(std::string_view name, EventTarget filter,
                                    NativeEventHandler handler) {
  if (auto status = check_event_name(name); !status) return status.error();
  const ListenerId id = next_id_++;
  // The handler is shared so queued deliveries can still hold it after unlisten removes the
  // listener.
  native_listeners_.push_back({id, std::string(name), std::move(filter),
                               std::make_shared<NativeEventHandler>(std::move(handler))});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::erase_if(native_listeners_,
                [&](const NativeListener& listener) { return listener.id == id; });
}

Status EventBus::emit(std::string_view name, const Json& payload) {
  return emit_to(EventTarget::any(), name, payload);
}

Status EventBus::emit_to(const EventTarget& target, std::string_view name, const Json& payload) {
  if (auto status = check_event_name(name); !status) return status;
  EventMessage message{std::string(name), payload, encode_wire(payload)};

  // A page callback may unlisten from inside the delivery; walk a copy.
  const auto pages = page_listeners_;
  bool heard_by_a_page = false;
  for (const auto& listener : pages) {
    if (listener.name != name || !admits(listener.filter, target)) continue;
    heard_by_a_page = true;
    auto delivered = pages_.deliver(listener.webview_label, listener.handler_id,
                                    event_text(name, listener.id, message.payload_text));
    // The first failed page delivery returns its error at once, so later pages, keeping and native
    // listeners are all skipped for this emit.
    if (!delivered) return delivered;
  }
  // An emit that any page heard is never kept, even for a kept name.
  if (const auto kept_name = kept_names_.find(name);
      !heard_by_a_page && kept_name != kept_names_.end()) {
    keep(kept_name->second, {std::string(name), target, message.payload_text});
  }

  PendingDelivery delivery{{}, std::move(message)};
  // Native listeners are captured now, so one registered by a handler during delivery misses this
  // event.
  for (const auto& listener : native_listeners_) {
    if (listener.name == name && admits(listener.filter, target)) {
      delivery.listeners.push_back(listener);
    }
  }
  if (delivery.listeners.empty()) return success();
  pending_.push_back(std::move(delivery));
  // Inside a native handler delivering_ is set and the delivery only queues; the running loop
  // reaches it later, in emit order.
  if (!delivering_) run_native_deliveries();
  return success();
}

bool EventBus::still_listening(ListenerId id) const {
  return std::any_of(native_listeners_.begin(), native_listeners_.end(),
                     [&](const NativeListener& listener) { return listener.id == id; });
}

void EventBus::run_native_deliveries() {
  delivering_ = true;
  while (!pending_.empty()) {
    PendingDelivery delivery = std::move(pending_.front());
    pending_.pop_front();
    for (const auto& listener : delivery.listeners) {
      // A listener removed after the emit but before its turn is skipped.
      if (!still_listening(listener.id)) continue;
      try {
        (*listener.handler)(delivery.message);
      } catch (...) {
        // A failing listener must not keep the others from hearing the event.
      }
    }
  }
  delivering_ = false;
}

}  // namespace quarn::shell
