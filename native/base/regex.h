#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/regex_syntax.h"
#include "base/result.h"

namespace quarn {

// What one match found: whether the whole text matched, the text of each capture (nothing for a
// capture that took no part), and the work it took.
struct RegexMatch {
  bool matched = false;
  std::vector<std::optional<std::string_view>> captures;  // capture 1 first
  std::size_t steps = 0;
};

// A regular expression of a URL pattern (ECMAScript syntax, Unicode mode) matched against a
// whole text. Captures are those that ECMAScript's backtracking would report, but the matcher
// follows every alternative at once: its work grows with the program's size times the text's
// length and never beyond, whatever the expression, so no text can stall a decision. Programs
// larger than `largest_program` are refused when compiling.
class Regex {
 public:
  Regex() = default;
  static Result<Regex> compile(std::string_view source);

  RegexMatch match(std::string_view text) const;

  std::size_t capture_count() const { return capture_count_; }
  // An upper bound of `RegexMatch::steps` for each code point of a text, and once more.
  std::size_t steps_per_code_point() const { return 3 * program_.size() + restores_ + 1; }

  static constexpr std::size_t largest_program = 20'000;

  enum class Op : std::uint8_t {
    match,
    set,
    split,
    jump,
    save,
    reset,
    progress,
    line_start,
    line_end,
    word_boundary,
    not_word_boundary,
  };
  // set: `first` names the code set; split: `first` is tried before `second`; jump: to `first`;
  // save: position into slot `first`; reset: slots [first, second) unset; progress: fails when
  // nothing was consumed since slot `first` was saved.
  struct Instruction {
    Op op = Op::match;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
  };

 private:
  friend class RegexCompiler;

  std::vector<Instruction> program_;
  std::vector<regex_detail::CodeSet> sets_;
  std::size_t capture_count_ = 0;
  std::size_t slot_count_ = 0;  // two per capture, then one per iteration that may be empty
  std::size_t restores_ = 0;    // slots that saves and resets change, summed over the program
};

}  // namespace quarn
