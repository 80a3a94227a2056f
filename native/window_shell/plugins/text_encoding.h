#pragma once

#include <string>
#include <string_view>

namespace quarn::shell {

bool is_valid_utf8(std::string_view text);

// Bytes that stand for themselves, such as header values, as the web platform reads them: each
// byte one character (U+0000 to U+00FF), so that nothing is lost and every value is one the page's
// Headers accepts.
std::string byte_per_character_text(std::string_view bytes);

// Text from outside that must travel in a JSON string: valid UTF-8 stays as it is; anything else is
// read byte by byte as ISO-8859-1, as a browser reads header bytes.
std::string as_json_text(std::string_view bytes);

}  // namespace quarn::shell
