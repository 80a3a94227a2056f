/*
 * Turns a parsed tree into a flat instruction program and runs that program over a text.
 * RegexCompiler walks the tree, appends instructions, patches split and jump targets once they are
 * known, and fills in the Regex it is a friend of. match keeps one ThreadList for the current code
 * point and one for the next. follow expands each thread through the instructions that consume
 * nothing, in backtracking order, and keeps it only where it stands on a set or on match. The
 * whole text must be consumed, and the first thread standing on match gives the captures.
 */
#include "base/regex.h"

#include <algorithm>
#include <limits>
#include <map>

#include "base/utf8.h"

namespace quarn {

using regex_detail::Node;
using regex_detail::NodeKind;

namespace {

// Marks a slot with no recorded position. Real positions never exceed the text's size, and a
// capture with an unset end is reported as absent.
constexpr std::size_t unset = std::numeric_limits<std::size_t>::max();
// Every thread of a match keeps its own slots: the product bounds a match's memory.
constexpr std::size_t largest_slot_table = std::size_t{1} << 20;

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Exactly one side must be a word byte, and the text's ends count as non-word. In "a b", positions
// 0 through 3 are all boundaries.
bool at_word_boundary(std::string_view text, std::size_t position) {
  const bool before = position > 0 && is_word_byte(text[position - 1]);
  const bool after = position < text.size() && is_word_byte(text[position]);
  return before != after;
}

// The threads alive at one position, in the order in which backtracking would try them; each
// program counter at most once, as a later thread there could only repeat what the earlier does.
class ThreadList {
 public:
  ThreadList(std::size_t program_size, std::size_t slot_count)
      : sparse_(program_size),
        dense_(program_size),
        slots_(program_size * slot_count),
        slot_count_(slot_count) {}

  // clear only resets count_, so sparse_ may still hold a stale index. The dense_ check confirms
  // that the entry is in the live part of the list.
  bool contains(std::uint32_t counter) const {
    const auto index = sparse_[counter];
    return index < count_ && dense_[index] == counter;
  }
  std::size_t insert(std::uint32_t counter) {
    sparse_[counter] = static_cast<std::uint32_t>(count_);
    dense_[count_] = counter;
    return count_++;
  }
  void clear() { count_ = 0; }
  std::size_t size() const { return count_; }
  std::uint32_t counter(std::size_t index) const { return dense_[index]; }
  std::size_t* slots(std::size_t index) { return slots_.data() + index * slot_count_; }

 private:
  std::vector<std::uint32_t> sparse_;
  std::vector<std::uint32_t> dense_;
  std::vector<std::size_t> slots_;
  std::size_t slot_count_ = 0;
  std::size_t count_ = 0;
};

// Work left while following a thread through the instructions that consume nothing: go on at a
// program counter, or put a slot back once everything after its change has been followed.
struct Pending {
  std::uint32_t counter = 0;
  bool restores = false;
  std::uint32_t slot = 0;
  std::size_t value = 0;
};

}  // namespace

class RegexCompiler {
 public:
  explicit RegexCompiler(Regex& regex) : regex_(regex) {}

  // Slots 2k and 2k+1 hold the start and end of capture k+1. Progress slots are added after them
  // as repeats need them.
  Status run(const regex_detail::Syntax& syntax) {
    regex_.capture_count_ = syntax.captures;
    regex_.slot_count_ = 2 * syntax.captures;
    node(syntax.root);
    emit({Regex::Op::match});
    // too_large_ caps the instruction count, and the product caps the slot table that each
    // ThreadList allocates. With 100 slots per thread, a program of 10,486 instructions is refused
    // here although it is under largest_program.
    if (too_large_ || regex_.program_.size() * std::max<std::size_t>(regex_.slot_count_, 1) >
                          largest_slot_table) {
      return make_error("invalid_regex", "expresión regular demasiado grande");
    }
    return success();
  }

 private:
  using Op = Regex::Op;

  std::size_t here() const { return regex_.program_.size(); }
  std::uint32_t at(std::size_t index) const { return static_cast<std::uint32_t>(index); }

  // Returns the new instruction's index so that its targets can be patched later. restores_ grows
  // by the number of slots a save or reset changes, one Pending restore each, and feeds
  // steps_per_code_point.
  std::size_t emit(Regex::Instruction instruction) {
    if (here() >= Regex::largest_program) too_large_ = true;
    if (instruction.op == Op::save) ++regex_.restores_;
    if (instruction.op == Op::reset) regex_.restores_ += instruction.second - instruction.first;
    regex_.program_.push_back(instruction);
    return here() - 1;
  }

  // Keyed by node address, so a body emitted several times, as in "a{3}", shares one code set.
  std::uint32_t set_of(const Node& node) {
    const auto [found, added] = sets_.try_emplace(&node, at(regex_.sets_.size()));
    if (added) regex_.sets_.push_back(node.set);
    return found->second;
  }

  // A repeat whose body may match nothing keeps, per thread, where its iteration began: one
  // slot serves all its iterations, as they follow one another.
  std::uint32_t progress_slot_of(const Node& node) {
    const auto [found, added] = progress_slots_.try_emplace(&node, at(regex_.slot_count_));
    if (added) ++regex_.slot_count_;
    return found->second;
  }

  void node(const Node& node) {
    if (too_large_) return;
    switch (node.kind) {
      case NodeKind::empty:
        return;
      case NodeKind::set:
        emit({Op::set, set_of(node)});
        return;
      case NodeKind::line_start:
        emit({Op::line_start});
        return;
      case NodeKind::line_end:
        emit({Op::line_end});
        return;
      case NodeKind::word_boundary:
        emit({Op::word_boundary});
        return;
      case NodeKind::not_word_boundary:
        emit({Op::not_word_boundary});
        return;
      case NodeKind::group:
        if (node.capture) emit({Op::save, at(2 * (*node.capture - 1))});
        this->node(node.children.front());
        if (node.capture) emit({Op::save, at(2 * (*node.capture - 1) + 1)});
        return;
      case NodeKind::concat:
        for (const auto& child : node.children) this->node(child);
        return;
      case NodeKind::alternation:
        alternation(node);
        return;
      case NodeKind::repeat:
        repeat(node);
        return;
    }
  }

  void alternation(const Node& node) {
    // Each alternative but the last sits behind a split whose second target is patched to the next
    // split, and ends in a jump patched to the end. "a|b|c" gives 0 split 1,3; 1 a; 2 jump 7; 3
    // split 4,6; 4 b; 5 jump 7; 6 c.
    std::vector<std::size_t> jumps;
    for (std::size_t i = 0; i + 1 < node.children.size() && !too_large_; ++i) {
      const auto split = emit({Op::split, at(here() + 1)});
      this->node(node.children[i]);
      jumps.push_back(emit({Op::jump}));
      regex_.program_[split].second = at(here());
    }
    this->node(node.children.back());
    for (const auto jump : jumps) regex_.program_[jump].first = at(here());
  }

  // One pass through a repeat's body. Captures inside start unset, as in every new iteration;
  // an optional iteration that consumed nothing fails, so it takes no part.
  void iteration(const Node& repeat, bool optional) {
    const Node& body = repeat.children.front();
    // Mandatory passes must run anyway, and a body that always consumes cannot loop in place. So
    // only optional passes of a body that can match nothing are checked.
    const bool checks_progress = optional && regex_detail::can_be_empty(body);
    std::uint32_t slot = 0;
    if (checks_progress) {
      slot = progress_slot_of(repeat);
      emit({Op::save, slot});
    }
    // For a body "(a)(b)" the range is [1, 3), so slots 0 through 3 are unset.
    if (body.end_capture > body.first_capture) {
      emit({Op::reset, at(2 * (body.first_capture - 1)), at(2 * (body.end_capture - 1))});
    }
    node(body);
    if (checks_progress) emit({Op::progress, slot});
  }

  void set_split(std::size_t split, std::size_t body, std::size_t exit, bool greedy) {
    regex_.program_[split].first = at(greedy ? body : exit);
    regex_.program_[split].second = at(greedy ? exit : body);
  }

  void repeat(const Node& node) {
    for (std::size_t i = 0; i < node.min && !too_large_; ++i) iteration(node, false);
    if (!node.max) {
      // Unbounded: a split between one optional pass and leaving, with a jump back to the split
      // after the pass. Greedy "a*" gives 0 split 1,3; 1 a; 2 jump 0.
      const auto split = emit({Op::split});
      iteration(node, true);
      emit({Op::jump, at(split)});
      set_split(split, split + 1, here(), node.greedy);
      return;
    }
    std::vector<std::size_t> splits;
    // Bounded: one split per optional pass. Every split exits past the last pass, because skipping
    // one pass ends the repeat.
    for (std::size_t i = node.min; i < *node.max && !too_large_; ++i) {
      splits.push_back(emit({Op::split}));
      iteration(node, true);
    }
    for (const auto split : splits) set_split(split, split + 1, here(), node.greedy);
  }

  Regex& regex_;
  std::map<const Node*, std::uint32_t> sets_;
  std::map<const Node*, std::uint32_t> progress_slots_;
  bool too_large_ = false;
};

Result<Regex> Regex::compile(std::string_view source) {
  auto syntax = regex_detail::parse_regex(source);
  if (!syntax) return syntax.error();
  Regex regex;
  if (auto status = RegexCompiler(regex).run(syntax.value()); !status) return status.error();
  return regex;
}

RegexMatch Regex::match(std::string_view text) const {
  RegexMatch result;
  if (program_.empty()) return result;
  ThreadList current(program_.size(), slot_count_);
  ThreadList next(program_.size(), slot_count_);
  std::vector<std::size_t> slots(slot_count_, unset);
  std::vector<Pending> pending;

  // Expands one thread, starting at counter start with the slots in from, depth first on an
  // explicit stack. slots is the working copy that save and reset change and that restores undo.
  const auto follow = [&](ThreadList& list, std::uint32_t start, std::size_t position,
                          const std::size_t* from) {
    std::copy(from, from + slot_count_, slots.begin());
    pending.assign(1, Pending{start});
    const auto go_on = [&pending](std::uint32_t counter) { pending.push_back({counter}); };
    const auto change = [&](std::uint32_t slot, std::size_t value) {
      // The old value goes below the continuation on the stack. It comes back only after
      // everything reached through the change has been followed, so sibling paths see the slot
      // unchanged.
      pending.push_back({0, true, slot, slots[slot]});
      slots[slot] = value;
    };
    while (!pending.empty()) {
      const Pending step = pending.back();
      pending.pop_back();
      ++result.steps;
      if (step.restores) {
        slots[step.slot] = step.value;
        continue;
      }
      // An earlier path, which backtracking prefers, has already reached this counter. Dropping
      // this one keeps each list within the program's size.
      if (list.contains(step.counter)) continue;
      const auto index = list.insert(step.counter);
      const Instruction& instruction = program_[step.counter];
      const std::uint32_t after = step.counter + 1;
      switch (instruction.op) {
        case Op::match:
        case Op::set:
          std::copy(slots.begin(), slots.end(), list.slots(index));
          break;
        case Op::split:
          // Pushed in reverse so that first is followed, and listed, before second.
          go_on(instruction.second);
          go_on(instruction.first);
          break;
        case Op::jump:
          go_on(instruction.first);
          break;
        case Op::save:
          change(instruction.first, position);
          go_on(after);
          break;
        case Op::reset:
          for (auto slot = instruction.first; slot < instruction.second; ++slot)
            change(slot, unset);
          go_on(after);
          break;
        case Op::progress:
          // The iteration fails if nothing was consumed since its start was saved.
          if (slots[instruction.first] != position) go_on(after);
          break;
        case Op::line_start:
          if (position == 0) go_on(after);
          break;
        case Op::line_end:
          if (position == text.size()) go_on(after);
          break;
        case Op::word_boundary:
          if (at_word_boundary(text, position)) go_on(after);
          break;
        case Op::not_word_boundary:
          if (!at_word_boundary(text, position)) go_on(after);
          break;
      }
    }
  };

  const std::vector<std::size_t> nothing_captured(slot_count_, unset);
  follow(current, 0, 0, nothing_captured.data());
  std::size_t position = 0;
  while (position < text.size() && current.size() > 0) {
    const auto [code_point, length] = decode_utf8_at(text, position);
    next.clear();
    for (std::size_t i = 0; i < current.size(); ++i) {
      ++result.steps;
      const Instruction& instruction = program_[current.counter(i)];
      // Threads are followed in priority order, so next keeps backtracking's order. A thread whose
      // set lacks the code point ends here.
      if (instruction.op == Op::set &&
          regex_detail::contains(sets_[instruction.first], code_point)) {
        follow(next, current.counter(i) + 1, position + length, current.slots(i));
      }
    }
    std::swap(current, next);
    position += length;
  }
  if (position < text.size()) return result;
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (program_[current.counter(i)].op != Op::match) continue;
    const std::size_t* found = current.slots(i);
    result.matched = true;
    for (std::size_t capture = 0; capture < capture_count_; ++capture) {
      const auto begin = found[2 * capture];
      const auto end = found[2 * capture + 1];
      // A capture off the winning path stays unset: "(a)|b" against "b" reports one absent
      // capture.
      result.captures.push_back(begin == unset || end == unset
                                    ? std::nullopt
                                    : std::optional(text.substr(begin, end - begin)));
    }
    break;
  }
  return result;
}

}  // namespace quarn
