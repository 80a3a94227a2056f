/*
 * Keeps the URLs that the system opens the program with only when their scheme is one listed in
 * the plugin settings, announces each non-empty batch as an event and then stores it as the
 * current links. The get_current command and the host's state registry both read one shared
 * CurrentDeepLinks object. initialize must run first: it sets the host and the scheme list, and
 * with no list configured no URL is ever kept.
 */
#include "window_shell/plugins/deep_link_plugin.h"

#include <algorithm>
#include <cctype>

namespace quarn::shell {
namespace {

Error settings_error(std::string_view detail) {
  return make_error("invalid_settings",
                    "invalid plugin settings at plugins.deep-link: " + std::string(detail));
}

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// The scheme of an absolute URL (letters, digits, "+", "-", "." before the first ":"), lower-cased;
// empty when the text has none.
std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const auto scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return {};
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  return valid ? lower_case(scheme) : std::string{};
}

}  // namespace

Status DeepLinkPlugin::initialize(PluginHost& host, const Json& settings) {
  host_ = &host;
  // Registers the same shared object that urls_opened updates, so the application sees each new
  // batch without further calls.
  host.state().manage<DeepLinkLinks>(current_);
  schemes_.clear();
  // Null settings, or a missing or null desktop or schemes entry, leave the list empty rather than
  // failing.
  if (settings.is_null()) return success();
  if (!settings.is_object()) return settings_error("expected an object");
  const auto desktop = settings.find("desktop");
  if (desktop == settings.end() || desktop->is_null()) return success();
  if (!desktop->is_object()) return settings_error("`desktop` must be an object");
  const auto schemes = desktop->find("schemes");
  if (schemes == desktop->end() || schemes->is_null()) return success();
  if (!schemes->is_array()) return settings_error("`desktop.schemes` must be an array");
  for (const Json& scheme : *schemes) {
    if (!scheme.is_string() || scheme.get<std::string>().empty()) {
      return settings_error("`desktop.schemes` must hold scheme names");
    }
    schemes_.push_back(lower_case(scheme.get<std::string>()));
  }
  return success();
}

void DeepLinkPlugin::handle(std::string_view command, const Json& /*args*/,
                            const CommandOrigin& /*origin*/, Reply reply) {
  if (command == "get_current") {
    const auto links = current_links();
    // Answers null before the first batch, otherwise the array of the latest batch.
    reply.resolve(links ? Json(*links) : Json(nullptr));
    return;
  }
  reply.reject(make_error("unknown_command", "deep-link has no command " + std::string(command)));
}

void DeepLinkPlugin::urls_opened(const std::vector<std::string>& urls) {
  std::vector<std::string> batch;
  std::copy_if(urls.begin(), urls.end(), std::back_inserter(batch),
               [this](const std::string& url) { return has_configured_scheme(url); });
  // A call with no matching URL neither emits nor clears the current batch.
  if (batch.empty()) return;
  // Listeners run inside the emit; the batch becomes current only afterwards, as they expect.
  if (host_ != nullptr) host_->emit(kNewUrlEvent, Json(batch));
  current_->replace(std::move(batch));
}

bool DeepLinkPlugin::has_configured_scheme(std::string_view url) const {
  const std::string scheme = url_scheme(url);
  return !scheme.empty() && std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

}  // namespace quarn::shell
