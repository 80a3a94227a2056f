#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quarn::shell {

bool is_valid_utf8(std::string_view text);

// Bytes that stand for themselves, such as header values, as the web platform reads them: each
// byte one character (U+0000 to U+00FF), so that nothing is lost and every value is one the page's
// Headers accepts.
std::string byte_per_character_text(std::string_view bytes);

// The reverse, for header names and values the page hands over: its Headers hold one character per
// byte, and the bridge carries them in UTF-8. Each character U+0000 to U+00FF becomes that byte, as
// a browser sends it; a character beyond has no byte and is an error naming it ("U+20AC").
Result<std::string> bytes_of_byte_per_character_text(std::string_view text);

// Text from outside that must travel in a JSON string: valid UTF-8 stays as it is; anything else is
// read byte by byte as ISO-8859-1, as a browser reads header bytes.
std::string as_json_text(std::string_view bytes);

}  // namespace quarn::shell
