/*
 * Builds each window shell plugin with its default dependencies. The opener gets the system URL
 * launcher, the HTTP plugin gets client options holding the default cookie jar, and the other
 * three take no arguments.
 */
#include "window_shell/plugins/plugins.h"

#include "window_shell/plugins/deep_link_plugin.h"
#include "window_shell/plugins/dialog_plugin.h"
#include "window_shell/plugins/fs_plugin.h"
#include "window_shell/plugins/http_plugin.h"
#include "window_shell/plugins/opener_plugin.h"

namespace quarn::shell {

std::unique_ptr<Plugin> make_deep_link_plugin() { return std::make_unique<DeepLinkPlugin>(); }

std::unique_ptr<Plugin> make_opener_plugin() {
  return std::make_unique<OpenerPlugin>(system_url_launcher());
}

std::unique_ptr<Plugin> make_http_plugin() {
  return std::make_unique<HttpPlugin>(HttpClientOptions{HttpPlugin::default_cookie_jar()});
}

std::unique_ptr<Plugin> make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace quarn::shell
