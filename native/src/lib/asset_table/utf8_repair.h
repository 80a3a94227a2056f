#pragma once

#include <string>
#include <string_view>

namespace quarn::app {

// The text with every ill-formed UTF-8 sequence (each maximal invalid subpart) replaced by U+FFFD.
std::string repair_utf8(std::string_view bytes);

}  // namespace quarn::app
