#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "window_shell/access/access_decision.h"
#include "window_shell/asset_source.h"
#include "window_shell/platform.h"
#include "window_shell/shell_context.h"

namespace quarn::shell::testing {

// Admits the keys it was given, refusing the rest as the real decision words it.
class FakeAccess final : public AccessDecision {
 public:
  explicit FakeAccess(std::set<std::string, std::less<>> granted) : granted_(std::move(granted)) {}
  // Like the program's decision, it trusts the top frame only.
  Status check_command(std::string_view key, const CommandOrigin& origin) const override {
    if (granted_.contains(key) && origin.frame == SenderFrame::top) return success();
    // A granted key asked from a child frame is refused too. The message names the key, e.g.
    // "Command plugin:fs|write_file not allowed by ACL", which the web view tests expect word for
    // word.
    return make_error("not_allowed", "Command " + std::string(key) + " not allowed by ACL");
  }
  // Every URL and path scope passes and picked paths are ignored, so command keys are the only
  // thing this fake refuses.
  Status check_url_scope(std::string_view, std::string_view) const override { return success(); }
  Status check_path_scope(std::string_view, std::string_view) const override { return success(); }
  void admit_picked_path(std::string_view) const override {}

 private:
  // The transparent std::less<> lets contains look up a string_view key without building a
  // std::string.
  std::set<std::string, std::less<>> granted_;
};

class FakeAssets final : public AssetSource {
 public:
  // Holds a reference, so the log vector must outlive this object.
  explicit FakeAssets(std::vector<std::string>& log) : log_(log) {}
  AssetResponse serve(std::string_view path) const override {
    // Every path gets a 200 HTML page whose body names the path.
    return {200, "text/html", "page " + std::string(path)};
  }
  void prepare() const override { log_.push_back("assets:prepare"); }

 private:
  std::vector<std::string>& log_;
};

struct PageDelivery {
  std::string webview;
  std::uint64_t handler;
  std::string text;
  // Defaulted equality lets a test compare the recorded deliveries with EXPECT_EQ.
  bool operator==(const PageDelivery&) const = default;
};

// Records what the shell asks of the toolkit and lets a test fail any step.
class FakePlatform final : public Platform {
 public:
  std::vector<std::string>& log;
  std::vector<PageDelivery>& pages;
  std::string failing_step;  // "runtime", "menu", "window"
  bool ready_on_run = true;  // run() reports the loop as ready
  PlatformClient* client = nullptr;
  int quit_status = -1;

  FakePlatform(std::vector<std::string>& log, std::vector<PageDelivery>& pages)
      : log(log), pages(pages) {}

  void attach(PlatformClient& attached) override { client = &attached; }
  Status create_runtime(const ShellContext&) override { return step("runtime"); }
  Status route_menu_events() override { return step("menu-events"); }
  Status install_menu(const std::vector<Menu>&) override { return step("menu"); }
  Status create_window(const WindowConfig& window) override {
    return step("window:" + window.label);
  }
  // attach must come before run while ready_on_run is set, since client is dereferenced here.
  int run() override {
    log.push_back("platform:run");
    if (ready_on_run) {
      client->on_ready();
      client->on_ready();  // a second "activate" must not start the application again
    }
    // Without a quit call, or after quit with a negative status, run reports 0.
    return quit_status >= 0 ? quit_status : 0;
  }
  void quit(int status) override { quit_status = status; }
  void run_on_main(std::function<void()> work) override { work(); }
  void* native_window(std::string_view) const override { return nullptr; }
  Status deliver(std::string_view webview, std::uint64_t handler,
                 const std::string& text) override {
    // "deliver" is also recognised as a failing step, here rather than in step.
    if (failing_step == "deliver") return make_error("deliver", "page gone");
    pages.push_back({std::string(webview), handler, text});
    return success();
  }

 private:
  Status step(const std::string& name) {
    log.push_back("platform:" + name);
    // A step fails on an exact match, or for "window" on any "window:<label>" step. The log entry
    // is written first either way.
    if (name == failing_step || name.starts_with(failing_step + ":")) {
      // An empty failing_step fails nothing.
      if (!failing_step.empty()) return make_error(failing_step, failing_step + " failed");
    }
    return success();
  }
};

}  // namespace quarn::shell::testing
