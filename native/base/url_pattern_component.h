#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/regex.h"
#include "base/result.h"
#include "base/url_pattern_parser.h"

namespace quarn::url_pattern_detail {

// One group of a match: its name, and its text, or nothing when an optional group took no part.
using Group = std::pair<std::string, std::optional<std::string>>;

// One compiled component of a URL pattern: its normalised pattern text and its matcher, whose
// work grows linearly with the input whatever the pattern (see base/regex.h).
class Component {
 public:
  static Result<Component> compile(std::string_view input, const EncodingCallback& encode,
                                   const Options& options);

  const std::string& pattern_string() const { return pattern_string_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }
  std::optional<std::vector<Group>> match(std::string_view input) const;
  const Regex& regex() const { return regex_; }

 private:
  std::string pattern_string_;
  Regex regex_;
  std::vector<std::string> names_;
  bool has_regexp_groups_ = false;
};

// Whether a protocol pattern matches any of the special schemes (http, https, ws, wss, ftp, file).
bool matches_special_scheme(const Component& protocol);

}  // namespace quarn::url_pattern_detail
