/*
 * Keeps at most one process-wide sink and its minimum level behind a mutex-guarded shared pointer.
 * install_sink builds the new entry before taking the lock and swaps it in. write copies the
 * pointer under the lock, so a sink replaced during a call stays alive until that call returns.
 */
#include "base/log.h"

#include <memory>
#include <mutex>

namespace quarn::log {
namespace {

struct InstalledSink {
  Sink sink;
  Level minimum = Level::trace;
};

std::mutex sink_mutex;
std::shared_ptr<const InstalledSink> installed;

std::shared_ptr<const InstalledSink> current() {
  std::lock_guard lock(sink_mutex);
  return installed;
}

}  // namespace

void install_sink(Sink sink, Level minimum) {
  auto next = std::make_shared<const InstalledSink>(InstalledSink{std::move(sink), minimum});
  std::lock_guard lock(sink_mutex);
  installed = std::move(next);
}

void remove_sink() {
  std::lock_guard lock(sink_mutex);
  installed.reset();
}

void write(Level level, std::string_view message) {
  // The sink runs outside the lock so that it may log or swap sinks itself without deadlocking.
  const auto target = current();
  // A record is dropped when no sink is installed, when the installed function is empty, or when
  // its level is below the minimum.
  if (!target || !target->sink || level < target->minimum) return;
  target->sink(level, message);
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::trace:
      return "trace";
    case Level::debug:
      return "debug";
    case Level::info:
      return "info";
    case Level::warn:
      return "warn";
    case Level::error:
      return "error";
  }
  return "unknown";
}

}  // namespace quarn::log
