/*
 * Chooses a request's proxy and its bypass list by reading environment variables through the given
 * EnvironmentReader.
 */
#include "window_shell/plugins/proxy_environment.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace quarn::shell {
namespace {

std::string first_set(const EnvironmentReader& environment,
                      std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // A variable set to the empty string is skipped like an unset one, so an empty http_proxy
    // falls through to HTTP_PROXY.
    if (auto value = environment(name); value && !value->empty()) return *value;
  }
  return {};
}

bool is_https(std::string_view url) {
  constexpr std::string_view kPrefix = "https:";
  return url.size() >= kPrefix.size() &&
         std::equal(kPrefix.begin(), kPrefix.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

ProxySettings proxy_settings_for(std::string_view url, const EnvironmentReader& environment) {
  ProxySettings settings;
  settings.proxy = is_https(url) ? first_set(environment, {"https_proxy", "HTTPS_PROXY"})
                                 : first_set(environment, {"http_proxy", "HTTP_PROXY"});
  // ALL_PROXY is used only as a fallback, when both of the scheme's own variables are empty.
  if (settings.proxy.empty()) settings.proxy = first_set(environment, {"all_proxy", "ALL_PROXY"});
  settings.no_proxy = first_set(environment, {"no_proxy", "NO_PROXY"});
  return settings;
}

}  // namespace quarn::shell
