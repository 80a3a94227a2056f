// Drives the real GTK platform: a web view loads a page from the asset scheme and talks to the
// shell through the page bridge. Needs a display; skipped without one.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "tests/shell/fakes.h"
#include "window_shell/app.h"
#include "window_shell/gtk_platform.h"

namespace quarn::shell {
namespace {

// The page posts JSON commands through the internals global and fetches an asset. It registers
// callback 5, listens for probe-event with that handler, emits, and records a refused command.
// Whatever it gathers, or the failure text, goes out in a final report command, which ends the
// run.
constexpr const char* kProbePage = R"HTML(<!doctype html><html><body><script>
(async () => {
  const shell = window.__QUARN_SHELL_INTERNALS__;
  const post = (cmd, args) => shell.post(JSON.stringify({ cmd, args }));
  const result = { version: window.__QUARN_SHELL__.version, secure: window.isSecureContext };
  try {
    const answer = await fetch("/data.json?x=1");
    result.type = answer.headers.get("content-type");
    result.body = await answer.text();
    const heard = new Promise((resolve) => shell.callbacks.set(5, (text) => resolve(JSON.parse(text).payload)));
    await post("plugin:event|listen", { event: "probe-event", target: { kind: "Any" }, handler: 5 });
    result.echo = JSON.parse(await post("plugin:probe|emit", { data: { "$bytes": "AQI=" } }));
    result.event = await heard;
    try { await post("plugin:fs|write_file", {}); } catch (error) { result.refused = error.message; }
  } catch (error) {
    result.failure = String(error);
  }
  await post("plugin:probe|report", result);
})();
</script></body></html>)HTML";

// The binary channel of the web-process extension: byte arrays of several sizes (in the message up
// to 64 KiB, in a shared-memory file from there on) come back as Uint8Array, other replies as JSON
// text, refusals as errors, and no frame but the top one sees it.
constexpr const char* kBinaryPage = R"HTML(<!doctype html><html><body><script>
(async () => {
  const shell = window.__QUARN_SHELL_INTERNALS__;
  const report = (args) => shell.post(JSON.stringify({ cmd: "plugin:probe|report", args }));
  const result = { present: typeof window.__QUARN_SHELL_BINARY__ === "object" };
  try {
    const post = (cmd, args) => window.__QUARN_SHELL_BINARY__.post(JSON.stringify({ cmd, args }));
    result.sizes = [];
    for (const size of [0, 1, 65535, 65536, 2097152, 9000001]) {
      const bytes = await post("plugin:probe|bytes", { size });
      let intact = bytes instanceof Uint8Array && bytes.length === size;
      for (let index = 0; intact && index < size; index += 4099) intact = bytes[index] === index % 251;
      if (size > 0) intact = intact && bytes[size - 1] === (size - 1) % 251;
      result.sizes.push({ size, intact });
    }
    // Into the page's own array where the bytes fit: a view of them there; else a new array.
    const room = new Uint8Array(3 * 1024 * 1024);
    result.into = [];
    for (const [offset, length, size] of [[10, 50, 40], [10, 50, 50], [10, 50, 51], [0, room.length, 2097152]]) {
      const into = room.subarray(offset, offset + length);
      const bytes = await window.__QUARN_SHELL_BINARY__.post(JSON.stringify({ cmd: "plugin:probe|bytes", args: { size } }), into);
      let intact = bytes.length === size;
      for (let index = 0; intact && index < size; index += 1) intact = bytes[index] === index % 251;
      result.into.push({ size, inPlace: bytes.buffer === room.buffer && bytes.byteOffset === offset, intact });
    }
    try { await window.__QUARN_SHELL_BINARY__.post("{}", [1]); } catch (error) { result.notBytes = error.message; }
    result.text = JSON.parse(await post("plugin:probe|emit", { a: 1 }));
    try { await post("plugin:fs|write_file", {}); } catch (error) { result.refused = error.message; }
    try { await post("plugin:probe|fail", {}); } catch (error) { result.failed = error.message; }
    try { await window.__QUARN_SHELL_BINARY__.post(7); } catch (error) { result.notText = error.message; }
    const frameSees = (frame) => new Promise((resolve) => {
      frame.onload = () => {
        try { resolve(typeof frame.contentWindow.__QUARN_SHELL_BINARY__); } catch (error) { resolve("unreachable"); }
      };
      document.body.appendChild(frame);
    });
    const sameOrigin = document.createElement("iframe");
    sameOrigin.src = "/frame";
    result.frame = await frameSees(sameOrigin);
  } catch (error) {
    result.failure = String(error);
  }
  await report(result);
})();
</script></body></html>)HTML";

// Answers two fixed paths and serves the page for every other, so the window's start address loads
// it.
class ProbeAssets final : public AssetSource {
 public:
  explicit ProbeAssets(const char* page) : page_(page) {}
  AssetResponse serve(std::string_view path) const override {
    if (path == "/data.json") return {200, "application/json", R"({"a":1})"};
    if (path == "/frame") return {200, "text/html", "<!doctype html><p>frame</p>"};
    return {200, "text/html", page_};
  }

 private:
  const char* page_;
};

// Answers the pages' commands. emit sends probe-event with the page URL and one byte 7 and echoes
// the arguments. bytes returns the size asked for. fail rejects. Any other command, report
// included, is kept as the report and ends the run.
class ProbePlugin final : public Plugin {
 public:
  Json report;
  // Set by run_page after build and before run. It is called on the report, so it must be set
  // before the page can post one.
  std::function<void()> done;

  std::string_view name() const override { return "probe"; }
  Status initialize(PluginHost& host, const Json&) override {
    host_ = &host;
    return success();
  }
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override {
    if (command == "emit") {
      host_->emit("probe-event", Json{{"origin", origin.page_url}, {"bytes", Json::binary({7})}});
      return reply.resolve(args);
    }
    if (command == "bytes") {
      // A missing size gives an empty array. Each byte is its index modulo 251, the pattern the
      // page checks at every 4099th byte and at the last.
      std::vector<std::uint8_t> bytes(args.value("size", std::size_t{0}));
      for (std::size_t index = 0; index < bytes.size(); ++index) bytes[index] = index % 251;
      return reply.resolve(Json::binary(std::move(bytes)));
    }
    if (command == "fail") return reply.reject("probe failure");
    // Reached by every command not handled above. The reply is resolved before done stops the app.
    report = args;
    reply.resolve(nullptr);
    done();
  }

 private:
  PluginHost* host_ = nullptr;
};

// Runs one window showing `page` until the page reports; returns the report.
Json run_page(const char* page, std::set<std::string, std::less<>> granted,
              std::optional<std::filesystem::path> web_extension_folder = std::nullopt) {
  // Keep the web view's storage out of the user's folders.
  char folder[] = "/tmp/quarn-web-view-test-XXXXXX";
  // mkdtemp fills in the XXXXXX in place. The folder is removed after the run.
  EXPECT_NE(mkdtemp(folder), nullptr);
  // Pointing the data and cache homes at the fresh folder gives each run its own web view storage.
  setenv("XDG_DATA_HOME", folder, 1);
  setenv("XDG_CACHE_HOME", folder, 1);
  ShellContext context;
  context.identifier = "com.velkinstudio.quarnhub.webviewtest";
  WindowConfig window;
  window.width = 320;
  window.height = 240;
  context.windows = {window};
  context.assets = std::make_shared<ProbeAssets>(page);
  // Only the keys the test lists are granted. Any other command is refused with FakeAccess's
  // message.
  context.access = std::make_shared<testing::FakeAccess>(std::move(granted));
  auto probe = std::make_unique<ProbePlugin>();
  // The pointer is taken before the unique_ptr moves into the builder, since probe is empty
  // afterwards. It is used to wire done and read the report.
  ProbePlugin* plugin = probe.get();
  Builder builder;
  builder.plugin(std::move(probe));
  // build consumes the builder. The GTK platform gets the web-process extension folder only when
  // the caller passes one.
  auto built = std::move(builder).build(
      std::move(context),
      make_gtk_platform({"shell-web-view-test"}, std::move(web_extension_folder)));
  EXPECT_TRUE(built.ok()) << built.error().message;
  // A failed build returns null, which the callers' is_object assertion then reports.
  if (!built.ok()) return nullptr;
  auto app = built.value();
  // The report ends the run with status 0.
  plugin->done = [&app] { app->exit(0); };
  // After 60 seconds without a report the app exits with status 2, which fails the check on run's
  // result below.
  const guint timeout = g_timeout_add_seconds(
      60,
      [](gpointer data) -> gboolean {
        static_cast<App*>(data)->exit(2);
        return G_SOURCE_REMOVE;
      },
      app.get());

  EXPECT_EQ(app->run([](RunEvent) {}), 0) << "the page never reported";
  // Removed once run returns, so the timeout can't fire later against an app that no longer
  // exists.
  g_source_remove(timeout);
  std::filesystem::remove_all(folder);
  return plugin->report;
}

// Either an X or a Wayland display will do.
bool has_display() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

TEST(WebView, ServesAssetsAndCarriesCommandsAndEventsThroughThePageBridge) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  // plugin:fs|write_file is left out of the grants so the page sees it refused.
  const Json report =
      run_page(kProbePage, {"plugin:event|listen", "plugin:probe|emit", "plugin:probe|report"});
  ASSERT_TRUE(report.is_object()) << "no report from the page";
  EXPECT_FALSE(report.contains("failure")) << report.dump();
  EXPECT_EQ(report.value("version", ""), "1.0.0");
  // Pages served from the asset scheme must count as a secure context.
  EXPECT_EQ(report.value("secure", false), true);
  EXPECT_EQ(report.value("type", ""), "application/json");
  EXPECT_EQ(report.value("body", ""), R"({"a":1})");
  // Bytes went page → native → page → native, as {"$bytes"} on the wire and binary natively.
  EXPECT_EQ(report["echo"], (Json{{"data", Json::binary({1, 2})}}));
  // Event bytes arrive as binary, and the origin is the top page's URL.
  EXPECT_EQ(report["event"], (Json{{"bytes", Json::binary({7})}, {"origin", "app://localhost/"}}));
  EXPECT_EQ(report.value("refused", ""), "Command plugin:fs|write_file not allowed by ACL");
}

TEST(WebView, CarriesByteRepliesAsBytesOverTheWebProcessExtensionInTheTopFrameOnly) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  // Loading the extension from the build folder is what gives the page its binary channel.
  const Json report = run_page(
      kBinaryPage,
      {"plugin:probe|bytes", "plugin:probe|emit", "plugin:probe|fail", "plugin:probe|report"},
      std::filesystem::path(QUARN_WEB_EXTENSION_BUILD_FOLDER));
  ASSERT_TRUE(report.is_object()) << "no report from the page";
  EXPECT_FALSE(report.contains("failure")) << report.dump();
  EXPECT_EQ(report.value("present", false), true);
  const Json intact = [] {
    Json sizes = Json::array();
    // 65535 and 65536 sit on either side of the 64 KiB point where bytes move from the message
    // into a shared-memory file. 9000001 is the largest size tried.
    for (const int size : {0, 1, 65535, 65536, 2097152, 9000001}) {
      sizes.push_back(Json{{"size", size}, {"intact", true}});
    }
    return sizes;
  }();
  EXPECT_EQ(report["sizes"], intact);
  // A reply lands in the page's own array when it fits. 40 and 50 bytes fit the 50-byte view at
  // offset 10. 51 bytes do not, so they get a new array. 2 MiB fits the 3 MiB room at offset 0.
  EXPECT_EQ(report["into"], (Json{{{"size", 40}, {"inPlace", true}, {"intact", true}},
                                  {{"size", 50}, {"inPlace", true}, {"intact", true}},
                                  {{"size", 51}, {"inPlace", false}, {"intact", true}},
                                  {{"size", 2097152}, {"inPlace", true}, {"intact", true}}}));
  // A target that is not a Uint8Array is refused.
  EXPECT_EQ(report.value("notBytes", ""), "the bytes of a reply go into a Uint8Array only");
  EXPECT_EQ(report["text"], (Json{{"a", 1}}));
  EXPECT_EQ(report.value("refused", ""), "Command plugin:fs|write_file not allowed by ACL");
  EXPECT_EQ(report.value("failed", ""), "probe failure");
  // A message that is not a string is refused.
  EXPECT_EQ(report.value("notText", ""), "the desktop bridge carries JSON text only");
  // A same-origin child frame does not see the binary global.
  EXPECT_EQ(report.value("frame", ""), "undefined");
}

TEST(WebView, OffersNoBinaryChannelWithoutTheExtension) {
  if (!has_display()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  // Without an extension folder the binary global is absent. The page's first binary call then
  // throws into its failure catch, so only report needs granting.
  const Json report = run_page(kBinaryPage, {"plugin:probe|report"});
  ASSERT_TRUE(report.is_object()) << "no report from the page";
  EXPECT_EQ(report.value("present", true), false);
}

}  // namespace
}  // namespace quarn::shell
