#pragma once

#include <string_view>

namespace quarn::app {

// The "Content-Type" of an asset answer, from the requested path P and the decoded bytes: SVG by
// its extension, then a recognised content signature unless it is plain text, then the extension
// table (an unknown extension, or none, gives "text/html", which is what route paths without one
// need).
std::string_view asset_content_type(std::string_view path, std::string_view content);

// The type recognised from the content's first bytes, or empty when nothing is recognised.
std::string_view sniff_content_type(std::string_view content);

}  // namespace quarn::app
