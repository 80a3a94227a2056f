#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/url.h"
#include "window_shell/app.h"

namespace quarn::app {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";
inline constexpr std::string_view kDeepLinkReceivedEvent = "deep-link-received";
// How many links wait, at most, for a page to listen; a flood of links drops the oldest.
inline constexpr std::size_t kWaitingDeepLinks = 64;

// The setup hook: forwards the links the deep-link plugin already holds and subscribes to new ones
// for the life of the application; links that no page hears wait for the next page listener.
// Never fails.
Status setup_deep_links(const shell::AppHandle& app);

// Handler of "deep-link://new-url": a payload that is not a JSON array of absolute URLs is dropped
// whole.
void forward_new_urls(const shell::AppHandle& app, std::string_view payload_text);

// One "deep-link-received" event per URL, in order, with the URL's serialisation as a JSON string.
// A failed emit is dropped and the next URL is emitted all the same.
void emit_deep_link_urls(const shell::AppHandle& app, std::vector<Url> urls);

// The URLs of a "deep-link://new-url" payload, or nothing when any part of it does not parse.
std::optional<std::vector<Url>> parse_url_batch(std::string_view payload_text);

}  // namespace quarn::app
