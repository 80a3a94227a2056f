#pragma once

#include <string>
#include <string_view>

namespace quarn::shell {

// Origin of the application's own pages; "app" is its scheme, never the deep-link scheme.
inline constexpr std::string_view kAssetScheme = "app";
inline constexpr std::string_view kPageOrigin = "app://localhost";

// The path of an asset-scheme URL, still percent-encoded, without query and fragment; empty when
// the URL names another host.
std::string asset_request_path(std::string_view url);

// The address a window opens for its start page: "index.html" is the site's root, so that the
// pages' router sees "/".
std::string page_address(std::string_view start_page);

// True for the application's own pages (the origin app://localhost).
bool is_app_page(std::string_view url);

// True for the URLs the window may show: the application's own pages and blank documents.
bool is_own_page(std::string_view url);

}  // namespace quarn::shell
