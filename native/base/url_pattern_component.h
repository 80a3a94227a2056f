#pragma once

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/url_pattern_parser.h"

namespace quarn::url_pattern_detail {

// One group of a match: its name, and its text, or nothing when an optional group took no part.
using Group = std::pair<std::string, std::optional<std::string>>;

// One compiled component of a URL pattern: its normalised pattern text and its matcher.
// Components made only of fixed text and "*" wildcards (the common case, and every access
// scope) are matched without the regular-expression engine, whose recursion grows with the
// input: any length of URL is safe there. Other components refuse inputs longer than
// `longest_regex_input` rather than risk exhausting the stack.
class Component {
 public:
  static Result<Component> compile(std::string_view input, const EncodingCallback& encode,
                                   const Options& options);

  const std::string& pattern_string() const { return pattern_string_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }
  std::optional<std::vector<Group>> match(std::string_view input) const;

  static constexpr std::size_t longest_regex_input = 4096;

  // A literal text, or a "*" wildcard capturing into the group of the given index.
  struct Piece {
    std::string literal;
    std::optional<std::size_t> group;
    bool empty_is_unmatched = false;  // "*?" and "**": an empty repetition takes no part
  };

 private:
  bool match_pieces(std::size_t piece, std::string_view input, std::size_t position,
                    std::vector<std::string_view>& captures) const;

  std::string pattern_string_;
  std::regex regex_;
  std::vector<std::string> names_;
  bool has_regexp_groups_ = false;
  std::optional<std::vector<Piece>> pieces_;
};

// Whether a protocol pattern matches any of the special schemes (http, https, ws, wss, ftp, file).
bool matches_special_scheme(const Component& protocol);

}  // namespace quarn::url_pattern_detail
