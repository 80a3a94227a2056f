/*
 * Turns the pattern text of one URL component into parts, then derives two texts from those parts:
 * an anchored regular expression with its group names, and a normalised pattern string. tokenize
 * splits the input into tokens by code point. PatternParser reads those tokens into parts,
 * gathering runs of plain characters and passing each fixed text, prefix and suffix through the
 * encoding callback. generate_regex and generate_pattern_string each walk the finished parts, and
 * use the same Options delimiter and prefix as the parser.
 */
#include "base/url_pattern_parser.h"

#include <algorithm>
#include <optional>

#include "base/utf8.h"

namespace quarn::url_pattern_detail {
namespace {

// The full wildcard's expression. A written "(.*)" equals it, so add_part stores that as a full
// wildcard too.
constexpr std::string_view full_wildcard_regexp = ".*";

Error invalid_pattern(std::string_view input, std::string_view why) {
  return make_error("invalid_url_pattern",
                    "invalid URL pattern \"" + std::string(input) + "\": " + std::string(why));
}

// The code point at `index` and the index after it.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t index) {
  const auto decoded = decode_utf8_at(text, index);
  return {decoded.value, index + decoded.length};
}

// index_ is the byte offset where the current token starts, and next_ is the offset just past its
// first code point. add records a token at index_ and moves index_ to the given offset, so each
// handler must either call add or return an error for scanning to progress.
class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  Result<std::vector<Token>> run();

 private:
  void add(TokenType type, std::size_t next, std::size_t value_start, std::size_t value_length) {
    tokens_.push_back({type, index_, std::string(input_.substr(value_start, value_length))});
    index_ = next;
  }
  void add_default(TokenType type) { add(type, next_, index_, next_ - index_); }
  // In lenient mode, the bytes from value_start to next become one invalid_char token and scanning
  // resumes at next. For a bad name that token is just the ":", and the text after it is tokenized
  // again.
  std::optional<Error> error(std::size_t next, std::size_t value_start) {
    if (policy_ == TokenizePolicy::strict) return invalid_pattern(input_, "unexpected character");
    add(TokenType::invalid_char, next, value_start, next - value_start);
    return std::nullopt;
  }
  std::optional<Error> name();
  std::optional<Error> regexp();

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_ = 0;
};

// A digit cannot come first, so ":1a" has an empty name and fails, while ":a1" yields "a1". The
// token sits at the colon's offset but its value leaves the colon out.
std::optional<Error> Tokenizer::name() {
  const std::size_t start = next_;
  std::size_t position = start;
  while (position < input_.size()) {
    const auto [c, after] = code_point_at(input_, position);
    if (!is_valid_name_code_point(c, position == start)) break;
    position = after;
  }
  if (position <= start) return error(start, index_);
  add(TokenType::name, position, start, position - start);
  return std::nullopt;
}

// Reads up to the ")" that brings the depth back to zero. Only ASCII is allowed. A backslash skips
// the next character. A trailing backslash or "(", an empty "()", a leading "?" or an unclosed
// group are each errors.
std::optional<Error> Tokenizer::regexp() {
  int depth = 1;
  const std::size_t start = next_;
  std::size_t position = start;
  while (position < input_.size()) {
    const auto [c, after] = code_point_at(input_, position);
    if (c >= 0x80) return error(start, index_);
    if (position == start && c == '?') return error(start, index_);
    if (c == '\\') {
      if (position == input_.size() - 1) return error(start, index_);
      const auto [escaped, escaped_after] = code_point_at(input_, after);
      if (escaped >= 0x80) return error(start, index_);
      position = escaped_after;
      continue;
    }
    if (c == ')') {
      if (--depth == 0) {
        position = after;
        break;
      }
    } else if (c == '(') {
      ++depth;
      if (position == input_.size() - 1) return error(start, index_);
      // Only non-capturing groups may nest: a capture inside would shift the group numbers.
      if (input_[after] != '?') return error(start, index_);
    }
    position = after;
  }
  if (depth != 0) return error(start, index_);
  // position is just past the closing ")": for "(ab)", start is 1 and position is 4, so the length
  // is 2.
  const std::size_t length = position - start - 1;
  if (length == 0) return error(start, index_);
  add(TokenType::regexp, position, start, length);
  return std::nullopt;
}

// "*" stays apart from "?" and "+" because it can be a wildcard as well as a modifier. The end
// token at the input's length is the last token, and TextParser relies on that.
Result<std::vector<Token>> Tokenizer::run() {
  while (index_ < input_.size()) {
    const auto [c, after] = code_point_at(input_, index_);
    next_ = after;
    std::optional<Error> failure;
    if (c == '*') {
      add_default(TokenType::asterisk);
    } else if (c == '+' || c == '?') {
      add_default(TokenType::other_modifier);
    } else if (c == '\\') {
      if (index_ == input_.size() - 1) {
        failure = error(next_, index_);
      } else {
        // Only the escaped code point becomes the value, so "\:" yields an escaped_char ":".
        const auto [escaped, escaped_after] = code_point_at(input_, next_);
        (void)escaped;
        add(TokenType::escaped_char, escaped_after, next_, escaped_after - next_);
      }
    } else if (c == '{') {
      add_default(TokenType::open);
    } else if (c == '}') {
      add_default(TokenType::close);
    } else if (c == ':') {
      failure = name();
    } else if (c == '(') {
      failure = regexp();
    } else {
      add_default(TokenType::character);
    }
    if (failure) return *failure;
  }
  tokens_.push_back({TokenType::end, index_, ""});
  return std::move(tokens_);
}

// Used for fixed text, prefixes, suffixes and the delimiter, so they match literally: "a.b"
// becomes "a\.b".
std::string escape_regexp(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string escape_pattern(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("+*?:{}()\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string_view modifier_text(Modifier modifier) {
  switch (modifier) {
    case Modifier::none:
      return "";
    case Modifier::optional:
      return "?";
    case Modifier::zero_or_more:
      return "*";
    case Modifier::one_or_more:
      return "+";
  }
  return "";
}

// With delimiter "/" this is "[^\/]+?", meaning one or more characters up to the next slash.
std::string segment_wildcard_regexp(const Options& options) {
  return "[^" + escape_regexp(options.delimiter) + "]+?";
}

bool starts_with_digit(std::string_view text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// Plain characters collect in pending_fixed_. They leave it as one encoded fixed_text part just
// before a group part or at the end token, so "abc" yields a single part. Unnamed groups are named
// "0", "1", … in reading order. options_ and encode_ are references, so they must outlive the
// parser.
class PatternParser {
 public:
  PatternParser(std::string_view input, std::vector<Token> tokens, const Options& options,
                const EncodingCallback& encode)
      : input_(input),
        tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  Result<std::vector<Part>> run();

 private:
  const Token* consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // After a name, "*" is left for consume_modifier, so ":id*" is group id repeated zero or more
  // times.
  const Token* consume_regexp_or_wildcard(const Token* name) {
    const Token* token = consume(TokenType::regexp);
    if (name == nullptr && token == nullptr) token = consume(TokenType::asterisk);
    return token;
  }
  const Token* consume_modifier() {
    const Token* token = consume(TokenType::other_modifier);
    return token != nullptr ? token : consume(TokenType::asterisk);
  }
  std::string consume_text() {
    std::string text;
    while (true) {
      const Token* token = consume(TokenType::character);
      if (token == nullptr) token = consume(TokenType::escaped_char);
      if (token == nullptr) return text;
      text += token->value;
    }
  }
  std::optional<Error> flush_pending();
  std::optional<Error> add_part(std::string prefix, const Token* name,
                                const Token* regexp_or_wildcard, std::string suffix,
                                const Token* modifier);

  std::string_view input_;
  std::vector<Token> tokens_;
  const Options& options_;
  const EncodingCallback& encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_fixed_;
  std::size_t index_ = 0;
  int next_numeric_name_ = 0;
};

// On encoding failure, pending_fixed_ is left as it was.
std::optional<Error> PatternParser::flush_pending() {
  if (pending_fixed_.empty()) return std::nullopt;
  auto encoded = encode_(pending_fixed_);
  if (!encoded) return encoded.error();
  pending_fixed_.clear();
  parts_.push_back({PartType::fixed_text, std::move(encoded.value()), Modifier::none, "", "", ""});
  return std::nullopt;
}

// "{ab}" with no name, expression or modifier simply joins pending_fixed_. "{ab}?" becomes its own
// fixed_text part, and "{}?" adds nothing. Otherwise the expression decides the type: none gives a
// segment wildcard, "*" or "(.*)" a full wildcard, and an explicit copy of the segment wildcard a
// segment wildcard.
std::optional<Error> PatternParser::add_part(std::string prefix, const Token* name,
                                             const Token* regexp_or_wildcard, std::string suffix,
                                             const Token* modifier_token) {
  Modifier modifier = Modifier::none;
  if (modifier_token != nullptr) {
    modifier = modifier_token->value == "?"   ? Modifier::optional
               : modifier_token->value == "*" ? Modifier::zero_or_more
                                              : Modifier::one_or_more;
  }
  if (name == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
    pending_fixed_ += prefix;
    return std::nullopt;
  }
  if (auto failure = flush_pending()) return failure;
  if (name == nullptr && regexp_or_wildcard == nullptr) {
    if (prefix.empty()) return std::nullopt;
    auto encoded = encode_(prefix);
    if (!encoded) return encoded.error();
    parts_.push_back({PartType::fixed_text, std::move(encoded.value()), modifier, "", "", ""});
    return std::nullopt;
  }
  std::string regexp_value;
  if (regexp_or_wildcard == nullptr) {
    regexp_value = segment_wildcard_;
  } else if (regexp_or_wildcard->type == TokenType::asterisk) {
    regexp_value = full_wildcard_regexp;
  } else {
    regexp_value = regexp_or_wildcard->value;
  }
  PartType type = PartType::regexp;
  if (regexp_value == segment_wildcard_) {
    type = PartType::segment_wildcard;
    regexp_value.clear();
  } else if (regexp_value == full_wildcard_regexp) {
    type = PartType::full_wildcard;
    regexp_value.clear();
  }
  std::string part_name;
  if (name != nullptr) {
    part_name = name->value;
  } else {
    part_name = std::to_string(next_numeric_name_++);
  }
  if (std::any_of(parts_.begin(), parts_.end(),
                  [&](const Part& p) { return p.name == part_name; })) {
    return invalid_pattern(input_, "duplicate group name \"" + part_name + "\"");
  }
  auto encoded_prefix = encode_(prefix);
  if (!encoded_prefix) return encoded_prefix.error();
  auto encoded_suffix = encode_(suffix);
  if (!encoded_suffix) return encoded_suffix.error();
  parts_.push_back({type, std::move(regexp_value), modifier, std::move(part_name),
                    std::move(encoded_prefix.value()), std::move(encoded_suffix.value())});
  return std::nullopt;
}

// A character just before a name or expression becomes its prefix only if it equals
// options_.prefix. With prefix "/", "/:id" gives a group prefixed "/", while "a:id" gives fixed
// "a" and an unprefixed group. A modifier after fixed text is not accepted, so "a?" fails below
// and must be written "{a}?".
Result<std::vector<Part>> PatternParser::run() {
  while (index_ < tokens_.size()) {
    const Token* character = consume(TokenType::character);
    const Token* name = consume(TokenType::name);
    const Token* regexp_or_wildcard = consume_regexp_or_wildcard(name);
    if (name != nullptr || regexp_or_wildcard != nullptr) {
      std::string prefix = character != nullptr ? character->value : "";
      if (!prefix.empty() && prefix != options_.prefix) {
        pending_fixed_ += prefix;
        prefix.clear();
      }
      if (auto failure = flush_pending()) return *failure;
      const Token* modifier = consume_modifier();
      if (auto failure = add_part(std::move(prefix), name, regexp_or_wildcard, "", modifier)) {
        return *failure;
      }
      continue;
    }
    const Token* fixed = character != nullptr ? character : consume(TokenType::escaped_char);
    if (fixed != nullptr) {
      pending_fixed_ += fixed->value;
      continue;
    }
    // Reads text, an optional name and expression, text, then "}" and a modifier: "{/:id}?" gives
    // prefix "/", name id and an optional modifier.
    if (consume(TokenType::open) != nullptr) {
      std::string prefix = consume_text();
      const Token* group_name = consume(TokenType::name);
      const Token* group_regexp = consume_regexp_or_wildcard(group_name);
      std::string suffix = consume_text();
      if (consume(TokenType::close) == nullptr) return invalid_pattern(input_, "expected \"}\"");
      const Token* modifier = consume_modifier();
      if (auto failure =
              add_part(std::move(prefix), group_name, group_regexp, std::move(suffix), modifier)) {
        return *failure;
      }
      continue;
    }
    // A stray "}", "?" or "+" fails here.
    if (auto failure = flush_pending()) return *failure;
    if (consume(TokenType::end) == nullptr) return invalid_pattern(input_, "unexpected token");
  }
  return std::move(parts_);
}

}  // namespace

// Outside ASCII, every code point is accepted except U+200B.
bool is_valid_name_code_point(char32_t c, bool first) {
  // Identifier characters; beyond ASCII every letter-like code point is accepted.
  if (c >= 0x80) return c != 0x200B;
  if (c == '$' || c == '_') return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && c >= '0' && c <= '9';
}

Result<std::vector<Token>> tokenize(std::string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

// Strict tokenizing makes any rejected character fail the whole pattern.
Result<std::vector<Part>> parse_pattern_string(std::string_view input, const Options& options,
                                               const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return tokens.error();
  return PatternParser(input, std::move(tokens.value()), options, encode).run();
}

// Pushes one name for each capturing group, in part order. A repeated group captures its whole run
// at once, and its prefix and suffix recur between items. With delimiter "/", "/:id+" becomes
// "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", which captures "a/b" from "/a/b".
RegexSource generate_regex(const std::vector<Part>& parts, const Options& options) {
  RegexSource result{"^", {}};
  std::string& out = result.source;
  for (const auto& part : parts) {
    const auto modifier = modifier_text(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        out += escape_regexp(part.value);
      } else {
        out += "(?:" + escape_regexp(part.value) + ")";
        out += modifier;
      }
      continue;
    }
    result.names.push_back(part.name);
    std::string value = part.value;
    if (part.type == PartType::segment_wildcard) value = segment_wildcard_regexp(options);
    if (part.type == PartType::full_wildcard) value = full_wildcard_regexp;
    const bool single = part.modifier == Modifier::none || part.modifier == Modifier::optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single) {
        out += "(" + value + ")";
        out += modifier;
      } else {
        out += "((?:" + value + ")";
        out += modifier;
        out += ")";
      }
      continue;
    }
    const auto prefix = escape_regexp(part.prefix);
    const auto suffix = escape_regexp(part.suffix);
    if (single) {
      out += "(?:" + prefix + "(" + value + ")" + suffix + ")";
      out += modifier;
      continue;
    }
    out += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" +
           suffix + ")";
    if (part.modifier == Modifier::zero_or_more) out += "?";
  }
  out += "$";
  return result;
}

// Adds braces, explicit expressions or backslashes only where a shorter form would parse back to
// different parts. Names starting with a digit were generated, so they are omitted.
std::string generate_pattern_string(const std::vector<Part>& parts, const Options& options) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    const auto modifier = modifier_text(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        out += escape_pattern(part.value);
      } else {
        out += "{" + escape_pattern(part.value) + "}";
        out += modifier;
      }
      continue;
    }
    const bool custom_name = !starts_with_digit(part.name);
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // A bare ":id" followed by text that would lengthen the name, or by an unnamed group whose
    // "(…)" or "*" would attach to id, gets braces: ":id" then fixed "x" becomes "{:id}x".
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == Modifier::none && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping = !next->value.empty() &&
                         is_valid_name_code_point(code_point_at(next->value, 0).first, false);
      } else {
        needs_grouping = starts_with_digit(next->name);
      }
    }
    // Otherwise that last character would read back as this group's prefix, so fixed "/" then
    // unprefixed id is written "/{:id}".
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix.empty() && previous->value.back() == options.prefix.back()) {
      needs_grouping = true;
    }
    if (needs_grouping) out += "{";
    out += escape_pattern(part.prefix);
    if (custom_name) out += ":" + part.name;
    if (part.type == PartType::regexp) {
      out += "(" + part.value + ")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      out += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::full_wildcard) {
      // "*" right after an unmodified group would read as that group's modifier, so there "(.*)"
      // is written instead. A named full wildcard also uses "(.*)".
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::fixed_text ||
           previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
        out += "*";
      } else {
        out += "(" + std::string(full_wildcard_regexp) + ")";
      }
    }
    // Without the backslash, name id with suffix "x" would read back as the name "idx".
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(code_point_at(part.suffix, 0).first, false)) {
      out += "\\";
    }
    out += escape_pattern(part.suffix);
    if (needs_grouping) out += "}";
    out += modifier;
  }
  return out;
}

}  // namespace quarn::url_pattern_detail
