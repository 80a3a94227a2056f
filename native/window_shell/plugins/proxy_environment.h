#pragma once

#include <string>
#include <string_view>

#include "window_shell/environment.h"

namespace quarn::shell {

// The proxy of one request as the environment sets it. libcurl reads only the lower-case
// "http_proxy", so both spellings are read here: lower case first, then upper case; the scheme's
// own variable first, then ALL_PROXY.
struct ProxySettings {
  std::string proxy;     // empty: connect directly
  std::string no_proxy;  // hosts that bypass the proxy, in libcurl's NO_PROXY syntax
};

ProxySettings proxy_settings_for(std::string_view url, const EnvironmentReader& environment);

}  // namespace quarn::shell
