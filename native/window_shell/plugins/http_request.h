#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as "plugin:http|fetch" describes it, checked: a method token, header names that are
// tokens and values without CR, LF or NUL, body bytes.
struct HttpRequestSpec {
  std::string method = "GET";
  std::string url;
  HeaderList headers;
  std::vector<std::uint8_t> body;
  std::optional<std::uint64_t> max_redirections;
  std::optional<std::uint64_t> connect_timeout_ms;
};

// Reads the `clientConfig` argument of "plugin:http|fetch".
Result<HttpRequestSpec> parse_client_config(const Json& args);

bool is_http_token(std::string_view text);

// Without the spaces, tabs and line ends around it.
std::string_view trim_http_whitespace(std::string_view text);

// Header names are compared in ASCII without letter case.
bool equals_ignoring_case(std::string_view a, std::string_view b);

}  // namespace quarn::shell
