#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The pattern syntax of one URL component (":name", "*", "(regexp)", "{group}" and the
// modifiers "?", "*", "+"), its parts, and the texts generated from them.
namespace quarn::url_pattern_detail {

enum class TokenType {
  open,            // "{"
  close,           // "}"
  regexp,          // "(…)", value without the parentheses
  name,            // ":name", value without the colon
  character,       // a plain character
  escaped_char,    // "\x", value without the backslash
  other_modifier,  // "?" or "+"
  asterisk,        // "*"
  end,
  invalid_char,
};

struct Token {
  TokenType type = TokenType::end;
  std::size_t index = 0;  // byte offset in the input
  std::string value;
};

enum class TokenizePolicy { strict, lenient };

Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy);

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;
  Modifier modifier = Modifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

// How a component splits into segments: "/" for paths, "." for host names, none otherwise.
struct Options {
  std::string delimiter;
  std::string prefix;
};

// Canonicalises the fixed texts of a component (percent-encoding, lower-casing, …).
using EncodingCallback = std::function<Result<std::string>(std::string_view)>;

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const Options& options,
                                               const EncodingCallback& encode);

// The ECMAScript regular expression that matches the component, and its group names in order.
struct RegexSource {
  std::string source;
  std::vector<std::string> names;
};
RegexSource generate_regex(const std::vector<Part>& parts, const Options& options);

// The normalised pattern text, as the component's getter reports it.
std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options);

bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace quarn::url_pattern_detail
