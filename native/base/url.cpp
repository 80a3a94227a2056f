/*
 * Parses URL text, optionally against a base Url, into a Url record, and serializes it back
 * through the Url accessors. prepare_input first cleans the text. Parser::run then feeds each
 * byte, and finally end_of_input, to the handler for the current State. Handlers collect bytes in
 * buffer_ and write finished parts into url_. They move pointer_ back to make the next state
 * re-read a byte, or forward to skip bytes. Errors use the code "invalid_url" and quote the
 * caller's original text. Host errors come unchanged from parse_host.
 */
#include "base/url.h"

#include <array>

#include "base/url_host.h"
#include "base/url_percent.h"

namespace quarn {
namespace {

using url_detail::EncodeSet;
using url_detail::HostKind;
using url_detail::is_ascii_alpha;
using url_detail::is_ascii_digit;

// Lies outside 0..255, so handlers can tell the end apart from every byte, including NUL.
constexpr int end_of_input = -1;

Error invalid_url(std::string_view input, std::string_view why) {
  return make_error("invalid_url",
                    "invalid URL \"" + std::string(input) + "\": " + std::string(why));
}

// "C|" counts as a drive letter; only "C:" counts as normalized.
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

// "C:", "C:/x" and "C:?q" qualify, while "C:x" and "C:\x"-less text such as "Cx" do not.
bool starts_with_windows_drive_letter(std::string_view text) {
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
  if (text.size() == 2) return true;
  const char third = text[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// Only text is folded to lower case, so lower must already be lower-case ASCII.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (url_detail::ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

bool is_single_dot_segment(std::string_view text) {
  return text == "." || equals_ignoring_case(text, "%2e");
}

// Percent-encoded dots count in any case mix: ".%2E", "%2e." and "%2E%2e" are all "..".
bool is_double_dot_segment(std::string_view text) {
  return text == ".." || equals_ignoring_case(text, ".%2e") || equals_ignoring_case(text, "%2e.") ||
         equals_ignoring_case(text, "%2e%2e");
}

// Covers every byte from 0x00 to 0x20, space included.
bool is_c0_control_or_space(unsigned char c) { return c <= 0x20; }

// The text the state machine walks: outer C0 controls and spaces trimmed, tabs and newlines
// removed, and invalid UTF-8 replaced so that every byte run is a whole scalar value.
std::string prepare_input(std::string_view input) {
  std::size_t start = 0;
  std::size_t end = input.size();
  while (start < end && is_c0_control_or_space(static_cast<unsigned char>(input[start]))) ++start;
  while (end > start && is_c0_control_or_space(static_cast<unsigned char>(input[end - 1]))) --end;
  std::string out;
  out.reserve(end - start);
  // Tabs and newlines are dropped anywhere in the text; they are checked only at lead-byte
  // positions.
  for (std::size_t i = start; i < end;) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The top bits of the lead byte give the sequence length and the smallest value that length
    // may encode. A continuation byte (0x80-0xBF) or 0xF8-0xFF as a lead leaves length at 0, which
    // marks it invalid.
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= end;
    // 0x7F >> length keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For "é" (C3 A9),
    // value starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t value = valid ? (c & (0x7F >> length)) : 0;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(input[i + k]);
      valid = (next & 0xC0) == 0x80;
      value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values above 0x10FFFF and UTF-16
    // surrogates.
    valid = valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    if (valid) {
      out.append(input.substr(i, length));
      i += length;
    } else {
      // Writes one U+FFFD per bad lead byte and moves on by a single byte, so each stray
      // continuation byte after it gets its own replacement.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// The order of these states must match the handler table in Parser::step.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Runs one parse per instance. original_ is only a view and must outlive the parser, which
// parse_url ensures by using the Parser as a temporary.
class Parser {
 public:
  Parser(std::string_view original, const Url* base)
      : original_(original), input_(prepare_input(original)), base_(base) {}

  Result<Url> run();

 private:
  int at(std::size_t index) const {
    return index < input_.size() ? static_cast<unsigned char>(input_[index]) : end_of_input;
  }
  // Empty once pointer_ reaches the end, where it may equal input_.size().
  std::string_view from_pointer() const {
    return pointer_ < input_.size() ? std::string_view(input_).substr(pointer_)
                                    : std::string_view();
  }
  // Reads url_.scheme, so it is false until a handler sets the scheme.
  bool special() const { return is_special_scheme(url_.scheme); }
  bool is_separator(int c) const { return c == '/' || (special() && c == '\\'); }
  // run's increment follows, so the same byte is read again, now in the new state.
  void step_back() { --pointer_; }
  // Hands the current byte to another state.
  void reconsume_in(State next) {
    state_ = next;
    step_back();
  }
  // Starts the query at "?" and the fragment at "#"; says whether it did.
  bool enter_query_or_fragment(int c) {
    if (c == '?') {
      url_.query = "";
      state_ = State::query;
    } else if (c == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    } else {
      return false;
    }
    return true;
  }
  // Only called while parsing relative to a base, so base_ is non-null.
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }
  // A file path holding only a normalized drive letter keeps it: {"C:"} stays {"C:"}. An empty
  // path is left as it is.
  void shorten_path() {
    if (url_.scheme == "file" && url_.path.size() == 1 &&
        is_normalized_windows_drive_letter(url_.path[0])) {
      return;
    }
    if (!url_.path.empty()) url_.path.pop_back();
  }
  Error fail(std::string_view why) const { return invalid_url(original_, why); }

  // Each returns an error to stop the parse, or nothing to go on.
  std::optional<Error> step(int c);
  std::optional<Error> on_scheme_start(int c);
  std::optional<Error> on_special_relative_or_authority(int c);
  std::optional<Error> on_path_or_authority(int c);
  std::optional<Error> on_special_authority_slashes(int c);
  std::optional<Error> on_special_authority_ignore_slashes(int c);
  std::optional<Error> on_authority(int c);
  std::optional<Error> on_fragment(int c);
  std::optional<Error> on_scheme(int c);
  std::optional<Error> on_no_scheme(int c);
  std::optional<Error> on_relative(int c);
  std::optional<Error> on_relative_slash(int c);
  void on_authority_at_sign();
  std::optional<Error> on_host(int c);
  std::optional<Error> on_port(int c);
  std::optional<Error> on_file(int c);
  std::optional<Error> on_file_slash(int c);
  std::optional<Error> on_file_host(int c);
  std::optional<Error> on_path_start(int c);
  std::optional<Error> on_path(int c);
  std::optional<Error> on_opaque_path(int c);
  std::optional<Error> on_query(int c);

  std::string_view original_;
  std::string input_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  // Holds the scheme, authority, host, port, file host, path segment or raw query being collected,
  // depending on the state.
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  // Unsigned arithmetic wraps: "start over" and stepping back from the first byte move it to
  // the largest value, and the loop's increment brings it back to zero.
  std::size_t pointer_ = 0;
};

// A handler that steps back while at the end moves pointer_ to the last byte, so the check fails,
// the increment restores the end, and the next state also sees end_of_input. The loop stops only
// after a handler has taken end_of_input without stepping back.
Result<Url> Parser::run() {
  for (pointer_ = 0;; ++pointer_) {
    const int c = at(pointer_);
    if (auto error = step(c)) return *error;
    if (pointer_ == input_.size()) break;
  }
  return std::move(url_);
}

// The static_assert checks only the count of handlers; their order is kept by hand.
std::optional<Error> Parser::step(int c) {
  // One handler per state, in the order of the enumeration.
  using Handler = std::optional<Error> (Parser::*)(int);
  static constexpr Handler handlers[] = {
      &Parser::on_scheme_start,
      &Parser::on_scheme,
      &Parser::on_no_scheme,
      &Parser::on_special_relative_or_authority,
      &Parser::on_path_or_authority,
      &Parser::on_relative,
      &Parser::on_relative_slash,
      &Parser::on_special_authority_slashes,
      &Parser::on_special_authority_ignore_slashes,
      &Parser::on_authority,
      &Parser::on_host,
      &Parser::on_port,
      &Parser::on_file,
      &Parser::on_file_slash,
      &Parser::on_file_host,
      &Parser::on_path_start,
      &Parser::on_path,
      &Parser::on_opaque_path,
      &Parser::on_query,
      &Parser::on_fragment,
  };
  static_assert(std::size(handlers) == static_cast<std::size_t>(State::fragment) + 1);
  return (this->*handlers[static_cast<std::size_t>(state_)])(c);
}

// A leading letter starts a scheme; anything else, the end included, is re-read as a scheme-less
// reference.
std::optional<Error> Parser::on_scheme_start(int c) {
  if (c != end_of_input && is_ascii_alpha(static_cast<unsigned char>(c))) {
    buffer_ += url_detail::ascii_lower(static_cast<char>(c));
    state_ = State::scheme;
  } else {
    reconsume_in(State::no_scheme);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_special_relative_or_authority(int c) {
  // The extra increment consumes the second slash.
  if (c == '/' && at(pointer_ + 1) == '/') {
    state_ = State::special_authority_ignore_slashes;
    ++pointer_;
  } else {
    reconsume_in(State::relative);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_path_or_authority(int c) {
  if (c == '/') {
    state_ = State::authority;
  } else {
    reconsume_in(State::path);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_special_authority_slashes(int c) {
  // Goes to the slash-skipping state whether or not "//" follows; without it, step_back makes that
  // state re-read the byte, so "http:host" still reaches the authority.
  state_ = State::special_authority_ignore_slashes;
  if (c == '/' && at(pointer_ + 1) == '/') {
    ++pointer_;
  } else {
    step_back();
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_special_authority_ignore_slashes(int c) {
  if (c != '/' && c != '\\') {
    reconsume_in(State::authority);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_authority(int c) {
  if (c == '@') {
    on_authority_at_sign();
  } else if (c == end_of_input || c == '?' || c == '#' || is_separator(c)) {
    if (at_sign_seen_ && buffer_.empty()) return fail("credentials without a host");
    // buffer_ holds only what followed the last "@". Rewinding by its length plus one, then run's
    // increment, makes the host state start at that text. Any userinfo stays consumed.
    pointer_ -= buffer_.size() + 1;
    buffer_.clear();
    state_ = State::host;
  } else {
    buffer_ += static_cast<char>(c);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_fragment(int c) {
  if (c != end_of_input) {
    const char ch = static_cast<char>(c);
    // url_.fragment is set to "" by every transition into this state, so the dereference never
    // meets an empty optional.
    url_detail::percent_encode_append(*url_.fragment, std::string_view(&ch, 1),
                                      EncodeSet::fragment);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_scheme(int c) {
  if (c != end_of_input &&
      (url_detail::is_ascii_alpha(static_cast<unsigned char>(c)) ||
       is_ascii_digit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
    buffer_ += url_detail::ascii_lower(static_cast<char>(c));
    return std::nullopt;
  }
  // For example, "foo.html" is all scheme bytes but ends without ":", so the parse restarts as
  // relative.
  if (c != ':') {
    // Not a scheme after all: start over from the first byte as a relative reference.
    buffer_.clear();
    state_ = State::no_scheme;
    pointer_ = static_cast<std::size_t>(-1);
    return std::nullopt;
  }
  url_.scheme = std::move(buffer_);
  buffer_.clear();
  // "file" always goes to the file state. A special scheme matching the base scheme may still be
  // relative, as in "http:foo" against an http base. A non-special scheme followed by "/" consumes
  // that slash. Otherwise the rest is an opaque path, as in "mailto:x".
  if (url_.scheme == "file") {
    state_ = State::file;
  } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
    state_ = State::special_relative_or_authority;
  } else if (special()) {
    state_ = State::special_authority_slashes;
  } else if (at(pointer_ + 1) == '/') {
    state_ = State::path_or_authority;
    ++pointer_;
  } else {
    url_.opaque_path = "";
    state_ = State::opaque_path;
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_no_scheme(int c) {
  // Against a base with an opaque path, only a fragment-only reference such as "#x" can be
  // resolved.
  if (base_ == nullptr || (base_->opaque_path && c != '#')) {
    return fail("relative URL without a base");
  }
  if (base_->opaque_path && c == '#') {
    url_.scheme = base_->scheme;
    url_.opaque_path = base_->opaque_path;
    url_.query = base_->query;
    url_.fragment = "";
    state_ = State::fragment;
  } else {
    state_ = base_->scheme != "file" ? State::relative : State::file;
    // Arrival from scheme_start already re-read this byte; stepping back again passes it on to the
    // relative or file state.
    step_back();
  }
  return std::nullopt;
}

// For example, with base path {"a", "b"}, input "c" drops the query and "b", and the path state
// then appends "c". Empty input yields the base without its fragment. "?x" replaces only the
// query.
std::optional<Error> Parser::on_relative(int c) {
  url_.scheme = base_->scheme;
  if (is_separator(c)) {
    state_ = State::relative_slash;
    return std::nullopt;
  }
  copy_authority_from_base();
  url_.path = base_->path;
  url_.query = base_->query;
  if (enter_query_or_fragment(c)) return std::nullopt;
  if (c != end_of_input) {
    url_.query.reset();
    shorten_path();
    reconsume_in(State::path);
  }
  return std::nullopt;
}

// "//host" gives a new authority. A single "/x" keeps the base authority but builds the path from
// the root, since the base path is not copied.
std::optional<Error> Parser::on_relative_slash(int c) {
  if (special() && (c == '/' || c == '\\')) {
    state_ = State::special_authority_ignore_slashes;
  } else if (c == '/') {
    state_ = State::authority;
  } else {
    copy_authority_from_base();
    reconsume_in(State::path);
  }
  return std::nullopt;
}

void Parser::on_authority_at_sign() {
  // A second "@" shows that the earlier one belonged to the userinfo, so it is put back, encoded,
  // ahead of the new text.
  if (at_sign_seen_) buffer_.insert(0, "%40");
  at_sign_seen_ = true;
  for (const char ch : buffer_) {
    // Only the first ":" switches from username to password; later colons are kept in the
    // password.
    if (ch == ':' && !password_token_seen_) {
      password_token_seen_ = true;
      continue;
    }
    url_detail::percent_encode_append(password_token_seen_ ? url_.password : url_.username,
                                      std::string_view(&ch, 1), EncodeSet::userinfo);
  }
  buffer_.clear();
}

std::optional<Error> Parser::on_host(int c) {
  // inside_brackets_ keeps the colons of an IPv6 literal such as "[::1]" from being read as a port
  // separator.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return fail("port without a host");
    auto host = url_detail::parse_host(buffer_, special() ? HostKind::special : HostKind::opaque);
    if (!host) return host.error();
    url_.host = std::move(host.value());
    buffer_.clear();
    state_ = State::port;
  } else if (c == end_of_input || c == '?' || c == '#' || is_separator(c)) {
    step_back();
    if (special() && buffer_.empty()) return fail("missing host");
    auto host = url_detail::parse_host(buffer_, special() ? HostKind::special : HostKind::opaque);
    if (!host) return host.error();
    url_.host = std::move(host.value());
    buffer_.clear();
    state_ = State::path_start;
  } else {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_port(int c) {
  if (c != end_of_input && is_ascii_digit(static_cast<unsigned char>(c))) {
    buffer_ += static_cast<char>(c);
    return std::nullopt;
  }
  // "h:8a" fails here. An empty port, as in "h:/", leaves url_.port unset.
  if (c != end_of_input && c != '?' && c != '#' && !is_separator(c)) return fail("invalid port");
  if (!buffer_.empty()) {
    std::uint32_t port = 0;
    for (const char digit : buffer_) {
      // Checking after each digit keeps the value within 32 bits, since it is at most 65535 * 10 +
      // 9 before the check. Leading zeros are accepted: "0080" is 80.
      port = port * 10 + static_cast<std::uint32_t>(digit - '0');
      if (port > 65535) return fail("port out of range");
    }
    if (default_port(url_.scheme) == port) {
      url_.port.reset();
    } else {
      url_.port = static_cast<std::uint16_t>(port);
    }
    buffer_.clear();
  }
  reconsume_in(State::path_start);
  return std::nullopt;
}

std::optional<Error> Parser::on_file(int c) {
  url_.scheme = "file";
  url_.host = "";
  // A file URL always has a host, empty unless a later state sets one.
  if (c == '/' || c == '\\') {
    state_ = State::file_slash;
    return std::nullopt;
  }
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (enter_query_or_fragment(c)) return std::nullopt;
    if (c == end_of_input) return std::nullopt;
    url_.query.reset();
    // Against a file base, a reference starting with a drive letter drops the whole base path;
    // other references drop only its last segment.
    if (!starts_with_windows_drive_letter(from_pointer())) {
      shorten_path();
    } else {
      url_.path.clear();
    }
  }
  reconsume_in(State::path);
  return std::nullopt;
}

std::optional<Error> Parser::on_file_slash(int c) {
  if (c == '/' || c == '\\') {
    state_ = State::file_host;
    return std::nullopt;
  }
  // For example, base path {"C:", "a"} with input "/x" keeps the drive and yields {"C:", "x"}.
  if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
        is_normalized_windows_drive_letter(base_->path[0])) {
      url_.path.push_back(base_->path[0]);
    }
  }
  reconsume_in(State::path);
  return std::nullopt;
}

std::optional<Error> Parser::on_file_host(int c) {
  if (c != end_of_input && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_ += static_cast<char>(c);
    return std::nullopt;
  }
  step_back();
  if (is_windows_drive_letter(buffer_)) {
    // The drive letter stays in the buffer and becomes the first path segment.
    state_ = State::path;
  } else if (buffer_.empty()) {
    url_.host = "";
    state_ = State::path_start;
  } else {
    auto host = url_detail::parse_host(buffer_, HostKind::special);
    if (!host) return host.error();
    // "localhost" is stored as the empty host.
    url_.host = host.value() == "localhost" ? "" : std::move(host.value());
    buffer_.clear();
    state_ = State::path_start;
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_path_start(int c) {
  // In special URLs, a leading slash or backslash is consumed. Otherwise the byte is re-read as
  // part of the first segment.
  if (special()) {
    state_ = State::path;
    if (c != '/' && c != '\\') step_back();
    return std::nullopt;
  }
  if (enter_query_or_fragment(c)) return std::nullopt;
  // A non-special URL ending here keeps an empty path.
  if (c != end_of_input) {
    state_ = State::path;
    if (c != '/') step_back();
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_path(int c) {
  const bool ends_segment = c == end_of_input || is_separator(c) || c == '?' || c == '#';
  if (!ends_segment) {
    const char ch = static_cast<char>(c);
    url_detail::percent_encode_append(buffer_, std::string_view(&ch, 1), EncodeSet::path);
    return std::nullopt;
  }
  // The segment is closed before the separator is handled, so "." and ".." are judged on whole,
  // already-encoded segments.
  const bool slash = is_separator(c);
  if (is_double_dot_segment(buffer_)) {
    shorten_path();
    // A final ".." or "." still leaves a trailing empty segment: "/a/b/.." gives {"a", ""},
    // printed as "/a/".
    if (!slash) url_.path.emplace_back();
  } else if (is_single_dot_segment(buffer_)) {
    if (!slash) url_.path.emplace_back();
  } else {
    // Only the first segment of a file path is normalized, so "C|" becomes "C:".
    if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
      buffer_[1] = ':';
    }
    url_.path.push_back(buffer_);
  }
  buffer_.clear();
  // For a separator or the end this does nothing, and the state stays path for the next segment.
  enter_query_or_fragment(c);
  return std::nullopt;
}

std::optional<Error> Parser::on_opaque_path(int c) {
  if (enter_query_or_fragment(c)) return std::nullopt;
  if (c == ' ') {
    // A space followed by "?" or "#" is written as "%20"; other spaces are kept as they are.
    const int next = at(pointer_ + 1);
    *url_.opaque_path += (next == '?' || next == '#') ? "%20" : " ";
  } else if (c != end_of_input) {
    const char ch = static_cast<char>(c);
    url_detail::percent_encode_append(*url_.opaque_path, std::string_view(&ch, 1),
                                      EncodeSet::c0_control);
  }
  return std::nullopt;
}

std::optional<Error> Parser::on_query(int c) {
  // The raw query is collected whole and encoded once, with the special or non-special set chosen
  // by scheme.
  if (c == '#' || c == end_of_input) {
    url_detail::percent_encode_append(*url_.query, buffer_,
                                      special() ? EncodeSet::special_query : EncodeSet::query);
    buffer_.clear();
    if (c == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    }
  } else {
    buffer_ += static_cast<char>(c);
  }
  return std::nullopt;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

Result<Url> parse_url(std::string_view input, const Url* base) { return Parser(input, base).run(); }

// The base text is parsed with no base of its own. Its failure is returned as is, so the message
// quotes the base text rather than input.
Result<Url> parse_url(std::string_view input, std::string_view base) {
  auto parsed_base = parse_url(base);
  if (!parsed_base) return parsed_base.error();
  return parse_url(input, &parsed_base.value());
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::string Url::protocol() const { return scheme + ":"; }

std::string Url::hostname() const { return host.value_or(""); }

std::string Url::port_text() const { return port ? std::to_string(*port) : ""; }

std::string Url::host_and_port() const {
  if (!host) return "";
  return port ? *host + ":" + std::to_string(*port) : *host;
}

// Every segment is preceded by "/", so an empty path gives "" and {""} gives "/".
std::string Url::pathname() const {
  if (opaque_path) return *opaque_path;
  std::string out;
  for (const auto& segment : path) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::search() const { return query && !query->empty() ? "?" + *query : ""; }

std::string Url::hash() const { return fragment && !fragment->empty() ? "#" + *fragment : ""; }

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (has_credentials()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += '@';
    }
    out += host_and_port();
  } else if (!opaque_path && path.size() > 1 && path[0].empty()) {
    // Keeps "//" at the start of the path from reading back as an authority.
    out += "/.";
  }
  out += pathname();
  // Unlike search(), this prints "?" even for an empty query that is present.
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace quarn
