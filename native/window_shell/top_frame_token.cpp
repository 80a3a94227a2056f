/*
 * Makes the per-run bridge token by writing 32 random bytes as lowercase hexadecimal, and checks a
 * message's prefix against it in a time that depends only on the token's length.
 */
#include "window_shell/top_frame_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarn::shell {

Result<std::string> make_top_frame_token() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may return fewer bytes than asked for, so the loop fills the rest; on EINTR it
    // retries without moving forward.
    const ssize_t count = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (count < 0) {
      if (errno == EINTR) continue;
      return make_error(
          "random", std::string("no random bytes for the bridge token: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(count);
  }
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0x0f];
  }
  return token;
}

bool take_top_frame_token(std::string_view& message, std::string_view token) {
  // An empty token would match every message, so it matches none; a message shorter than the token
  // cannot carry it.
  if (token.empty() || message.size() < token.size()) return false;
  // Every digit is compared, so the time taken tells a guessing frame nothing.
  unsigned char difference = 0;
  for (std::size_t at = 0; at < token.size(); ++at) {
    difference |= static_cast<unsigned char>(message[at] ^ token[at]);
  }
  if (difference != 0) return false;
  message.remove_prefix(token.size());
  return true;
}

}  // namespace quarn::shell
