#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window_shell/plugins/http_request.h"

namespace quarn::shell {

// Collects the head of the final response from the header lines libcurl reports. Every status line
// starts a new response (a redirect, a 1xx answer, a proxy's CONNECT answer), so only the last
// response's status and headers remain.
class ResponseHead {
 public:
  void add_line(std::string_view line);

  long status() const { return status_; }
  // True once the blank line that ends the current response's head has come.
  bool complete() const { return complete_; }
  const std::string& status_text() const { return status_text_; }
  const HeaderList& headers() const { return headers_; }
  // The first value of a header, and all of them in order; names without letter case.
  std::optional<std::string_view> value_of(std::string_view name) const;
  std::vector<std::string_view> values_of(std::string_view name) const;
  // Whether the body's end can be known: Content-Length values that differ leave it unknown, an
  // unrecoverable framing error. Repeats of one value, also in a list ("9, 9"), are that value.
  Status check_framing() const;

 private:
  void start_response(std::string_view status_line);

  long status_ = 0;
  bool complete_ = false;
  std::string status_text_;
  HeaderList headers_;
};

}  // namespace quarn::shell
