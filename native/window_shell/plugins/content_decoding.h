#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quarn::shell {

// Undoes the codings that a response's Content-Encoding names (gzip, x-gzip, deflate, br, zstd;
// identity does nothing), the last one first, as a browser does. At the first coding it does not
// know it stops, and the bytes go on as they are from there: the user sees what came rather than
// nothing. Bytes that a known coding cannot read, and a body that ends inside a coded stream, fail.
class ContentDecoder {
 public:
  class Stage;

  // From the values of every Content-Encoding header of the response, in order.
  explicit ContentDecoder(const std::vector<std::string_view>& content_encodings);
  ContentDecoder(ContentDecoder&&) noexcept;
  ContentDecoder& operator=(ContentDecoder&&) noexcept;
  ~ContentDecoder();

  // True when the bytes go through as they come.
  bool passes_through() const { return stages_.empty(); }

  // Appends what these body bytes decode to.
  Status decode(std::string_view bytes, std::vector<std::uint8_t>& decoded);
  // The body has ended: fails when a coded stream has not.
  Status finish();

 private:
  std::vector<std::unique_ptr<Stage>> stages_;  // in decoding order
};

}  // namespace quarn::shell
