#include "window_shell/plugins/response_head.h"

#include <charconv>

namespace quarn::shell {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace

void ResponseHead::add_line(std::string_view line) {
  if (line.starts_with("HTTP/")) return start_response(trim(line));
  if (trim(line).empty()) return;
  if (line.front() == ' ' || line.front() == '\t') {
    // An obsolete folded line continues the previous header's value.
    if (!headers_.empty()) {
      auto& value = headers_.back().second;
      if (!value.empty()) value += ' ';
      value += trim(line);
    }
    return;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  headers_.emplace_back(std::string(trim(line.substr(0, colon))),
                        std::string(trim(line.substr(colon + 1))));
}

std::optional<std::string_view> ResponseHead::value_of(std::string_view name) const {
  for (const auto& [header, value] : headers_) {
    if (equals_ignoring_case(header, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> ResponseHead::values_of(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const auto& [header, value] : headers_) {
    if (equals_ignoring_case(header, name)) values.emplace_back(value);
  }
  return values;
}

void ResponseHead::start_response(std::string_view status_line) {
  headers_.clear();
  status_ = 0;
  status_text_.clear();
  // "HTTP/1.1 200 OK", "HTTP/2 204": the version, the code, an optional reason phrase.
  const auto code_start = status_line.find(' ');
  if (code_start == std::string_view::npos) return;
  auto rest = trim(status_line.substr(code_start + 1));
  const auto code_end = rest.find(' ');
  const auto code = rest.substr(0, code_end);
  std::from_chars(code.data(), code.data() + code.size(), status_);
  if (code_end != std::string_view::npos)
    status_text_ = std::string(trim(rest.substr(code_end + 1)));
}

}  // namespace quarn::shell
