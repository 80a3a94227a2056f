#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// Whom an event is meant for, or whom a listener wants to hear. A listener for "Any" hears every
// event of its name; an event for "Any" reaches every listener of its name.
struct EventTarget {
  std::string kind = "Any";
  std::string label;

  static EventTarget any() { return {}; }
  bool is_any() const { return kind == "Any"; }
  bool operator==(const EventTarget&) const = default;
};

struct EventMessage {
  std::string name;
  Json payload;
  std::string payload_text;  // the payload as the pages receive it
};

using NativeEventHandler = std::function<void(const EventMessage& event)>;

// Carries an event text to one page callback; implemented by the web views.
class PageEventSink {
 public:
  virtual ~PageEventSink() = default;
  virtual Status deliver(std::string_view webview_label, std::uint64_t handler_id,
                         const std::string& event_text) = 0;
};

// Events between pages and native code, all on the main thread. An event reaches only the listeners
// registered when it is emitted: pages first, then native listeners. An emit made while native
// listeners are being run reaches the pages at once, and its native delivery waits until the
// running one has ended, so listeners never run inside each other. The one exception are the
// events named in keep_until_a_page_listens: what of them reaches no page waits for the next page
// listener.
class EventBus {
 public:
  explicit EventBus(PageEventSink& pages) : pages_(pages) {}

  static Status check_event_name(std::string_view name);

  // A page listener of a kept event first hears, in order, the emits of it that reached no page.
  Result<ListenerId> listen_page(std::string_view name, EventTarget filter,
                                 std::string webview_label, std::uint64_t handler_id);
  void unlisten_page(std::string_view name, ListenerId id);
  // A page that loads anew has lost its callbacks; its old listeners must not fire into the new
  // one.
  void forget_pages_of(std::string_view webview_label);

  Result<ListenerId> listen(std::string_view name, EventTarget filter, NativeEventHandler handler);
  void unlisten(ListenerId id);

  // Emits of this event that reach no page are kept, in order, and handed to the next page listener
  // of that name when it registers: a page that is still loading would otherwise never hear them.
  // Only the newest `at_most` wait; older ones are dropped, with a log line, so that a sender no
  // page hears cannot fill the memory.
  void keep_until_a_page_listens(std::string_view name, std::size_t at_most);

  Status emit(std::string_view name, const Json& payload);
  Status emit_to(const EventTarget& target, std::string_view name, const Json& payload);

  std::size_t page_listener_count() const { return page_listeners_.size(); }

 private:
  struct PageListener {
    ListenerId id;
    std::string name;
    EventTarget filter;
    std::string webview_label;
    std::uint64_t handler_id;
  };
  struct NativeListener {
    ListenerId id;
    std::string name;
    EventTarget filter;
    std::shared_ptr<NativeEventHandler> handler;
  };
  struct KeptEvent {
    std::string name;
    EventTarget target;
    std::string payload_text;
  };
  struct KeptName {
    std::size_t at_most = 0;
    std::size_t waiting = 0;
    std::size_t dropped = 0;  // since a page last listened
  };
  struct PendingDelivery {
    std::vector<NativeListener> listeners;
    EventMessage message;
  };

  bool still_listening(ListenerId id) const;
  void run_native_deliveries();
  void hand_kept_events_to(const PageListener& listener);
  void keep(KeptName& kept_name, KeptEvent event);

  PageEventSink& pages_;
  ListenerId next_id_ = 1;
  std::vector<PageListener> page_listeners_;
  std::vector<NativeListener> native_listeners_;
  std::deque<PendingDelivery> pending_;
  std::map<std::string, KeptName, std::less<>> kept_names_;
  std::deque<KeptEvent> kept_;
  bool delivering_ = false;
};

}  // namespace quarn::shell
