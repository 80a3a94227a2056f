#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"

// The regular expressions of URL patterns, ECMAScript's syntax in Unicode mode, read into a tree
// that base/regex compiles. Lookarounds, back references and property escapes are refused: they
// cannot be matched in time linear in the input.
namespace quarn::regex_detail {

struct CodeRange {
  char32_t first = 0;
  char32_t last = 0;
};

// Code points as sorted, disjoint, non-adjacent ranges.
using CodeSet = std::vector<CodeRange>;

bool contains(const CodeSet& set, char32_t c);

enum class NodeKind {
  empty,
  set,
  line_start,
  line_end,
  word_boundary,
  not_word_boundary,
  group,
  concat,
  alternation,
  repeat,
};

struct Node {
  NodeKind kind = NodeKind::empty;
  CodeSet set;                         // set
  std::vector<Node> children;          // concat and alternation: all; group and repeat: one
  std::optional<std::size_t> capture;  // group: its capture number (from 1), or none
  std::size_t min = 0;                 // repeat
  std::optional<std::size_t> max;      // repeat: nothing when unbounded
  bool greedy = true;                  // repeat
  // The capture numbers inside this node, [first_capture, end_capture): an iteration of a repeat
  // starts with them unset.
  std::size_t first_capture = 1;
  std::size_t end_capture = 1;
};

struct Syntax {
  Node root;
  std::size_t captures = 0;
};

Result<Syntax> parse_regex(std::string_view source);

// Whether the node can match the empty text.
bool can_be_empty(const Node& node);

}  // namespace quarn::regex_detail
