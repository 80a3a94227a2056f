// Reads a whole URL pattern text into its components.
#include "base/url_pattern.h"
#include "base/url_pattern_canonical.h"

namespace quarn {
namespace {

using url_pattern_detail::Token;
using url_pattern_detail::TokenType;

// change_state and enter_later_component compare states with < and >=, so the order must follow a
// URL's components.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done,
};

// Splits the lenient tokens at separators outside braces. component_start_ is the current
// component's first token. increment_ is added to index_ after each token; change_state and rewind
// set it to 0, so the token at the new position is read again in the new state. unused_ absorbs
// text of states without a field.
class TextParser {
 public:
  TextParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  Result<UrlPatternInit> run();

 private:
  // Past the end, this yields the end token, which keeps lookahead such as index_ + 2 in range.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  bool is_plain_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    return token.value == value &&
           (token.type == TokenType::character || token.type == TokenType::escaped_char ||
            token.type == TokenType::invalid_char);
  }
  bool is_search_prefix() const {
    if (is_plain_char(index_, "?")) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    // A "?" after a name, group or wildcard is that part's modifier, not the query's start.
    const auto previous = safe_token(index_ - 1).type;
    return previous != TokenType::name && previous != TokenType::regexp &&
           previous != TokenType::close && previous != TokenType::asterisk;
  }
  bool is_hash_prefix() const { return is_plain_char(index_, "#"); }
  bool is_pathname_start() const { return is_plain_char(index_, "/"); }
  // The raw input bytes are copied, so escapes and groups keep their written form.
  std::string component_text() const {
    const std::size_t start = safe_token(component_start_).index;
    return std::string(input_.substr(start, tokens_[index_].index - start));
  }
  std::optional<std::string>& field(State state);
  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_to(State state) {
    rewind();
    state_ = state;
  }
  void change_state(State next, std::size_t skip);
  void enter_later_component();
  Status compute_special_scheme_flag();

  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  bool special_scheme_ = false;
  State state_ = State::init;
  UrlPatternInit unused_;
};

std::optional<std::string>& TextParser::field(State state) {
  switch (state) {
    case State::protocol:
      return result_.protocol;
    case State::username:
      return result_.username;
    case State::password:
      return result_.password;
    case State::hostname:
      return result_.hostname;
    case State::port:
      return result_.port;
    case State::pathname:
      return result_.pathname;
    case State::search:
      return result_.search;
    case State::hash:
      return result_.hash;
    default:
      return unused_.hash;
  }
}

void TextParser::change_state(State next, std::size_t skip) {
  if (state_ != State::init && state_ != State::authority && state_ != State::done) {
    field(state_) = component_text();
  }
  if (state_ != State::init && next != State::done) {
    // Components that the text passes over take their empty form rather than matching anything.
    const bool before_host = state_ <= State::password;
    if (before_host && next >= State::port && !result_.hostname) result_.hostname = "";
    if (state_ <= State::port && next >= State::search && !result_.pathname) {
      result_.pathname = special_scheme_ ? "/" : "";
    }
    if (state_ <= State::pathname && next == State::hash && !result_.search) result_.search = "";
  }
  state_ = next;
  index_ += skip;
  component_start_ = index_;
  increment_ = 0;
}

// Moves on to the path, query or fragment when one of them starts here and comes after the
// current component.
void TextParser::enter_later_component() {
  if (state_ < State::pathname && is_pathname_start()) {
    change_state(State::pathname, 0);
  } else if (state_ < State::search && is_search_prefix()) {
    change_state(State::search, 1);
  } else if (state_ < State::hash && is_hash_prefix()) {
    change_state(State::hash, 1);
  }
}

// "http{s}?" counts as special. A protocol that fails to compile ends parsing with its error.
Status TextParser::compute_special_scheme_flag() {
  auto protocol = url_pattern_detail::Component::compile(
      component_text(), url_pattern_detail::canonical_protocol, url_pattern_detail::Options{});
  if (!protocol) return protocol.error();
  special_scheme_ = url_pattern_detail::matches_special_scheme(protocol.value());
  return success();
}

// Still in init means no protocol ":" was seen, so the whole text is re-read from its start as a
// hash, search or path, chosen by the first token. Still in authority means no "@" came, so the
// authority is re-read as a host name.
Result<UrlPatternInit> TextParser::run() {
  while (index_ < tokens_.size()) {
    increment_ = 1;
    const Token& token = tokens_[index_];
    if (token.type == TokenType::end) {
      if (state_ == State::init) {
        rewind();
        if (is_hash_prefix()) {
          change_state(State::hash, 1);
        } else if (is_search_prefix()) {
          change_state(State::search, 1);
        } else {
          change_state(State::pathname, 0);
        }
        index_ += increment_;
        continue;
      }
      if (state_ == State::authority) {
        rewind_to(State::hostname);
        index_ += increment_;
        continue;
      }
      change_state(State::done, 0);
      break;
    }
    // Inside braces nothing splits components; the closing "}" reaches the switch but matches no
    // separator.
    if (token.type == TokenType::open) {
      ++group_depth_;
      index_ += increment_;
      continue;
    }
    if (group_depth_ > 0) {
      if (token.type == TokenType::close) {
        --group_depth_;
      } else {
        index_ += increment_;
        continue;
      }
    }
    switch (state_) {
      case State::init:
        // Re-reads the text from its start as the protocol.
        if (is_plain_char(index_, ":")) rewind_to(State::protocol);
        break;
      case State::protocol:
        if (is_plain_char(index_, ":")) {
          if (auto flag = compute_special_scheme_flag(); !flag) return flag.error();
          State next = State::pathname;
          std::size_t skip = 1;
          // "://" skips three tokens. A special scheme without it, as in "https:a.com", skips only
          // the ":".
          if (is_plain_char(index_ + 1, "/") && is_plain_char(index_ + 2, "/")) {
            next = State::authority;
            skip = 3;
          } else if (special_scheme_) {
            next = State::authority;
          }
          change_state(next, skip);
        }
        break;
      case State::authority:
        // Whichever of "@" or a path, query or fragment start comes first decides whether user
        // info is present; both choices re-read the authority from its start.
        if (is_plain_char(index_, "@")) {
          rewind_to(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_to(State::hostname);
        }
        break;
      case State::username:
        if (is_plain_char(index_, ":")) {
          change_state(State::password, 1);
        } else if (is_plain_char(index_, "@")) {
          change_state(State::hostname, 1);
        }
        break;
      case State::password:
        if (is_plain_char(index_, "@")) change_state(State::hostname, 1);
        break;
      case State::hostname:
        // Brackets are counted so that the colons of an IPv6 address are not taken as the port
        // separator.
        if (is_plain_char(index_, "[")) {
          ++ipv6_depth_;
        } else if (is_plain_char(index_, "]")) {
          --ipv6_depth_;
        } else if (is_plain_char(index_, ":") && ipv6_depth_ == 0) {
          change_state(State::port, 1);
        } else {
          enter_later_component();
        }
        break;
      case State::port:
      case State::pathname:
      case State::search:
        enter_later_component();
        break;
      case State::hash:
      case State::done:
        break;
    }
    index_ += increment_;
  }
  // A pattern with a host name gets an empty port rather than one left unset.
  if (result_.hostname && !result_.port) result_.port = "";
  return std::move(result_);
}

}  // namespace

// Lenient tokenizing lets characters a component pattern would reject pass as text. A result
// without a protocol is an error.
Result<UrlPatternInit> parse_url_pattern_text(std::string_view text) {
  auto tokens = url_pattern_detail::tokenize(text, url_pattern_detail::TokenizePolicy::lenient);
  if (!tokens) return tokens.error();
  auto init = TextParser(text, std::move(tokens.value())).run();
  if (!init) return init.error();
  if (!init->protocol) {
    return make_error("invalid_url_pattern",
                      "URL pattern \"" + std::string(text) + "\" has no protocol and no base");
  }
  return init;
}

}  // namespace quarn
