#pragma once

#include <string>
#include <string_view>

namespace quarn::shell {

bool is_valid_utf8(std::string_view text);

// Text from outside that must travel in a JSON string: valid UTF-8 stays as it is; anything else is
// read byte by byte as ISO-8859-1, as a browser reads header bytes.
std::string as_json_text(std::string_view bytes);

}  // namespace quarn::shell
