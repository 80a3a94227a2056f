// Drives the real GTK platform: a web view loads a page from the asset scheme and talks to the
// shell through the page bridge. Needs a display; skipped without one.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/shell/fakes.h"
#include "window_shell/app.h"
#include "window_shell/gtk_platform.h"

namespace quarn::shell {
namespace {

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

class ProbeAssets final : public AssetSource {
 public:
  AssetResponse serve(std::string_view path) const override {
    if (path == "/data.json") return {200, "application/json", R"({"a":1})"};
    return {200, "text/html", kProbePage};
  }
};

class ProbePlugin final : public Plugin {
 public:
  Json report;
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
    report = args;
    reply.resolve(nullptr);
    done();
  }

 private:
  PluginHost* host_ = nullptr;
};

TEST(WebView, ServesAssetsAndCarriesCommandsAndEventsThroughThePageBridge) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "needs a display (run under xvfb-run)";
  }
  // Keep the web view's storage out of the user's folders.
  char folder[] = "/tmp/quarn-web-view-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("XDG_DATA_HOME", folder, 1);
  setenv("XDG_CACHE_HOME", folder, 1);
  ShellContext context;
  context.identifier = "com.velkinstudio.quarnhub.webviewtest";
  WindowConfig window;
  window.width = 320;
  window.height = 240;
  context.windows = {window};
  context.assets = std::make_shared<ProbeAssets>();
  context.access = std::make_shared<testing::FakeAccess>(std::set<std::string, std::less<>>{
      "plugin:event|listen", "plugin:probe|emit", "plugin:probe|report"});
  auto probe = std::make_unique<ProbePlugin>();
  ProbePlugin* plugin = probe.get();
  Builder builder;
  builder.plugin(std::move(probe));
  auto built =
      std::move(builder).build(std::move(context), make_gtk_platform({"shell-web-view-test"}));
  ASSERT_TRUE(built.ok()) << built.error().message;
  auto app = built.value();
  plugin->done = [&app] { app->exit(0); };
  const guint timeout = g_timeout_add_seconds(
      60,
      [](gpointer data) -> gboolean {
        static_cast<App*>(data)->exit(2);
        return G_SOURCE_REMOVE;
      },
      app.get());

  EXPECT_EQ(app->run([](RunEvent) {}), 0) << "the page never reported";
  g_source_remove(timeout);
  std::filesystem::remove_all(folder);

  const Json& report = plugin->report;
  ASSERT_TRUE(report.is_object()) << "no report from the page";
  EXPECT_FALSE(report.contains("failure")) << report.dump();
  EXPECT_EQ(report.value("version", ""), "1.0.0");
  EXPECT_EQ(report.value("secure", false), true);
  EXPECT_EQ(report.value("type", ""), "application/json");
  EXPECT_EQ(report.value("body", ""), R"({"a":1})");
  // Bytes went page → native → page → native, as {"$bytes"} on the wire and binary natively.
  EXPECT_EQ(report["echo"], (Json{{"data", Json::binary({1, 2})}}));
  EXPECT_EQ(report["event"], (Json{{"bytes", Json::binary({7})}, {"origin", "app://localhost/"}}));
  EXPECT_EQ(report.value("refused", ""), "Command plugin:fs|write_file not allowed by ACL");
}

}  // namespace
}  // namespace quarn::shell
