#include <gio/gio.h>

#include <memory>
#include <utility>

#include "window_shell/plugins/opener_plugin.h"

namespace quarn::shell {
namespace {

// Owned by the asynchronous launch; freed in its callback.
struct LaunchRequest {
  std::function<void(Status)> done;
};

void on_launched(GObject* /*source*/, GAsyncResult* result, gpointer data) noexcept {
  std::unique_ptr<LaunchRequest> request(static_cast<LaunchRequest*>(data));
  GError* error = nullptr;
  const gboolean launched = g_app_info_launch_default_for_uri_finish(result, &error);
  Status outcome = success();
  if (!launched) {
    outcome =
        make_error("open_failed", error != nullptr ? error->message : "could not open the URL");
  }
  if (error != nullptr) g_error_free(error);
  try {
    request->done(std::move(outcome));
  } catch (...) {
    // The reply has settled or is rejected when the request is destroyed; nothing may escape GLib.
  }
}

}  // namespace

OpenerPlugin::Launcher system_url_launcher() {
  return [](const std::string& url, std::function<void(Status)> done) {
    auto request = std::make_unique<LaunchRequest>(LaunchRequest{std::move(done)});
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, on_launched,
                                            request.release());
  };
}

}  // namespace quarn::shell
