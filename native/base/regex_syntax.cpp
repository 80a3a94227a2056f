/*
 * Reads the text of a regular expression into a tree of Nodes with a recursive-descent Parser.
 * disjunction reads alternatives split by "|", sequence reads terms, and term reads an assertion
 * or an atom with an optional quantifier. Groups recurse into disjunction one level deeper. Every
 * character matcher becomes a set node holding a sorted, merged CodeSet of code point ranges, so
 * negation and escapes such as "\d" reduce to range arithmetic. Each node records the half-open
 * range of capture numbers opened inside it, counted as each "(" is read.
 */
#include "base/regex_syntax.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "base/utf8.h"

namespace quarn::regex_detail {
namespace {

constexpr char32_t last_code_point = 0x10FFFF;
// Deeper nesting than any real pattern, shallow enough for the recursive reading and compiling.
constexpr std::size_t deepest_nesting = 64;
// Counts above this are refused later anyway, as the program would be too large.
constexpr std::size_t largest_count = 100'000;

// Sorts by first code point and merges ranges that overlap or touch. {a-c}, {d-f}, {b-b} becomes
// {a-f}, since d directly follows c.
CodeSet normalised(CodeSet set) {
  std::sort(set.begin(), set.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.first < b.first; });
  CodeSet out;
  for (const auto& range : set) {
    if (!out.empty() && range.first <= out.back().last + 1) {
      out.back().last = std::max(out.back().last, range.last);
    } else {
      out.push_back(range);
    }
  }
  return out;
}

// Expects a normalised set and returns the gaps below, between and above its ranges. Complementing
// {0-9} gives {0 to '/'} and {':' to 0x10FFFF}, and an empty set gives every code point.
CodeSet complement(const CodeSet& set) {
  CodeSet out;
  char32_t next = 0;
  for (const auto& range : set) {
    if (range.first > next) out.push_back({next, range.first - 1});
    next = range.last + 1;
  }
  if (next <= last_code_point) out.push_back({next, last_code_point});
  return out;
}

CodeSet digits() { return {{'0', '9'}}; }
CodeSet word_characters() { return {{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}}; }
CodeSet white_space() {
  return {{0x09, 0x0D},     {0x20, 0x20},     {0xA0, 0xA0},     {0x1680, 0x1680}, {0x2000, 0x200A},
          {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}};
}
CodeSet line_terminators() { return {{0x0A, 0x0A}, {0x0D, 0x0D}, {0x2028, 0x2029}}; }

// The only characters that may be escaped to stand for themselves, apart from "-" inside a class.
bool is_syntax_character(char32_t c) {
  return c < 0x80 &&
         std::string_view("^$\\.*+?()[]{}|/").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_hex_digit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Any non-ASCII code point is accepted in a name; digits are accepted only after the first
// character.
bool is_name_character(char32_t c, bool first) {
  if (c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  if (c >= 0x80) return true;
  return !first && c >= '0' && c <= '9';
}

Node node_of(NodeKind kind) {
  Node node;
  node.kind = kind;
  return node;
}

Node set_node(CodeSet set) {
  Node node = node_of(NodeKind::set);
  node.set = normalised(std::move(set));
  return node;
}

// One element of a class: a single code point, or a whole set such as "\d".
struct ClassAtom {
  std::optional<char32_t> code_point;
  CodeSet set;
};

class Parser {
 public:
  explicit Parser(std::string_view source) : source_(source) {}

  // disjunction stops at an unmatched ")" without consuming it, so anything left over at the top
  // level is a stray ")".
  Result<Syntax> run() {
    auto root = disjunction(0);
    if (!root) return root.error();
    if (!at_end()) return fail("\")\" sin abrir");
    return Syntax{std::move(root).value(), captures_};
  }

 private:
  Error fail(std::string_view why) const {
    return make_error("invalid_regex", "expresión regular no válida \"" + std::string(source_) +
                                           "\": " + std::string(why));
  }

  bool at_end() const { return at_ >= source_.size(); }

  // Decodes one UTF-8 code point at at_ together with its byte length, so a multi-byte character
  // is read as one.
  std::pair<char32_t, std::size_t> peek() const {
    const auto decoded = decode_utf8_at(source_, at_);
    return {decoded.value, decoded.length};
  }

  char32_t take() {
    const auto [c, length] = peek();
    at_ += length;
    return c;
  }

  bool eat(char c) {
    if (at_end() || source_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool looking_at(std::string_view text) const { return source_.substr(at_).starts_with(text); }

  // Captures opened inside the alternatives are numbered from first_capture on, and end_capture is
  // one past the last. At the top, "(a)|(b)" records [1, 3). A single alternative is returned as
  // it is, not wrapped.
  Result<Node> disjunction(std::size_t depth) {
    if (depth > deepest_nesting) return fail("demasiados grupos anidados");
    const std::size_t first_capture = captures_ + 1;
    std::vector<Node> alternatives;
    while (true) {
      auto alternative = sequence(depth);
      if (!alternative) return alternative.error();
      alternatives.push_back(std::move(alternative).value());
      if (!eat('|')) break;
    }
    Node node;
    if (alternatives.size() == 1) {
      node = std::move(alternatives.front());
    } else {
      node = node_of(NodeKind::alternation);
      node.children = std::move(alternatives);
    }
    node.first_capture = first_capture;
    node.end_capture = captures_ + 1;
    return node;
  }

  Result<Node> sequence(std::size_t depth) {
    Node node = node_of(NodeKind::concat);
    node.first_capture = captures_ + 1;
    // "|" and ")" end the sequence and are left for the caller. An alternative with no terms, as
    // in "a|", is an empty concat, which matches nothing.
    while (!at_end() && source_[at_] != '|' && source_[at_] != ')') {
      auto term_node = term(depth);
      if (!term_node) return term_node.error();
      node.children.push_back(std::move(term_node).value());
    }
    node.end_capture = captures_ + 1;
    return node;
  }

  Result<Node> term(std::size_t depth) {
    // Read before the atom, so a group's own capture number falls inside the atom's range. A
    // repeat copies that range in order to reset those captures on each pass.
    const std::size_t first_capture = captures_ + 1;
    if (eat('^')) return assertion(NodeKind::line_start);
    if (eat('$')) return assertion(NodeKind::line_end);
    // Outside a class, "\b" and "\B" are assertions. Inside a class, escape turns "\b" into a
    // backspace.
    if (looking_at("\\b") || looking_at("\\B")) {
      const bool boundary = source_[at_ + 1] == 'b';
      at_ += 2;
      return assertion(boundary ? NodeKind::word_boundary : NodeKind::not_word_boundary);
    }
    auto atom_node = atom(depth);
    if (!atom_node) return atom_node.error();
    Node node = std::move(atom_node).value();
    node.first_capture = first_capture;
    node.end_capture = captures_ + 1;
    return quantified(std::move(node));
  }

  Result<Node> assertion(NodeKind kind) {
    // A quantifier right after "^", "$", "\b" or "\B" is refused.
    if (!at_end() && std::string_view("*+?{").find(source_[at_]) != std::string_view::npos) {
      return fail("un cuantificador tras una aserción");
    }
    return node_of(kind);
  }

  Result<Node> atom(std::size_t depth) {
    const auto [c, length] = peek();
    if (c == '(') return group(depth);
    at_ += length;
    switch (c) {
      case '.':
        // Any code point except the four line terminators.
        return set_node(complement(line_terminators()));
      case '[':
        return character_class();
      case '\\':
        return atom_escape();
      case '*':
      case '+':
      case '?':
      case '{':
        return fail("un cuantificador sin nada que repetir");
      case ']':
      case '}':
        return fail("\"" + std::string(1, static_cast<char>(c)) + "\" sin abrir");
      default:
        // Any other code point, multi-byte included, matches itself. ")" and "|" never reach here,
        // because sequence stops on them.
        return set_node({{c, c}});
    }
  }

  Result<Node> group(std::size_t depth) {
    ++at_;  // "("
    std::optional<std::size_t> capture;
    // Captures are numbered when "(" is read, before the body, so "((a)b)" numbers the outer group
    // 1 and the inner one 2. "(?:" captures nothing, lookarounds are refused, and "(?<name>"
    // captures under a name that must be unique.
    if (eat('?')) {
      if (eat(':')) {
        // A group that captures nothing.
      } else if (looking_at("=") || looking_at("!") || looking_at("<=") || looking_at("<!")) {
        return fail("las aserciones de contexto no se admiten");
      } else if (eat('<')) {
        auto name = group_name();
        if (!name) return name.error();
        if (!names_.insert(name.value()).second) return fail("nombre de grupo repetido");
        capture = ++captures_;
      } else {
        return fail("grupo no válido");
      }
    } else {
      capture = ++captures_;
    }
    auto inner = disjunction(depth + 1);
    if (!inner) return inner.error();
    if (!eat(')')) return fail("falta \")\"");
    // A non-capturing group adds no node of its own; its body stands in its place.
    if (!capture) return std::move(inner).value();
    Node node = node_of(NodeKind::group);
    node.capture = capture;
    node.children.push_back(std::move(inner).value());
    return node;
  }

  Result<std::string> group_name() {
    const std::size_t start = at_;
    while (!at_end() && source_[at_] != '>') {
      const auto [c, length] = peek();
      if (!is_name_character(c, at_ == start)) return fail("nombre de grupo no válido");
      at_ += length;
    }
    if (at_ == start || !eat('>')) return fail("nombre de grupo no válido");
    return std::string(source_.substr(start, at_ - 1 - start));
  }

  Result<Node> quantified(Node atom_node) {
    std::size_t min = 0;
    std::optional<std::size_t> max;
    // "*" gives min 0 and no max, "+" min 1, and "?" max 1. "{n}" sets both, "{n,}" sets only min,
    // and "{n,m}" sets both, with m below n refused. A "{" without digits after it is an error,
    // not a literal.
    if (eat('*')) {
    } else if (eat('+')) {
      min = 1;
    } else if (eat('?')) {
      max = 1;
    } else if (!at_end() && source_[at_] == '{') {
      ++at_;
      auto low = number();
      if (!low) return fail("cuantificador \"{\" no válido");
      min = *low;
      max = min;
      if (eat(',')) {
        max.reset();
        if (!at_end() && source_[at_] != '}') {
          auto high = number();
          if (!high) return fail("cuantificador \"{\" no válido");
          max = *high;
        }
      }
      if (!eat('}')) return fail("cuantificador \"{\" no válido");
      if (max && *max < min) return fail("cuantificador fuera de orden");
    } else {
      return atom_node;
    }
    Node node = node_of(NodeKind::repeat);
    node.min = min;
    node.max = max;
    // A trailing "?" makes the repeat lazy.
    node.greedy = !eat('?');
    node.first_capture = atom_node.first_capture;
    node.end_capture = atom_node.end_capture;
    node.children.push_back(std::move(atom_node));
    // A second quantifier, as in "a**" or "a+*", is refused; only the lazy "?" has been consumed.
    if (!at_end() && std::string_view("*+?{").find(source_[at_]) != std::string_view::npos) {
      return fail("un cuantificador sin nada que repetir");
    }
    return node;
  }

  std::optional<std::size_t> number() {
    const std::size_t start = at_;
    std::size_t value = 0;
    while (!at_end() && source_[at_] >= '0' && source_[at_] <= '9') {
      // Clamped at largest_count on every digit, so a twenty-digit count reads as 100,000 instead
      // of overflowing.
      value = std::min(value * 10 + static_cast<std::size_t>(source_[at_] - '0'), largest_count);
      ++at_;
    }
    if (at_ == start) return std::nullopt;
    return value;
  }

  Result<Node> atom_escape() {
    auto escaped = escape(false);
    if (!escaped) return escaped.error();
    if (escaped->code_point) return set_node({{*escaped->code_point, *escaped->code_point}});
    return set_node(std::move(escaped->set));
  }

  // After a "\": a class escape ("\d"), or one code point.
  Result<ClassAtom> escape(bool in_class) {
    if (at_end()) return fail("\"\\\" al final");
    const char32_t c = take();
    switch (c) {
      case 'd':
        return ClassAtom{std::nullopt, digits()};
      case 'D':
        return ClassAtom{std::nullopt, complement(digits())};
      case 'w':
        return ClassAtom{std::nullopt, word_characters()};
      case 'W':
        return ClassAtom{std::nullopt, complement(word_characters())};
      case 's':
        return ClassAtom{std::nullopt, white_space()};
      case 'S':
        return ClassAtom{std::nullopt, complement(normalised(white_space()))};
      case 'f':
        return ClassAtom{U'\f', {}};
      case 'n':
        return ClassAtom{U'\n', {}};
      case 'r':
        return ClassAtom{U'\r', {}};
      case 't':
        return ClassAtom{U'\t', {}};
      case 'v':
        return ClassAtom{U'\v', {}};
      case 'c': {
        if (at_end()) return fail("\"\\c\" no válido");
        const char32_t letter = take();
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) {
          return fail("\"\\c\" no válido");
        }
        // The letter's code modulo 32, so "\cJ" and "\cj" both give 10, a line feed.
        return ClassAtom{letter % 32, {}};
      }
      case '0':
        // "\0" stands for the null character only when no digit follows; "\01" is refused.
        if (!at_end() && source_[at_] >= '0' && source_[at_] <= '9') {
          return fail("escape octal no válido");
        }
        return ClassAtom{U'\0', {}};
      case 'x': {
        auto value = hex_digits(2);
        if (!value) return fail("\"\\x\" no válido");
        return ClassAtom{*value, {}};
      }
      case 'u':
        return unicode_escape();
      case 'k':
      case 'p':
      case 'P':
        return fail("las referencias y las propiedades Unicode no se admiten");
      default:
        break;
    }
    if (c >= '1' && c <= '9') return fail("las referencias hacia atrás no se admiten");
    if (in_class && c == 'b') return ClassAtom{U'\b', {}};
    // Identity escapes are limited to syntax characters such as "\." or "\/", and to "\-" inside a
    // class. Any other character after "\" is refused.
    if (is_syntax_character(c) || (in_class && c == '-')) return ClassAtom{c, {}};
    return fail("escape no válido");
  }

  std::optional<char32_t> hex_digits(std::size_t count) {
    // Reads exactly count hex digits. On any failure, at_ is left where it was.
    if (at_ + count > source_.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const char32_t c = static_cast<unsigned char>(source_[at_ + k]);
      if (!is_hex_digit(c)) return std::nullopt;
      value = value * 16 + hex_value(c);
    }
    at_ += count;
    return value;
  }

  Result<ClassAtom> unicode_escape() {
    if (eat('{')) {
      char32_t value = 0;
      std::size_t count = 0;
      while (!at_end() && is_hex_digit(static_cast<unsigned char>(source_[at_]))) {
        value = value * 16 + hex_value(static_cast<unsigned char>(source_[at_]));
        if (value > last_code_point) return fail("\"\\u{…}\" fuera de Unicode");
        ++at_;
        ++count;
      }
      if (count == 0 || !eat('}')) return fail("\"\\u{…}\" no válido");
      return ClassAtom{value, {}};
    }
    auto value = hex_digits(4);
    if (!value) return fail("\"\\u\" no válido");
    // A surrogate pair written as two escapes is one code point.
    if (*value >= 0xD800 && *value <= 0xDBFF && looking_at("\\u")) {
      const std::size_t before = at_;
      at_ += 2;
      auto low = hex_digits(4);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        return ClassAtom{0x10000 + ((*value - 0xD800) << 10) + (*low - 0xDC00), {}};
      }
      at_ = before;
    }
    return ClassAtom{*value, {}};
  }

  Result<ClassAtom> class_atom() {
    if (eat('\\')) return escape(true);
    return ClassAtom{take(), {}};
  }

  Result<Node> character_class() {
    const bool negated = eat('^');
    CodeSet members;
    while (true) {
      if (at_end()) return fail("falta \"]\"");
      if (eat(']')) break;
      auto first = class_atom();
      if (!first) return first.error();
      // A "-" forms a range only between two atoms. In "[a-]" it is followed by "]" and is a
      // member. At the start, as in "[-a]", the first atom is the "-" itself.
      if (!at_end() && source_[at_] == '-' && at_ + 1 < source_.size() && source_[at_ + 1] != ']') {
        ++at_;
        auto last = class_atom();
        if (!last) return last.error();
        // A range needs a single code point at each end, so "[\d-z]" is refused.
        if (!first->code_point || !last->code_point) return fail("rango de clase no válido");
        if (*last->code_point < *first->code_point) return fail("rango de clase fuera de orden");
        members.push_back({*first->code_point, *last->code_point});
        continue;
      }
      if (first->code_point) {
        members.push_back({*first->code_point, *first->code_point});
      } else {
        members.insert(members.end(), first->set.begin(), first->set.end());
      }
    }
    members = normalised(std::move(members));
    // Members are merged before complementing, because complement needs a sorted set. "[]" matches
    // nothing and "[^]" matches every code point.
    return set_node(negated ? complement(members) : std::move(members));
  }

  std::string_view source_;
  std::size_t at_ = 0;
  std::size_t captures_ = 0;
  std::set<std::string> names_;
};

}  // namespace

bool contains(const CodeSet& set, char32_t c) {
  // Binary search on a normalised set. upper_bound finds the first range starting after c, and c
  // is inside only if the range before that one reaches c. In {0-9, A-Z}, '5' lands before A-Z,
  // and 5 <= 9.
  const auto after =
      std::upper_bound(set.begin(), set.end(), c,
                       [](char32_t value, const CodeRange& range) { return value < range.first; });
  return after != set.begin() && c <= std::prev(after)->last;
}

Result<Syntax> parse_regex(std::string_view source) { return Parser(source).run(); }

// Assertions count as empty, since they consume nothing. A concat with no children is empty too,
// because all_of holds on an empty range.
bool can_be_empty(const Node& node) {
  switch (node.kind) {
    case NodeKind::set:
      return false;
    case NodeKind::concat:
      return std::all_of(node.children.begin(), node.children.end(), can_be_empty);
    case NodeKind::alternation:
      return std::any_of(node.children.begin(), node.children.end(), can_be_empty);
    case NodeKind::group:
      return can_be_empty(node.children.front());
    case NodeKind::repeat:
      return node.min == 0 || can_be_empty(node.children.front());
    case NodeKind::empty:
    case NodeKind::line_start:
    case NodeKind::line_end:
    case NodeKind::word_boundary:
    case NodeKind::not_word_boundary:
      return true;
  }
  return true;
}

}  // namespace quarn::regex_detail
