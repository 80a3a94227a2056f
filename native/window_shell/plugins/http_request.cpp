/*
 * Turns the `clientConfig` argument of a fetch into a checked HttpRequestSpec, refusing anything
 * malformed rather than repairing it. The method is upper-cased and must be a token, the URL is
 * required, and headers are [name, value] pairs whose names are tokens and whose values, turned
 * from one-character-per-byte text into bytes, hold no CR, LF or NUL. A body is refused for GET
 * and HEAD, and proxies or turned-off TLS checks are refused. Parsing stops at the first failing
 * check and returns its error.
 */
#include "window_shell/plugins/http_request.h"

#include <algorithm>
#include <cctype>

#include "window_shell/plugins/plugin_args.h"
#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {
namespace {

bool is_token_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return kSymbols.find(static_cast<char>(c)) != std::string_view::npos;
}

bool has_line_break_or_nul(std::string_view text) {
  // The explicit length 3 matters: a plain "\r\n\0" literal would give a view that ends before the
  // NUL, so NUL would never be searched for.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

Error invalid(std::string message) { return make_error("invalid_argument", std::move(message)); }

Result<HeaderList> parse_headers(const Json& config) {
  HeaderList headers;
  const auto found = config.find("headers");
  // A missing or null `headers` gives an empty list, not an error.
  if (found == config.end() || found->is_null()) return headers;
  if (!found->is_array()) return invalid("`headers` must be a list of [name, value] pairs");
  for (const Json& pair : *found) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      return invalid("`headers` must be a list of [name, value] pairs");
    }
    auto name = pair[0].get<std::string>();
    if (has_line_break_or_nul(name)) return invalid("header name must not contain CR, LF or NUL");
    // A token is ASCII, so the name's bytes are its text.
    if (!is_http_token(name)) return invalid("invalid header name `" + name + "`");
    // The page's Headers hold one character per byte; those bytes are what goes out.
    auto value = bytes_of_byte_per_character_text(pair[1].get_ref<const std::string&>());
    if (!value) return invalid("header value of `" + name + "`: " + value.error().message);
    // Checked on the converted bytes, since those are what goes on the wire.
    if (has_line_break_or_nul(*value)) {
      return invalid("header value of `" + name + "` must not contain CR, LF or NUL");
    }
    headers.emplace_back(std::move(name), std::move(value).value());
  }
  return headers;
}

// Options this client does not offer are refused rather than silently ignored.
Status refuse_unsupported(const Json& config, const char* key) {
  const auto found = config.find(key);
  if (found == config.end() || found->is_null()) return success();
  return make_error("unsupported", std::string("the `") + key + "` option is not supported");
}

// Certificate and host name checks stay on: a request tool must not be turned into one that trusts
// any peer. Explicitly false values are accepted.
Status refuse_disabled_checks(const Json& config) {
  const auto found = config.find("danger");
  if (found == config.end() || found->is_null()) return success();
  if (!found->is_object()) return invalid("`danger` must be an object");
  for (const auto& [key, value] : found->items()) {
    if (!value.is_boolean()) return invalid("`danger." + key + "` must be a boolean");
    if (value.get<bool>()) {
      return make_error("unsupported", "TLS certificate and host name checks cannot be turned off");
    }
  }
  return success();
}

}  // namespace

bool is_http_token(std::string_view text) {
  // An empty string is not a token, so an empty method or header name is refused.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return is_token_char(static_cast<unsigned char>(c));
  });
}

std::string_view trim_http_whitespace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  // Empty or all-whitespace text gives an empty view. For " a b\t", first is 1 and last is 3, so
  // substr(1, 3) gives "a b".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first, so std::equal never reads past the end of b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

Result<HttpRequestSpec> parse_client_config(const Json& args) {
  auto config = optional_object(args, "clientConfig");
  if (!config) return config.error();
  // An empty config object is refused the same way as a missing one.
  if (config->empty()) return invalid("missing required key `clientConfig`");

  HttpRequestSpec spec;
  auto method = optional_string(*config, "method");
  if (!method) return method.error();
  // An absent or empty method keeps the default "GET". A given "post" becomes "POST", so the later
  // comparisons with "GET" and "HEAD" see upper case.
  if (method->has_value() && !(*method)->empty()) {
    spec.method = **method;
    std::transform(spec.method.begin(), spec.method.end(), spec.method.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  if (!is_http_token(spec.method)) return invalid("invalid HTTP method `" + spec.method + "`");

  auto url = required_string(*config, "url");
  if (!url) return url.error();
  spec.url = std::move(url).value();

  auto headers = parse_headers(*config);
  if (!headers) return headers.error();
  spec.headers = std::move(headers).value();

  if (auto data = config->find("data"); data != config->end()) {
    auto bytes = bytes_value(*data, "data");
    if (!bytes) return bytes.error();
    spec.body = std::move(bytes).value();
  }
  // This runs after upper-casing, so "get" with data is refused too. An empty body is allowed with
  // any method.
  if (!spec.body.empty() && (spec.method == "GET" || spec.method == "HEAD")) {
    return invalid("a " + spec.method + " request cannot have a body");
  }

  auto redirections = optional_unsigned(*config, "maxRedirections");
  if (!redirections) return redirections.error();
  // When the key is absent the value stays nullopt, and the transfer picks its own default.
  spec.max_redirections = *redirections;
  auto timeout = optional_unsigned(*config, "connectTimeout");
  if (!timeout) return timeout.error();
  spec.connect_timeout_ms = *timeout;

  // These refusals come after the other checks, so an earlier invalid field is reported first.
  if (auto refused = refuse_unsupported(*config, "proxy"); !refused) return refused.error();
  if (auto refused = refuse_disabled_checks(*config); !refused) return refused.error();
  return spec;
}

}  // namespace quarn::shell
