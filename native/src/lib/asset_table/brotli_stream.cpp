/*
 * Decodes a whole Brotli stream held in memory. All of the input goes to one decoder at once, and
 * the output is drained through a small fixed buffer until the decoder reports an end state; only
 * a clean end with no input left over yields text.
 */
#include "src/lib/asset_table/brotli_stream.h"

#include <brotli/decode.h>

#include <array>
#include <cstdint>
#include <memory>

namespace quarn::app {
namespace {

// Lets the unique_ptr free the decoder on every return path, the early failures included.
struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

constexpr std::size_t kWorkingBufferSize = 4096;

}  // namespace

std::optional<std::string> decode_brotli_stream(std::string_view stored) {
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::string output;
  // The compressed size is only a lower bound for the output; the string still grows past it.
  output.reserve(stored.size());
  std::array<std::uint8_t, kWorkingBufferSize> chunk{};
  std::size_t available_in = stored.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(stored.data());
  while (true) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appends only the bytes this call wrote, which is the buffer size less what was left
    // unfilled.
    output.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the stored value is not one stream.
        if (available_in != 0) return std::nullopt;
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // all input was given: the stream is truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    return std::nullopt;
  }
}

}  // namespace quarn::app
