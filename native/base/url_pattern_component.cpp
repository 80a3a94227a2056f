#include "base/url_pattern_component.h"

#include <algorithm>

namespace quarn::url_pattern_detail {
namespace {

// Patterns are Unicode-mode expressions, where escaping an ordinary letter is an error; the
// ECMAScript engine here would read it as the letter itself.
bool has_only_unicode_mode_escapes(std::string_view regexp) {
  constexpr std::string_view allowed = "^$\\.*+?()[]{}|/-dDwWsSbBfnrtvcxu0123456789kpP";
  for (std::size_t i = 0; i < regexp.size(); ++i) {
    if (regexp[i] != '\\') continue;
    if (i + 1 >= regexp.size() || allowed.find(regexp[i + 1]) == std::string_view::npos)
      return false;
    ++i;
  }
  return true;
}

}  // namespace

Result<Component> Component::compile(std::string_view input, const EncodingCallback& encode,
                                     const Options& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return parts.error();
  for (const auto& part : parts.value()) {
    if (part.type == PartType::regexp && !has_only_unicode_mode_escapes(part.value)) {
      return make_error(
          "invalid_url_pattern",
          "invalid escape in the regular expression of URL pattern \"" + std::string(input) + "\"");
    }
  }
  auto regex = generate_regex(parts.value(), options);
  Component component;
  try {
    component.regex_ = std::regex(regex.source, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    return make_error("invalid_url_pattern",
                      "invalid regular expression in URL pattern \"" + std::string(input) + "\"");
  }
  component.names_ = std::move(regex.names);
  component.pattern_string_ = generate_pattern_string(parts.value(), options);
  component.has_regexp_groups_ = std::any_of(
      parts->begin(), parts->end(), [](const Part& part) { return part.type == PartType::regexp; });
  return component;
}

std::optional<std::vector<Group>> Component::match(std::string_view input) const {
  std::match_results<std::string_view::const_iterator> found;
  if (!std::regex_match(input.begin(), input.end(), found, regex_)) return std::nullopt;
  std::vector<Group> groups;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const auto& sub = found[i + 1];
    groups.emplace_back(names_[i],
                        sub.matched ? std::optional<std::string>(sub.str()) : std::nullopt);
  }
  return groups;
}

bool matches_special_scheme(const Component& protocol) {
  for (const std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (protocol.match(scheme)) return true;
  }
  return false;
}

}  // namespace quarn::url_pattern_detail
