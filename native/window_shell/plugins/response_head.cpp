/*
 * Accumulates the header lines of the last response. add_line hands each status line to
 * start_response, which clears all earlier state before parsing. It marks the head complete on a
 * blank line, joins folded lines to the previous header, and stores other "name: value" lines
 * trimmed. value_of, values_of and check_framing read the stored headers afterwards.
 */
#include "window_shell/plugins/response_head.h"

#include <algorithm>
#include <charconv>

#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {

void ResponseHead::add_line(std::string_view line) {
  if (line.starts_with("HTTP/")) return start_response(trim_http_whitespace(line));
  if (trim_http_whitespace(line).empty()) {
    // A blank line completes the head only after a status line gave a nonzero code; a blank line
    // before any status leaves the head incomplete.
    complete_ = status_ != 0;
    return;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    // An obsolete folded line continues the previous header's value.
    if (!headers_.empty()) {
      auto& value = headers_.back().second;
      if (!value.empty()) value += ' ';
      value += trim_http_whitespace(line);
    }
    return;
  }
  const auto colon = line.find(':');
  // A line without a colon is ignored.
  if (colon == std::string_view::npos) return;
  headers_.emplace_back(std::string(trim_http_whitespace(line.substr(0, colon))),
                        std::string(trim_http_whitespace(line.substr(colon + 1))));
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

Status ResponseHead::check_framing() const {
  std::vector<std::string_view> lengths;
  // A header may list several lengths. Values compare as trimmed text, so "9, 9" and a second "9"
  // collapse into one value, while "9" and "10" give two values and fail.
  for (std::string_view value : values_of("content-length")) {
    for (;;) {
      const auto comma = value.find(',');
      const auto length = trim_http_whitespace(value.substr(0, comma));
      if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) {
        lengths.push_back(length);
      }
      if (comma == std::string_view::npos) break;
      value.remove_prefix(comma + 1);
    }
  }
  // A response with no Content-Length at all also passes.
  if (lengths.size() <= 1) return success();
  std::string listed;
  for (const auto length : lengths) {
    if (!listed.empty()) listed += ", ";
    listed += length;
  }
  // The values go through as_json_text, so header bytes that are not UTF-8 still make valid error
  // text.
  return make_error("framing", "la respuesta trae valores distintos de Content-Length (" +
                                   as_json_text(listed) +
                                   "): no se puede saber dónde acaba su cuerpo");
}

void ResponseHead::start_response(std::string_view status_line) {
  headers_.clear();
  status_ = 0;
  complete_ = false;
  status_text_.clear();
  // "HTTP/1.1 200 OK", "HTTP/2 204": the version, the code, an optional reason phrase.
  const auto code_start = status_line.find(' ');
  // A status line without a space leaves the status at 0.
  if (code_start == std::string_view::npos) return;
  auto rest = trim_http_whitespace(status_line.substr(code_start + 1));
  const auto code_end = rest.find(' ');
  const auto code = rest.substr(0, code_end);
  // A non-numeric code leaves status_ at 0, so the head never completes. For "HTTP/2 204" there is
  // no second space, so status_text_ stays empty.
  std::from_chars(code.data(), code.data() + code.size(), status_);
  if (code_end != std::string_view::npos)
    status_text_ = std::string(trim_http_whitespace(rest.substr(code_end + 1)));
}

}  // namespace quarn::shell
