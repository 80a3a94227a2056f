/*
 * Turns a raw asset-scheme request path into lookup keys. The path is trimmed, percent-decoded and
 * repaired to valid UTF-8, then expanded into candidate keys that each start with "/".
 */
#include "src/lib/asset_table/asset_path.h"

#include <optional>

#include "src/lib/asset_table/utf8_repair.h"

namespace quarn::app {
namespace {

std::optional<int> hex_value(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return std::nullopt;
}

std::string as_key(std::string_view candidate) {
  if (candidate.starts_with('/')) return std::string(candidate);
  return "/" + std::string(candidate);
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    // The size check makes sure both hex digits exist, so a "%4" at the end or a "%zz" falls
    // through and copies the "%" unchanged; "a%2Fb" decodes to "a/b".
    if (text[index] == '%' && index + 2 < text.size()) {
      const auto high = hex_value(text[index + 1]);
      const auto low = hex_value(text[index + 2]);
      if (high && low) {
        decoded.push_back(static_cast<char>(*high * 16 + *low));
        index += 2;
        continue;
      }
    }
    decoded.push_back(text[index]);
  }
  return decoded;
}

std::string asset_path_from_request(std::string_view request_path) {
  // Only one trailing slash is removed, and before decoding, so "docs/" becomes "docs" while
  // "docs%2F" stays "docs/", and "/" becomes empty and so "index.html".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = repair_utf8(percent_decode(request_path));
  if (path.empty()) return "index.html";
  if (path.starts_with('/')) path.erase(0, 1);
  return path;
}

std::array<std::string, 4> asset_candidate_keys(std::string_view path) {
  // For "about" the keys are "/about", "/about.html", "/about/index.html" and "/index.html", so a
  // path that matches none of the first three falls back to the start page when it exists.
  return {as_key(path), as_key(std::string(path) + ".html"),
          as_key(std::string(path) + "/index.html"), as_key("index.html")};
}

}  // namespace quarn::app
