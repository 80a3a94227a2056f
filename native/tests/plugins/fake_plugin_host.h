#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "window_shell/plugin.h"

namespace quarn::shell::testing {

// An access decision whose scope answers the test sets: URLs by prefix, paths from the picked list.
class FakeAccess final : public AccessDecision {
 public:
  std::vector<std::string> allowed_url_prefixes{"http://", "https://"};

  Status check_command(std::string_view, const CommandOrigin&) const override { return success(); }
  Status check_url_scope(std::string_view, std::string_view url) const override {
    for (const auto& prefix : allowed_url_prefixes) {
      if (url.starts_with(prefix)) return success();
    }
    return make_error("forbidden", "url not allowed on the configured scope: " + std::string(url));
  }
  Status check_path_scope(std::string_view, std::string_view path) const override {
    std::lock_guard lock(mutex_);
    if (picked_.count(std::string(path)) != 0) return success();
    return make_error("forbidden", "forbidden path: " + std::string(path));
  }
  void admit_picked_path(std::string_view path) const override {
    std::lock_guard lock(mutex_);
    picked_.insert(std::string(path));
  }

 private:
  mutable std::mutex mutex_;
  mutable std::set<std::string> picked_;
};

struct EmittedEvent {
  std::string name;
  Json payload;
};

// The main loop is the test's own thread: work that workers post waits in a queue until the test
// pumps it.
class FakePluginHost final : public PluginHost {
 public:
  FakeAccess access_decision;
  std::vector<EmittedEvent> emitted;
  StateRegistry registry;

  void emit(std::string_view event, const Json& payload) override {
    emitted.push_back({std::string(event), payload});
  }
  ListenerId listen(std::string_view, std::function<void(const Json&)>) override { return 0; }
  void unlisten(ListenerId) override {}
  const AccessDecision& access() const override { return access_decision; }
  StateRegistry& state() override { return registry; }
  void run_on_main(std::function<void()> work) override {
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(work));
    }
    posted_.notify_all();
  }
  void* native_window(std::string_view) const override { return nullptr; }

  // Runs posted work until `done` holds. The deadline only keeps a broken build from hanging.
  bool pump_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_until(lock, deadline, [this] { return !queued_.empty(); })) return false;
        work = std::move(queued_.front());
        queued_.pop_front();
      }
      work();
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queued_;
};

// The settled answer of one command, once it has come.
using Outcome = std::shared_ptr<std::optional<Result<Json>>>;

inline Outcome invoke(Plugin& plugin, std::string_view command, const Json& args) {
  auto outcome = std::make_shared<std::optional<Result<Json>>>();
  plugin.handle(command, args, CommandOrigin{"main", "app://localhost/", SenderFrame::top},
                Reply([outcome](Result<Json> result) { *outcome = std::move(result); }));
  return outcome;
}

}  // namespace quarn::shell::testing
