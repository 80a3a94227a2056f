#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quarn::app {

// The request path of the asset scheme (origin, query and fragment already removed, still
// percent-encoded) turned into the path P that the candidates are made from: one trailing "/" and
// one leading "/" removed, escapes decoded (invalid UTF-8 replaced), and "index.html" when empty.
std::string asset_path_from_request(std::string_view request_path);

// The keys tried for P, in order: P, P.html, P/index.html, and the start page.
std::array<std::string, 4> asset_candidate_keys(std::string_view path);

// Decodes "%XX" escapes; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace quarn::app
