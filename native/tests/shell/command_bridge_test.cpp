/*
 * Feeds messages to the App's command handler the way page scripts do and checks what each one
 * gets back. The fixture builds an App through Builder from three fakes and a RecordingPlugin
 * registered as service "rec". The fakes supply assets, an access list of granted command keys,
 * and a platform that records page deliveries. Replies arrive through a callback, either at once
 * or later when the plugin resolves a reply it kept. Most tests therefore count callback runs,
 * because every message must be answered exactly once. Top-frame messages carry the 64-character
 * token in front of their JSON.
 */
#include "window_shell/command_bridge.h"

#include <gtest/gtest.h>

#include "tests/shell/fakes.h"
#include "tests/shell/recording_plugin.h"
#include "window_shell/app.h"

namespace quarn::shell {
namespace {

using testing::FakeAccess;
using testing::FakeAssets;
using testing::FakePlatform;
using testing::PageDelivery;
using testing::RecordingPlugin;

class CommandBridgeTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  std::vector<PageDelivery> pages;
  RecordingPlugin* plugin = nullptr;
  std::shared_ptr<App> app;

  void SetUp() override {
    ShellContext context;
    context.product_name = "Quarn Hub";
    context.version = "1.2.0";
    context.windows = {WindowConfig{}};
    context.assets = std::make_shared<FakeAssets>(log);
    // The grants include rec's commands, the event commands, window|title, tray|new and app|name.
    // fs|write_file is left out so the access list refuses it. window|title and tray|new are
    // granted yet still answer that they are not available in this program.
    context.access = std::make_shared<FakeAccess>(std::set<std::string, std::less<>>{
        "plugin:rec|echo", "plugin:rec|drop", "plugin:rec|throw", "plugin:rec|later",
        "plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to",
        "plugin:window|title", "plugin:tray|new", "plugin:app|name"});
    auto owned = std::make_unique<RecordingPlugin>("rec", log);
    // The raw pointer is taken before the unique_ptr moves into the builder. Tests use it to read
    // the arguments the plugin saw and to resolve the reply it kept.
    plugin = owned.get();
    Builder builder;
    builder.plugin(std::move(owned));
    auto built =
        std::move(builder).build(std::move(context), std::make_unique<FakePlatform>(log, pages));
    // An ASSERT in SetUp ends the test before app is used when the build fails, and prints the
    // builder's error message.
    ASSERT_TRUE(built.ok()) << built.error().message;
    app = built.value();
  }

  // Sends one message as the top frame's page script does, and returns every reply it got, as
  // "ok:<text>" or "error:<text>".
  std::vector<std::string> send(const std::string& message) {
    return send_raw(app->top_frame_token() + message);
  }
  // Sends the text as it is, the way a nested frame reaches the handler.
  std::vector<std::string> send_raw(const std::string& text) {
    // The replies live in a shared vector owned by the callback. A reply resolved after send
    // returns, as rec|later's is, therefore still lands where the test can read it through
    // last_replies.
    auto replies = std::make_shared<std::vector<std::string>>();
    app->on_command(
        text, CommandOrigin{"main", "app://localhost/"}, [replies](Result<std::string> reply) {
          replies->push_back(reply ? "ok:" + reply.value() : "error:" + reply.error().message);
        });
    last_replies = replies;
    return *replies;
  }
  // This holds the reply list of the latest send, so replies that arrive after send has returned
  // can still be checked.
  std::shared_ptr<std::vector<std::string>> last_replies;
};

// A page may send any text; a million levels of nesting must end in one clear refusal, not in a
// stack overflow, whether the key is granted or not.
TEST_F(CommandBridgeTest, RefusesDeeplyNestedMessagesWithOneReply) {
  // Two million characters in all: a million opening brackets, then a million closing ones.
  const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
  const std::string refusal =
      "error:the bridge message nests arrays and objects more than 128 levels deep";
  // A page listener for "deep" is registered first, so an emit that slipped through would show up
  // as a page delivery. The final pages.empty() check relies on this.
  ASSERT_EQ(send(R"({"cmd":"plugin:event|listen","args":{"event":"deep","handler":1}})").size(),
            1u);
  // fs|write_file is not granted, yet it gets the same nesting refusal, so the depth limit is
  // enforced before the access check.
  for (const std::string& message : {
           R"({"cmd":"plugin:rec|echo","args":{"a":)" + deep + "}}",
           R"({"cmd":"plugin:fs|write_file","args":{"data":)" + deep + "}}",
           R"({"cmd":"plugin:event|emit","args":{"event":"deep","payload":)" + deep + "}}",
       }) {
    EXPECT_EQ(send(message), std::vector<std::string>{refusal}) << message.substr(0, 50);
  }
  EXPECT_TRUE(pages.empty());
}

// Any frame of the page reaches the message handler; only the top frame's page script knows the
// token, so only its messages speak with the window's grants.
TEST_F(CommandBridgeTest, MessagesWithoutTheTopFrameTokenAreRefusedWithOneReplyEach) {
  const std::string token = app->top_frame_token();
  ASSERT_EQ(token.size(), 64u);
  const std::string command = R"({"cmd":"plugin:app|name","args":{}})";
  const std::string refused = "error:Command plugin:app|name not allowed by ACL";
  const std::string not_json = "error:the bridge message is not JSON";
  // A bare message still parses but carries no grants, so app|name is refused by the access list.
  // A wrong 64-character prefix, a token cut to 63 characters, or a token placed after the JSON is
  // not stripped, and the text left is not JSON.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {command, refused},
      {std::string(64, '0') + command, not_json},
      {token.substr(0, 63) + command, not_json},
      {command + token, not_json},
  };
  for (const auto& [text, expected] : rows) {
    EXPECT_EQ(send_raw(text), std::vector<std::string>{expected}) << text;
  }
  EXPECT_EQ(send_raw(R"({"cmd":"plugin:event|listen","args":{"event":"e","handler":1}})"),
            std::vector<std::string>{"error:Command plugin:event|listen not allowed by ACL"});
  // The refused listen registered nothing on the event service.
  EXPECT_EQ(app->events().page_listener_count(), 0u);
  EXPECT_EQ(send(R"({"cmd":"plugin:app|name","args":{}})"),
            std::vector<std::string>{R"(ok:"Quarn Hub")"});
}

TEST_F(CommandBridgeTest, EveryMessageGetsExactlyOneReply) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // There is one row per outcome: plain success, an access refusal, granted services that are not
  // available, the built-in app service, and a plugin that drops or throws (both answered with the
  // drop message). The rest are unparseable text, a missing cmd and arguments that are not an
  // object.
  const Rows rows = {
      {R"({"cmd":"plugin:rec|echo","args":{"a":1}})", R"(ok:{"a":1})"},
      {R"({"cmd":"plugin:fs|write_file","args":{}})",
       "error:Command plugin:fs|write_file not allowed by ACL"},
      {R"({"cmd":"plugin:window|title","args":{}})",
       "error:Command plugin:window|title is not available in this program"},
      {R"({"cmd":"plugin:tray|new","args":{}})",
       "error:Command plugin:tray|new is not available in this program"},
      {R"({"cmd":"plugin:app|name","args":{}})", R"(ok:"Quarn Hub")"},
      {R"({"cmd":"plugin:rec|drop","args":{}})", "error:command was dropped without a reply"},
      {R"({"cmd":"plugin:rec|throw","args":{}})", "error:command was dropped without a reply"},
      {"not json", "error:the bridge message is not JSON"},
      {R"({"args":{}})", "error:a bridge message needs a \"cmd\" text"},
      {R"({"cmd":"plugin:rec|echo","args":[1]})",
       "error:the arguments of plugin:rec|echo must be an object"},
  };
  for (const auto& [message, expected] : rows) {
    EXPECT_EQ(send(message), std::vector<std::string>{expected}) << message;
  }
}

TEST_F(CommandBridgeTest, MissingArgumentsAreAnEmptyObject) {
  // Omitted args reach the plugin as an empty object, which echo returns as "{}".
  EXPECT_EQ(send(R"({"cmd":"plugin:rec|echo"})"), std::vector<std::string>{"ok:{}"});
}

TEST_F(CommandBridgeTest, BytesReachThePluginAsBinaryAndComeBackAsBase64) {
  // An object whose single key is "$bytes" is decoded from base64 into a JSON binary before the
  // plugin sees it. A binary in the reply goes back out the same way; "AP8=" stands for the bytes
  // 0 and 255.
  EXPECT_EQ(send(R"({"cmd":"plugin:rec|echo","args":{"body":{"$bytes":"AP8="}}})"),
            std::vector<std::string>{R"(ok:{"body":{"$bytes":"AP8="}})"});
  ASSERT_TRUE(plugin->seen_args["body"].is_binary());
  EXPECT_EQ(static_cast<const std::vector<std::uint8_t>&>(plugin->seen_args["body"].get_binary()),
            (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(plugin->seen_origin.window_label, "main");
}

TEST_F(CommandBridgeTest, AReplyKeptByThePluginAnswersOnceWhenItIsSent) {
  // rec|later keeps its reply instead of answering, so send returns with no replies yet.
  EXPECT_TRUE(send(R"({"cmd":"plugin:rec|later","args":{}})").empty());
  plugin->kept->resolve(Json::binary({1}));
  // The second resolve is ignored because a kept reply answers only once. The byte 1 is shown in
  // base64 as "AQ==".
  plugin->kept->resolve(2);
  EXPECT_EQ(*last_replies, std::vector<std::string>{R"(ok:{"$bytes":"AQ=="})"});
}

TEST_F(CommandBridgeTest, PagesListenAndEmitThroughTheEventService) {
  const auto listened = send(
      R"({"cmd":"plugin:event|listen","args":{"event":"e","target":{"kind":"Any"},"handler":3}})");
  ASSERT_EQ(listened.size(), 1u);
  // Dropping the "ok:" prefix leaves the id the listen returned, which the delivery text and the
  // unlisten then use.
  const std::string event_id = listened[0].substr(3);
  EXPECT_EQ(send(R"({"cmd":"plugin:event|emit","args":{"event":"e","payload":{"x":1}}})"),
            std::vector<std::string>{"ok:null"});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(
      pages[0],
      (PageDelivery{"main", 3, R"({"event":"e","id":)" + event_id + R"(,"payload":{"x":1}})"}));
  EXPECT_EQ(
      send(R"({"cmd":"plugin:event|unlisten","args":{"event":"e","eventId":)" + event_id + "}}"),
      std::vector<std::string>{"ok:null"});
  // After the unlisten, even an emit_to Any reaches no page, so pages stays at one entry.
  send(R"({"cmd":"plugin:event|emit_to","args":{"target":{"kind":"Any"},"event":"e"}})");
  EXPECT_EQ(pages.size(), 1u);
}

TEST_F(CommandBridgeTest, EventCommandsRefuseBadArguments) {
  // The cases are: no handler, an event name with a space, an emit with no event, and an eventId
  // that is not a number.
  const std::vector<std::string> messages = {
      R"({"cmd":"plugin:event|listen","args":{"event":"e"}})",
      R"({"cmd":"plugin:event|listen","args":{"event":"bad name","handler":1}})",
      R"({"cmd":"plugin:event|emit","args":{}})",
      R"({"cmd":"plugin:event|unlisten","args":{"event":"e","eventId":"x"}})",
  };
  for (const auto& message : messages) {
    const auto replies = send(message);
    ASSERT_EQ(replies.size(), 1u) << message;
    EXPECT_TRUE(replies[0].starts_with("error:")) << message << " → " << replies[0];
  }
}

// The binary channel is decided like the page bridge; only a reply that is one byte array leaves
// differently, as its bytes.
TEST_F(CommandBridgeTest, TheBinaryChannelAnswersAByteArrayWithItsBytesAndAnythingElseAsText) {
  struct Row {
    std::string message;
    std::optional<Json> answered_later;
    std::string expected;
  };
  const std::string later = R"({"cmd":"plugin:rec|later","args":{}})";
  // An empty byte array still answers as bytes, giving "bytes:" with nothing after it. A byte
  // array nested inside an object makes the reply text, with the array encoded as "$bytes".
  const std::vector<Row> rows = {
      {later, Json::binary({}), "bytes:"},
      {later, Json::binary({9}), "bytes:9"},
      {later, Json::binary({0, 255, 1}), "bytes:0,255,1"},
      {later, Json{{"data", Json::binary({1, 2})}}, R"(text:{"data":{"$bytes":"AQI="}})"},
      {R"({"cmd":"plugin:rec|echo","args":{"a":1}})", std::nullopt, R"(text:{"a":1})"},
      {R"({"cmd":"plugin:fs|write_file","args":{}})", std::nullopt,
       "error:Command plugin:fs|write_file not allowed by ACL"},
      {R"({"cmd":"plugin:rec|throw","args":{}})", std::nullopt,
       "error:command was dropped without a reply"},
      {"not json", std::nullopt, "error:the bridge message is not JSON"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> replies;
    // The web view sends the extension's commands as the top frame's.
    app->on_binary_command(row.message, CommandOrigin{"main", "app://localhost/", SenderFrame::top},
                           [&replies](Result<BinaryAnswer> reply) {
                             if (!reply) return replies.push_back("error:" + reply.error().message);
                             if (const auto* text = std::get_if<std::string>(&reply.value())) {
                               return replies.push_back("text:" + *text);
                             }
                             std::string bytes = "bytes:";
                             // A comma goes before each byte once the text is longer than the six
                             // characters of "bytes:", so {0, 255, 1} reads "bytes:0,255,1".
                             for (const auto byte : std::get<0>(reply.value())) {
                               bytes += (bytes.size() > 6 ? "," : "") + std::to_string(byte);
                             }
                             replies.push_back(bytes);
                           });
    if (row.answered_later) {
      ASSERT_TRUE(plugin->kept.has_value()) << row.message;
      // std::exchange clears kept, so the next row's has_value check sees only the reply that
      // row's own message kept.
      std::exchange(plugin->kept, std::nullopt)->resolve(*row.answered_later);
    }
    EXPECT_EQ(replies, std::vector<std::string>{row.expected}) << row.message;
  }
}

TEST(CommandKey, SplitsServiceAndCommand) {
  // A key is "plugin:", then the service, "|", then the command. An empty service or command, a
  // missing bar, or another prefix is refused.
  const auto key = parse_command_key("plugin:deep-link|get_current");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->service, "deep-link");
  EXPECT_EQ(key->command, "get_current");
  for (const char* text : {"plugin:|x", "plugin:x|", "plugin:x", "other:x|y"}) {
    EXPECT_FALSE(parse_command_key(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace quarn::shell
