#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// Readers for command arguments. Each refuses a missing or mistyped value with a message that names
// the argument, so the page sees what it sent wrong.

Result<std::string> required_string(const Json& args, std::string_view key);

// Absent or null gives nullopt.
Result<std::optional<std::string>> optional_string(const Json& args, std::string_view key);
Result<std::optional<bool>> optional_bool(const Json& args, std::string_view key);
Result<std::optional<std::uint64_t>> optional_unsigned(const Json& args, std::string_view key);

// A JSON object, or an empty object when the value is absent or null.
Result<Json> optional_object(const Json& args, std::string_view key);

// The resource id of the commands that work on a request or a body ("rid").
Result<std::uint64_t> resource_id(const Json& args);

// Bytes as the shell hands them over: a binary value, or an array of numbers 0..255. Null gives an
// empty vector.
Result<std::vector<std::uint8_t>> bytes_value(const Json& value, std::string_view name);

// A byte reply, which the shell encodes for the page.
Json bytes_reply(std::vector<std::uint8_t> bytes);

}  // namespace quarn::shell
