/*
 * Turns command-argument JSON into typed values for the plugins, and each reader returns a Result
 * whose error has the code "invalid_argument" and a message naming the key. Every reader first
 * goes through find, which treats a non-object args, an absent key and a null value alike. So an
 * optional reader returns its empty value for all three, and a required reader reports the key as
 * missing. The integer readers share non_negative_integer, which accepts both unsigned and
 * non-negative signed JSON numbers.
 */
#include "window_shell/plugins/plugin_args.h"

#include <utility>

namespace quarn::shell {
namespace {

Error invalid_argument(std::string_view key, std::string_view expected) {
  return make_error("invalid_argument",
                    "invalid args `" + std::string(key) + "`: expected " + std::string(expected));
}

// JSON read from text holds non-negative numbers as unsigned, JSON built in code as signed.
std::optional<std::uint64_t> non_negative_integer(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // A signed value is taken only when it is non-negative, so -1 gives nullopt instead of wrapping.
  // Floats such as 3.5 and strings such as "3" fall through to nullopt.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

const Json* find(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto found = args.find(key);
  // A null value counts as absent, so {"key": null} reads like a missing key.
  if (found == args.end() || found->is_null()) return nullptr;
  return &*found;
}

}  // namespace

Result<std::string> required_string(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) {
    return make_error("invalid_argument", "missing required key `" + std::string(key) + "`");
  }
  if (!value->is_string()) return invalid_argument(key, "a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> optional_string(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return std::optional<std::string>{};
  if (!value->is_string()) return invalid_argument(key, "a string");
  return std::optional<std::string>{value->get<std::string>()};
}

Result<std::optional<bool>> optional_bool(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return std::optional<bool>{};
  if (!value->is_boolean()) return invalid_argument(key, "a boolean");
  return std::optional<bool>{value->get<bool>()};
}

Result<std::optional<std::uint64_t>> optional_unsigned(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return std::optional<std::uint64_t>{};
  auto number = non_negative_integer(*value);
  if (!number) return invalid_argument(key, "an unsigned integer");
  return number;
}

Result<Json> optional_object(const Json& args, std::string_view key) {
  const Json* value = find(args, key);
  // Absent or null gives an empty object, so the caller always gets an object it can read from.
  if (value == nullptr) return Json::object();
  if (!value->is_object()) return invalid_argument(key, "an object");
  return *value;
}

Result<std::uint64_t> resource_id(const Json& args) {
  const Json* value = find(args, "rid");
  // A missing rid and a mistyped rid give the same error.
  auto number = value != nullptr ? non_negative_integer(*value) : std::nullopt;
  if (!number) return invalid_argument("rid", "a resource id");
  return *number;
}

Result<std::vector<std::uint8_t>> bytes_value(const Json& value, std::string_view name) {
  // Null reads as an empty byte vector, not as an error.
  if (value.is_null()) return std::vector<std::uint8_t>{};
  if (value.is_binary()) return std::vector<std::uint8_t>(value.get_binary());
  if (!value.is_array()) return invalid_argument(name, "bytes");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const Json& element : value) {
    const auto number = non_negative_integer(element);
    // Every element must be a non-negative integer no greater than 255. For example, [0, 256] and
    // [1, -1] both fail at the second element, and the whole read is refused rather than
    // truncated.
    if (!number || *number > 255) return invalid_argument(name, "bytes (numbers from 0 to 255)");
    bytes.push_back(static_cast<std::uint8_t>(*number));
  }
  return bytes;
}

// Wraps the bytes as a JSON binary value rather than an array of numbers.
Json bytes_reply(std::vector<std::uint8_t> bytes) { return Json::binary(std::move(bytes)); }

}  // namespace quarn::shell
