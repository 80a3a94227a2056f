/*
 * Compiles a `UrlPatternInit` into eight `Component` matchers and matches parsed URLs against
 * them. `create` compiles the protocol first, because whether it matches special schemes chooses
 * how hostname and pathname are canonicalised. It then compiles the rest in a fixed table and
 * stops at the first error. `exec` feeds each URL getter's text to its component in the same
 * order, returning nothing on the first mismatch or on unparsable text. Otherwise it returns each
 * input with its groups.
 */
#include "base/url_pattern.h"

#include "base/url_pattern_canonical.h"

namespace quarn {
namespace {

using url_pattern_detail::Component;
using url_pattern_detail::Options;

// Only hostname and pathname get their own option sets; all other components use the defaults.
const Options default_options{};
const Options hostname_options{".", ""};
const Options pathname_options{"/", "/"};

// Besides a plain "[", a group "{[" or an escaped "\[" also marks an IPv6 literal, which needs
// IPv6 canonicalisation rather than domain rules.
bool is_ipv6_hostname_pattern(std::string_view pattern) {
  return pattern.starts_with("[") || pattern.starts_with("{[") || pattern.starts_with("\\[");
}

std::optional<UrlPatternComponentResult> match_component(const Component& component,
                                                         std::string_view input) {
  auto groups = component.match(input);
  if (!groups) return std::nullopt;
  return UrlPatternComponentResult{std::string(input), std::move(*groups)};
}

}  // namespace

Result<UrlPattern> UrlPattern::create(const UrlPatternInit& written) {
  // Components may be written with their URL punctuation: "https:", "?query", "#fragment".
  UrlPatternInit init = written;
  // Exactly one punctuation character is stripped, so "https:" compiles as "https". This matches
  // the bare scheme, query and fragment that `exec` feeds in.
  if (init.protocol && init.protocol->ends_with(':')) init.protocol->pop_back();
  if (init.search && init.search->starts_with('?')) init.search->erase(0, 1);
  if (init.hash && init.hash->starts_with('#')) init.hash->erase(0, 1);
  // A missing component becomes the wildcard "*".
  const auto value = [](const std::optional<std::string>& component) {
    return component.value_or("*");
  };
  UrlPattern pattern;
  auto protocol = Component::compile(value(init.protocol), url_pattern_detail::canonical_protocol,
                                     default_options);
  if (!protocol) return protocol.error();
  pattern.protocol_ = std::move(protocol.value());
  const bool special = url_pattern_detail::matches_special_scheme(pattern.protocol_);

  // The default port is dropped only when the written protocol is a special scheme with that
  // default. Protocol "https" with port "443" compiles port "", matching `port_text()` for such
  // URLs; a protocol pattern such as "http{s}?" drops nothing.
  std::string port = value(init.port);
  if (init.protocol && is_special_scheme(*init.protocol) &&
      default_port(*init.protocol).has_value() &&
      port == std::to_string(*default_port(*init.protocol))) {
    port.clear();
  }
  const auto hostname_pattern = value(init.hostname);
  const url_pattern_detail::EncodingCallback hostname_encoding =
      is_ipv6_hostname_pattern(hostname_pattern)
          ? url_pattern_detail::EncodingCallback(url_pattern_detail::canonical_ipv6_hostname)
          : url_pattern_detail::EncodingCallback([special](std::string_view text) {
              return url_pattern_detail::canonical_hostname(text, special);
            });

  struct Step {
    Component* target;
    std::string input;
    url_pattern_detail::EncodingCallback encode;
    const Options* options;
  };
  // The table order is the compile order. A failing component returns its error, and the pattern
  // is not returned.
  const Step steps[] = {
      {&pattern.username_, value(init.username), url_pattern_detail::canonical_userinfo,
       &default_options},
      {&pattern.password_, value(init.password), url_pattern_detail::canonical_userinfo,
       &default_options},
      {&pattern.hostname_, hostname_pattern, hostname_encoding, &hostname_options},
      {&pattern.port_, port, url_pattern_detail::canonical_port, &default_options},
      {&pattern.pathname_, value(init.pathname),
       special
           ? url_pattern_detail::EncodingCallback(url_pattern_detail::canonical_pathname)
           : url_pattern_detail::EncodingCallback(url_pattern_detail::canonical_opaque_pathname),
       special ? &pathname_options : &default_options},
      {&pattern.search_, value(init.search), url_pattern_detail::canonical_search,
       &default_options},
      {&pattern.hash_, value(init.hash), url_pattern_detail::canonical_hash, &default_options},
  };
  for (const auto& step : steps) {
    auto component = Component::compile(step.input, step.encode, *step.options);
    if (!component) return component.error();
    *step.target = std::move(component.value());
  }
  return pattern;
}

Result<UrlPattern> UrlPattern::parse(std::string_view text) {
  auto init = parse_url_pattern_text(text);
  if (!init) return init.error();
  return create(init.value());
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const {
  UrlPatternResult result;
  const std::pair<const Component*, UrlPatternComponentResult*> targets[] = {
      {&protocol_, &result.protocol}, {&username_, &result.username},
      {&password_, &result.password}, {&hostname_, &result.hostname},
      {&port_, &result.port},         {&pathname_, &result.pathname},
      {&search_, &result.search},     {&hash_, &result.hash},
  };
  // Inputs must line up index by index with `targets`. A missing query or fragment matches as "".
  const std::string inputs[] = {
      url.scheme,      url.username,   url.password,           url.hostname(),
      url.port_text(), url.pathname(), url.query.value_or(""), url.fragment.value_or(""),
  };
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    auto matched = match_component(*targets[i].first, inputs[i]);
    if (!matched) return std::nullopt;
    *targets[i].second = std::move(*matched);
  }
  return result;
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url_text) const {
  // A text that is no URL matches no pattern.
  auto url = parse_url(url_text);
  if (!url) return std::nullopt;
  return exec(url.value());
}

// True if any one of the eight components reports regexp groups.
bool UrlPattern::has_regexp_groups() const {
  for (const Component* component :
       {&protocol_, &username_, &password_, &hostname_, &port_, &pathname_, &search_, &hash_}) {
    if (component->has_regexp_groups()) return true;
  }
  return false;
}

}  // namespace quarn
