#include "base/glob.h"

#include <algorithm>

namespace quarn {
namespace {

Error invalid(std::string_view pattern, std::string_view why) {
  return make_error("invalid_glob",
                    "invalid glob pattern \"" + std::string(pattern) + "\": " + std::string(why));
}

}  // namespace

bool Glob::Token::matches_one(unsigned char c) const {
  switch (kind) {
    case Kind::literal:
      return c == literal;
    case Kind::any_one:
      return true;
    case Kind::any_run:
      return true;
    case Kind::one_of: {
      const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                      [c](const Range& r) { return c >= r.first && c <= r.last; });
      return inside != negated;
    }
  }
  return false;
}

Result<Glob> Glob::parse(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto c = static_cast<unsigned char>(pattern[i]);
    if (c == '*') {
      // Consecutive stars mean the same as one; keep one token so matching stays linear.
      if (tokens.empty() || tokens.back().kind != Token::Kind::any_run) {
        tokens.push_back(Token{Token::Kind::any_run});
      }
    } else if (c == '?') {
      tokens.push_back(Token{Token::Kind::any_one});
    } else if (c == '[') {
      Token token{Token::Kind::one_of};
      std::size_t j = i + 1;
      if (j < pattern.size() && pattern[j] == '!') {
        token.negated = true;
        ++j;
      }
      // A "]" right after the opening (or after "!") is a member, not the end of the class.
      const std::size_t first_member = j;
      while (j < pattern.size() && (pattern[j] != ']' || j == first_member)) {
        const auto low = static_cast<unsigned char>(pattern[j]);
        if (j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']') {
          const auto high = static_cast<unsigned char>(pattern[j + 2]);
          if (high < low) return invalid(pattern, "character range is out of order");
          token.ranges.push_back({low, high});
          j += 3;
        } else {
          token.ranges.push_back({low, low});
          ++j;
        }
      }
      if (j >= pattern.size()) return invalid(pattern, "unclosed character class");
      tokens.push_back(std::move(token));
      i = j;
    } else {
      tokens.push_back(Token{Token::Kind::literal, c});
    }
  }
  return Glob(std::string(pattern), std::move(tokens));
}

GlobMatch Glob::match(std::string_view text) const {
  // Greedy, with one backtrack point at the last star: a later star only ever needs the earliest
  // place where the text after an earlier one fits, so each restart moves the text on by one.
  GlobMatch result;
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star_token = tokens_.size();
  std::size_t star_text = 0;
  while (t < text.size()) {
    ++result.steps;
    const auto c = static_cast<unsigned char>(text[t]);
    if (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) {
      star_token = p++;
      star_text = t;
    } else if (p < tokens_.size() && tokens_[p].matches_one(c)) {
      ++p;
      ++t;
    } else if (star_token != tokens_.size()) {
      p = star_token + 1;
      t = ++star_text;
    } else {
      return result;
    }
  }
  while (p < tokens_.size() && tokens_[p].kind == Token::Kind::any_run) ++p;
  result.matched = p == tokens_.size();
  return result;
}

}  // namespace quarn
