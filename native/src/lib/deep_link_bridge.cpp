#include "src/lib/deep_link_bridge.h"

#include "base/log.h"
#include "window_shell/deep_link_links.h"

namespace quarn::app {

std::optional<std::vector<Url>> parse_url_batch(std::string_view payload_text) {
  // The JSON parser accepts only spaces, tabs, line feeds and carriage returns after the value.
  const auto batch = shell::Json::parse(payload_text, nullptr, false);
  if (batch.is_discarded() || !batch.is_array()) return std::nullopt;
  std::vector<Url> urls;
  urls.reserve(batch.size());
  for (const auto& element : batch) {
    if (!element.is_string()) return std::nullopt;
    auto url = parse_url(element.get_ref<const std::string&>());
    if (!url) return std::nullopt;
    urls.push_back(std::move(url.value()));
  }
  return urls;
}

void emit_deep_link_urls(const shell::AppHandle& app, std::vector<Url> urls) {
  for (const auto& url : urls) {
    (void)app.emit(kDeepLinkReceivedEvent, shell::Json(url.href()));
  }
}

void forward_new_urls(const shell::AppHandle& app, std::string_view payload_text) {
  if (auto urls = parse_url_batch(payload_text)) emit_deep_link_urls(app, std::move(*urls));
}

Status setup_deep_links(const shell::AppHandle& app) {
  const shell::AppHandle own = app;
  // The page in the window has not loaded yet: links of a cold start, and any that come while no
  // page listens, wait for the page's listener instead of being lost; the newest ones only, so
  // that links sent in a flood cannot fill the memory.
  own.keep_until_a_page_listens(kDeepLinkReceivedEvent, kWaitingDeepLinks);
  auto current = own.state().get<shell::DeepLinkLinks>()->get_current();
  if (!current) {
    log::warn("deep-link get_current: " + current.error().message);
  } else if (current.value()) {
    std::vector<Url> urls;
    for (const auto& text : *current.value()) {
      if (auto url = parse_url(text)) urls.push_back(std::move(url.value()));
    }
    emit_deep_link_urls(own, std::move(urls));
  }
  own.listen(kNewUrlEvent, [handler_app = own](const shell::EventMessage& event) {
    forward_new_urls(handler_app, event.payload_text);
  });
  return success();
}

}  // namespace quarn::app
