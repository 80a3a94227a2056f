#include "base/url_pattern_component.h"

#include <algorithm>

namespace quarn::url_pattern_detail {

Result<Component> Component::compile(std::string_view input, const EncodingCallback& encode,
                                     const Options& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return parts.error();
  auto source = generate_regex(parts.value(), options);
  auto regex = Regex::compile(source.source);
  if (!regex) {
    return make_error("invalid_url_pattern", "invalid regular expression in URL pattern \"" +
                                                 std::string(input) +
                                                 "\": " + regex.error().message);
  }
  Component component;
  component.regex_ = std::move(regex).value();
  component.names_ = std::move(source.names);
  component.pattern_string_ = generate_pattern_string(parts.value(), options);
  component.has_regexp_groups_ = std::any_of(
      parts->begin(), parts->end(), [](const Part& part) { return part.type == PartType::regexp; });
  return component;
}

std::optional<std::vector<Group>> Component::match(std::string_view input) const {
  const auto found = regex_.match(input);
  if (!found.matched) return std::nullopt;
  std::vector<Group> groups;
  // A regular expression of the pattern may hold captures of its own, numbered after the group
  // that holds it; the names go with the captures in order, as the web platform pairs them.
  for (std::size_t i = 0; i < names_.size() && i < found.captures.size(); ++i) {
    const auto& text = found.captures[i];
    groups.emplace_back(names_[i], text ? std::optional<std::string>(*text) : std::nullopt);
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
