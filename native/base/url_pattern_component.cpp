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

// Fixed texts and "*" wildcards as literal pieces and captures; nothing for any other component.
// A modified wildcard without prefix or suffix ("**", "*?", "*+") captures as a plain one does.
std::optional<std::vector<Component::Piece>> as_pieces(const std::vector<Part>& parts) {
  std::vector<Component::Piece> pieces;
  const auto add_literal = [&pieces](const std::string& text) {
    if (text.empty()) return;
    if (!pieces.empty() && !pieces.back().group) {
      pieces.back().literal += text;
    } else {
      pieces.push_back({text, std::nullopt});
    }
  };
  std::size_t group = 0;
  for (const auto& part : parts) {
    if (part.type == PartType::fixed_text && part.modifier == Modifier::none) {
      add_literal(part.value);
    } else if (part.type == PartType::full_wildcard && part.modifier == Modifier::none) {
      add_literal(part.prefix);
      pieces.push_back({"", group++});
      add_literal(part.suffix);
    } else if (part.type == PartType::full_wildcard && part.prefix.empty() && part.suffix.empty()) {
      pieces.push_back({"", group++, part.modifier != Modifier::one_or_more});
    } else {
      return std::nullopt;
    }
  }
  return pieces;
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
  component.pieces_ = as_pieces(parts.value());
  component.pattern_string_ = generate_pattern_string(parts.value(), options);
  component.has_regexp_groups_ = std::any_of(
      parts->begin(), parts->end(), [](const Part& part) { return part.type == PartType::regexp; });
  return component;
}

bool Component::match_pieces(std::size_t piece, std::string_view input, std::size_t position,
                             std::vector<std::string_view>& captures) const {
  if (piece == pieces_->size()) return position == input.size();
  const Piece& current = (*pieces_)[piece];
  const auto rest = input.substr(position);
  if (!current.group) {
    return rest.starts_with(current.literal) &&
           match_pieces(piece + 1, input, position + current.literal.size(), captures);
  }
  // Greedy, as ".*" is: the longest capture that lets the rest match. The depth of this
  // recursion is the number of pieces, never the length of the input.
  for (std::size_t length = rest.size();; --length) {
    captures[*current.group] = rest.substr(0, length);
    if (match_pieces(piece + 1, input, position + length, captures)) return true;
    if (length == 0) return false;
  }
}

std::optional<std::vector<Group>> Component::match(std::string_view input) const {
  std::vector<Group> groups;
  if (pieces_) {
    std::vector<std::string_view> captures(names_.size());
    if (!match_pieces(0, input, 0, captures)) return std::nullopt;
    for (const auto& piece : *pieces_) {
      if (!piece.group) continue;
      const auto text = captures[*piece.group];
      groups.emplace_back(names_[*piece.group], text.empty() && piece.empty_is_unmatched
                                                    ? std::nullopt
                                                    : std::optional<std::string>(text));
    }
    return groups;
  }
  if (input.size() > longest_regex_input) return std::nullopt;
  std::match_results<std::string_view::const_iterator> found;
  if (!std::regex_match(input.begin(), input.end(), found, regex_)) return std::nullopt;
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
