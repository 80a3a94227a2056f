/*
 * Converts bridge text to JSON and back. Decoding refuses deep nesting with a cheap scan, parses
 * without exceptions, then replaces each {"$bytes": Base64} envelope with a binary value. Encoding
 * writes binary values back as envelopes and everything else as ordinary JSON.
 */
#include "window_shell/wire.h"

#include "window_shell/base64.h"

namespace quarn::shell {
namespace {

constexpr std::string_view kBytesKey = "$bytes";

// One pass over the text that counts open arrays and objects outside strings; text that is not JSON
// is left to the parser to refuse.
bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char symbol = text[at];
    if (in_string) {
      if (symbol == '\\') {
        // A backslash skips the next character, so an escaped quote does not end the string.
        ++at;
      } else if (symbol == '"') {
        in_string = false;
      }
    } else if (symbol == '"') {
      in_string = true;
    } else if (symbol == '[' || symbol == '{') {
      if (++depth > limit) return true;
    } else if ((symbol == ']' || symbol == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

bool is_bytes_envelope(const Json& value) {
  // The object must have exactly one member, named $bytes, holding a string; {"$bytes":"..","x":1}
  // stays an ordinary object.
  return value.is_object() && value.size() == 1 && value.begin().key() == kBytesKey &&
         value.begin().value().is_string();
}

Status unwrap_bytes(Json& value) {
  if (is_bytes_envelope(value)) {
    auto bytes = base64_decode(value.begin().value().get_ref<const std::string&>());
    if (!bytes) return make_error("invalid_bytes", "invalid Base64 in a \"$bytes\" value");
    value = Json::binary(std::move(*bytes));
    return success();
  }
  if (value.is_structured()) {
    for (auto& child : value) {
      // The first invalid envelope ends the walk, and its error is returned.
      if (auto status = unwrap_bytes(child); !status) return status;
    }
  }
  return success();
}

void write_value(const Json& value, std::string& out) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    // Base64 takes 4 characters for each started group of 3 bytes, so 10 bytes become 16; the
    // extra 16 cover the envelope's 11 leading and 2 trailing characters.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4 + 16);
    out += "{\"$bytes\":\"";
    base64_encode_append(bytes, out);
    out += "\"}";
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, child] : value.items()) {
      if (!first) out += ',';
      first = false;
      // Keys go through dump so that quotes and control characters in them are escaped.
      out += Json(key).dump();
      out += ':';
      write_value(child, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& child : value) {
      if (!first) out += ',';
      first = false;
      write_value(child, out);
    }
    out += ']';
  } else {
    // Texts that are not valid UTF-8 are replaced rather than thrown on: a reply must always be
    // sent.
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

Result<Json> decode_wire(std::string_view text) {
  if (nests_deeper_than(text, kMaxWireDepth)) {
    return make_error("too_deep", "the bridge message nests arrays and objects more than " +
                                      std::to_string(kMaxWireDepth) + " levels deep");
  }
  // Passing false makes parse return a discarded value instead of throwing on text that is not
  // JSON.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return make_error("invalid_json", "the bridge message is not JSON");
  if (auto status = unwrap_bytes(value); !status) return status.error();
  return value;
}

std::string encode_wire(const Json& value) {
  std::string out;
  write_value(value, out);
  return out;
}

}  // namespace quarn::shell
