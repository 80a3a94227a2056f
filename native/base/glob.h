#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quarn {

// Whether a text matched a glob, and the work it took: at most (text length + 1) × (pattern
// tokens + 1) steps, whatever the pattern.
struct GlobMatch {
  bool matched = false;
  std::size_t steps = 0;
};

// A shell-style pattern matched against a whole text, case-sensitively. "*" (and "**") stands for
// any run of characters, separators such as "/" and ":" included; "?" for one character; "[abc]",
// "[a-z]" and "[!a-z]" for one character of a class. Parsed once, matched many times.
class Glob {
 public:
  static Result<Glob> parse(std::string_view pattern);

  bool matches(std::string_view text) const { return match(text).matched; }
  GlobMatch match(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  struct Range {
    unsigned char first = 0;
    unsigned char last = 0;
  };
  struct Token {
    enum class Kind { literal, any_one, any_run, one_of };

    explicit Token(Kind token_kind, unsigned char literal_byte = 0)
        : kind(token_kind), literal(literal_byte) {}

    Kind kind = Kind::literal;
    unsigned char literal = 0;
    std::vector<Range> ranges;
    bool negated = false;

    bool matches_one(unsigned char c) const;
  };

  Glob(std::string pattern, std::vector<Token> tokens)
      : pattern_(std::move(pattern)), tokens_(std::move(tokens)) {}

  std::string pattern_;
  std::vector<Token> tokens_;
};

}  // namespace quarn
