/*
 * Tests EventBus, which hands named events to native callbacks and, through the platform, to page
 * listeners identified by a webview label and a handler number. The fixture shares one log between
 * native listeners and the fake platform and collects page deliveries in pages, so delivery order
 * can be read afterwards. The tests fix several rules: pages hear an event before native
 * listeners, and nested emits reach native listeners only after the running delivery. Only
 * listeners present at emit time and matching the target hear anything. Some events are kept until
 * a page listens, capped and logged.
 */
#include "window_shell/event_bus.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "tests/shell/fakes.h"

namespace quarn::shell {
namespace {

using testing::FakePlatform;
using testing::PageDelivery;

class EventBusTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::vector<PageDelivery> pages;
  // platform is declared before bus because the bus is built from it and members are initialized
  // in declaration order.
  FakePlatform platform{log, pages};
  EventBus bus{platform};

  // Native listeners note their deliveries in the same log as page deliveries.
  ListenerId native(const std::string& event, const std::string& name) {
    // Dereferencing the result assumes listen succeeds, which holds for the valid names these
    // tests use.
    return *bus.listen(event, EventTarget::any(), [this, name](const EventMessage& message) {
      log.push_back(name + ":" + message.payload_text);
    });
  }
};

TEST_F(EventBusTest, PagesGetTheEventTextWithTheirListenerId) {
  const auto id = *bus.listen_page("deep-link-received", EventTarget::any(), "main", 4);
  ASSERT_TRUE(bus.emit("deep-link-received", "quarnhub://invite/a\\b").ok());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], (PageDelivery{"main", 4,
                                    R"({"event":"deep-link-received","id":)" + std::to_string(id) +
                                        R"(,"payload":"quarnhub://invite/a\\b"})"}));
}

TEST_F(EventBusTest, PagesHearAnEventBeforeNativeListeners) {
  native("ping", "native");
  bus.listen_page("ping", EventTarget::any(), "main", 1).value();
  bus.emit("ping", 1).value();
  ASSERT_EQ(pages.size(), 1u);
  // The page delivery was recorded before the native listener ran.
  EXPECT_EQ(log, (std::vector<std::string>{"native:1"}));
  // With the platform failing its deliver step, emit returns an error and the native listener
  // never runs, so the log keeps its single entry.
  platform.failing_step = "deliver";
  EXPECT_FALSE(bus.emit("ping", 2).ok());
  EXPECT_EQ(log.size(), 1u) << "a failed page delivery ends the emit before native listeners";
}

TEST_F(EventBusTest, OnlyListenersRegisteredAtEmitTimeHearIt) {
  // An emit nobody hears is not stored for listeners that register later.
  bus.emit("late", 1).value();
  native("late", "native");
  bus.listen_page("late", EventTarget::any(), "main", 1).value();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(pages.empty());
}

TEST_F(EventBusTest, NestedEmitReachesPagesAtOnceAndNativeListenersAfterTheRunningDelivery) {
  bus.listen_page("inner", EventTarget::any(), "main", 9).value();
  bus.listen("outer", EventTarget::any(),
             [this](const EventMessage&) {
               log.push_back("outer:start");
               bus.emit("inner", "a").value();
               bus.emit("inner", "b").value();
               log.push_back("pages:" + std::to_string(pages.size()));
               log.push_back("outer:end");
             })
      .value();
  native("outer", "second-outer");
  native("inner", "inner");
  // Inside the outer callback both inner emits have already reached the page, since pages holds 2.
  // The inner native listener runs only after both outer listeners finish, in emit order.
  bus.emit("outer", nullptr).value();
  EXPECT_EQ(log, (std::vector<std::string>{"outer:start", "pages:2", "outer:end",
                                           "second-outer:null", "inner:\"a\"", "inner:\"b\""}));
}

TEST_F(EventBusTest, UnlistenedAndForgottenListenersHearNothing) {
  const auto id = native("e", "native");
  const auto page = *bus.listen_page("e", EventTarget::any(), "main", 1);
  bus.listen_page("e", EventTarget::any(), "other", 2).value();
  // The native listener is removed by its id, the page listener by event name and id. The page
  // listener of webview "other" stays.
  bus.unlisten(id);
  bus.unlisten_page("e", page);
  bus.emit("e", 0).value();
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].webview, "other");
  // forget_pages_of drops every page listener of that webview, leaving none.
  bus.forget_pages_of("other");
  EXPECT_EQ(bus.page_listener_count(), 0u);
}

TEST_F(EventBusTest, TargetedEmitsReachListenersOfThatTargetOrOfAny) {
  bus.listen_page("e", EventTarget{"WebviewWindow", "main"}, "main", 1).value();
  bus.listen_page("e", EventTarget{"WebviewWindow", "other"}, "main", 2).value();
  bus.listen_page("e", EventTarget::any(), "main", 3).value();
  // The emit aimed at main's window reaches the listeners for that target and for Any, handlers 1
  // and 3, but not the one for "other".
  bus.emit_to(EventTarget{"WebviewWindow", "main"}, "e", 0).value();
  std::vector<std::uint64_t> handlers;
  for (const auto& delivery : pages) handlers.push_back(delivery.handler);
  EXPECT_EQ(handlers, (std::vector<std::uint64_t>{1, 3}));
}

TEST_F(EventBusTest, EventNamesAreLettersDigitsAndFourMarks) {
  // Letters, digits and the marks - / : _ are allowed. The empty name, a space, a dot and a
  // non-ASCII letter are refused by emit and listen_page as well.
  for (const char* name : {"deep-link://new-url", "a_b:C-9/x"}) {
    EXPECT_TRUE(EventBus::check_event_name(name).ok()) << name;
  }
  for (const char* name : {"", "has space", "dot.name", "ü"}) {
    EXPECT_FALSE(EventBus::check_event_name(name).ok()) << name;
    EXPECT_FALSE(bus.emit(name, 0).ok()) << name;
    EXPECT_FALSE(bus.listen_page(name, EventTarget::any(), "main", 1).ok()) << name;
  }
}

TEST_F(EventBusTest, KeptEventsThatNoPageHeardGoToTheNextPageListenerInOrder) {
  // Up to 8 "link" events that no page heard are kept; native listeners still hear them as usual.
  bus.keep_until_a_page_listens("link", 8);
  native("link", "native");
  bus.emit("link", "a").value();
  bus.emit("link", "b").value();
  bus.emit("other", "not kept").value();
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"native:\"a\"", "native:\"b\""}));

  // A page listening for a different event receives none of link's kept events.
  bus.listen_page("other", EventTarget::any(), "main", 9).value();
  EXPECT_TRUE(pages.empty());
  const auto first = *bus.listen_page("link", EventTarget::any(), "main", 1);
  bus.emit("link", "c").value();
  // The kept "a" and "b" all went to the first page listener, and "c" reached it normally. The
  // second listener, registered after that, receives nothing from the earlier events.
  bus.listen_page("link", EventTarget::any(), "main", 2).value();
  std::vector<std::string> heard;
  for (const auto& delivery : pages) heard.push_back(delivery.text);
  const std::string prefix = R"({"event":"link","id":)" + std::to_string(first) + R"(,"payload":)";
  EXPECT_EQ(heard,
            (std::vector<std::string>{prefix + R"("a"})", prefix + R"("b"})", prefix + R"("c"})"}));
}

TEST_F(EventBusTest, KeptEventsWaitAgainWhileAReloadedPageHasNoListener) {
  bus.keep_until_a_page_listens("link", 8);
  bus.listen_page("link", EventTarget::any(), "main", 1).value();
  // Forgetting the page's listeners, as a reload would, makes the next emit wait again for the
  // next page listener.
  bus.forget_pages_of("main");
  bus.emit("link", "during the reload").value();
  EXPECT_TRUE(pages.empty());
  bus.listen_page("link", EventTarget::any(), "main", 2).value();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].handler, 2u);
  EXPECT_NE(pages[0].text.find(R"("payload":"during the reload")"), std::string::npos);
}

TEST_F(EventBusTest, OnlyTheNewestKeptEventsWaitAndTheDroppedOnesAreLogged) {
  std::vector<std::string> logged;
  log::install_sink([&](log::Level, std::string_view message) { logged.emplace_back(message); });
  // With a cap of 3, five emits keep 3, 4 and 5, and the overflow is logged once. When handler 1
  // listens it gets them, and the two dropped events are logged. "6" waits through the forget and
  // goes to handler 2, while "other" waits on its own for handler 3.
  bus.keep_until_a_page_listens("link", 3);
  bus.keep_until_a_page_listens("other", 3);
  bus.emit("other", "kept apart").value();
  for (const char* payload : {"1", "2", "3", "4", "5"}) bus.emit("link", payload).value();
  bus.listen_page("link", EventTarget::any(), "main", 1).value();
  bus.forget_pages_of("main");
  bus.emit("link", "6").value();
  bus.listen_page("link", EventTarget::any(), "main", 2).value();
  bus.listen_page("other", EventTarget::any(), "main", 3).value();
  // The sink is removed before the checks, so a failing ASSERT cannot leave it pointing at a dead
  // local vector.
  log::remove_sink();

  std::vector<std::string> heard;
  for (const auto& delivery : pages) {
    heard.push_back(std::to_string(delivery.handler) + ":" +
                    Json::parse(delivery.text)["payload"].get<std::string>());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"1:3", "1:4", "1:5", "2:6", "3:kept apart"}));
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "link: more than 3 events wait for a page; the oldest ones are dropped",
                        "link: 2 older events were dropped while no page listened"}));
}

TEST_F(EventBusTest, AThrowingListenerDoesNotSilenceTheNext) {
  bus.listen("e", EventTarget::any(), [](const EventMessage&) { throw std::runtime_error("x"); })
      .value();
  native("e", "after");
  // emit still reports success when a native listener throws, and the listener after it runs.
  EXPECT_TRUE(bus.emit("e", 1).ok());
  EXPECT_EQ(log, (std::vector<std::string>{"after:1"}));
}

}  // namespace
}  // namespace quarn::shell
