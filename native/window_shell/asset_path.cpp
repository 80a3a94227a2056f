/*
 * Maps URLs of the application's own origin to asset paths, start pages to addresses, and tells
 * own pages apart by plain prefix checks on kPageOrigin.
 */
#include "window_shell/asset_path.h"

namespace quarn::shell {

std::string asset_request_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(kPageOrigin)) return {};
  url.remove_prefix(kPageOrigin.size());
  if (!url.empty() && url.front() != '/') return {};  // "app://localhost.other/…" is another host
  return std::string(url);
}

std::string page_address(std::string_view start_page) {
  constexpr std::string_view kIndex = "index.html";
  if (start_page.starts_with('/')) start_page.remove_prefix(1);
  if (start_page == kIndex || start_page.ends_with("/" + std::string(kIndex))) {
    start_page.remove_suffix(kIndex.size());
  }
  return std::string(kPageOrigin) + "/" + std::string(start_page);
}

bool is_own_page(std::string_view url) {
  return url == "about:blank" || url == "about:srcdoc" || is_app_page(url);
}

bool is_app_page(std::string_view url) {
  if (!url.starts_with(kPageOrigin)) return false;
  url.remove_prefix(kPageOrigin.size());
  return url.empty() || url.front() == '/' || url.front() == '?' || url.front() == '#';
}

}  // namespace quarn::shell
