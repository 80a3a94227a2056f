#pragma once

#include <string>
#include <string_view>

namespace quarn::tools {

// Standard Base64 with padding.
std::string base64_encode(std::string_view bytes);

// The content-security-policy source expression of a script: "'sha256-<Base64 of the digest>'".
std::string script_hash_source(std::string_view script);

}  // namespace quarn::tools
