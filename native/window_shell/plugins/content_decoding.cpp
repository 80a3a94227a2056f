/*
 * Turns a coded response body back into plain bytes through one decoding stage per
 * Content-Encoding coding, built in reverse header order so the last applied coding is undone
 * first. Each decode call gives its bytes to the first stage, and each stage's output becomes the
 * next stage's input; what the last stage yields is appended. finish is called once the body is
 * over, to learn whether each stage that saw data reached the end of its stream. Stages keep their
 * library's streaming state between calls, so a body may arrive in chunks of any size.
 */
#include "window_shell/plugins/content_decoding.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quarn::shell {

// One coding's decoder. An empty stream is taken as an empty body, as browsers take it.
class ContentDecoder::Stage {
 public:
  explicit Stage(std::string name) : name_(std::move(name)) {}
  virtual ~Stage() = default;
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Appends everything these bytes decode to; bytes after the end of the coded stream are dropped.
  virtual Status feed(std::string_view bytes, std::string& decoded) = 0;
  virtual bool ended() const = 0;
  virtual bool started() const = 0;

  // A stage that never got a byte counts as an empty body and passes; a started one must have seen
  // its stream's end, so a cut-off body fails here.
  Status finish() const {
    if (!started() || ended()) return success();
    return make_error("content_decoding",
                      prefix() + "los datos " + name_ + " terminan antes de tiempo");
  }

 protected:
  Error corrupt() const {
    return make_error("content_decoding", prefix() + "los datos no son " + name_ + " válidos");
  }

 private:
  static std::string prefix() { return "no se pudo decodificar el cuerpo de la respuesta: "; }

  std::string name_;
};

namespace {

// Size of the stack buffer each feed decodes into; longer output is gathered over several rounds
// of the decode loop.
constexpr std::size_t kPieceSize = 64 * 1024;

// gzip, or deflate: a zlib stream, or the raw deflate data some servers send under that name.
class ZlibStage final : public ContentDecoder::Stage {
 public:
  enum class Wrapping { gzip, deflate };

  ZlibStage(Wrapping wrapping, std::string name) : Stage(std::move(name)), wrapping_(wrapping) {}
  ~ZlibStage() override {
    if (initialised_) inflateEnd(&stream_);
  }

  // Bytes still waiting in pending_ count as started, so a deflate body that stops after one byte
  // fails in finish rather than passing as empty.
  bool started() const override { return initialised_ || !pending_.empty(); }
  bool ended() const override { return ended_; }

  Status feed(std::string_view bytes, std::string& decoded) override {
    if (ended_ || bytes.empty()) return success();
    if (!initialised_) {
      // A zlib stream is told from raw deflate data by its two header bytes.
      pending_.append(bytes);
      // Deflate data can only be told apart from two bytes, so a lone first byte waits in pending_
      // for the next call; gzip starts at once.
      if (wrapping_ == Wrapping::deflate && pending_.size() < 2) return success();
      if (inflateInit2(&stream_, window_bits()) != Z_OK) return corrupt();
      initialised_ = true;
      // clear() leaves pending_ empty whatever the move left in it, so started() relies on
      // initialised_ from here.
      const std::string first = std::move(pending_);
      pending_.clear();
      return inflate_all(first, decoded);
    }
    return inflate_all(bytes, decoded);
  }

 private:
  int window_bits() const {
    // Adding 16 to the window bits makes zlib expect and check a gzip header and trailer.
    if (wrapping_ == Wrapping::gzip) return 16 + MAX_WBITS;
    const auto cmf = static_cast<unsigned char>(pending_[0]);
    const auto flg = static_cast<unsigned char>(pending_[1]);
    // For 0x78 0x9C the low four bits of 0x78 are 8 and 0x789C is 30876 = 31 × 996, so the zlib
    // form with MAX_WBITS is used; anything else is read as raw deflate through negative window
    // bits.
    const bool zlib_header = (cmf & 0x0F) == Z_DEFLATED && (cmf * 256 + flg) % 31 == 0;
    return zlib_header ? MAX_WBITS : -MAX_WBITS;
  }

  Status inflate_all(std::string_view bytes, std::string& decoded) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    std::array<unsigned char, kPieceSize> piece{};
    // Each round refills the output piece; the loop stops at the stream's end, on an error, or
    // when inflate leaves room in the piece because it has no more input to turn into output.
    for (;;) {
      stream_.next_out = piece.data();
      stream_.avail_out = static_cast<uInt>(piece.size());
      const int code = inflate(&stream_, Z_NO_FLUSH);
      decoded.append(reinterpret_cast<const char*>(piece.data()), piece.size() - stream_.avail_out);
      // Later feed calls return at once because ended_ is set, so input after the stream's end is
      // never read.
      if (code == Z_STREAM_END) {
        ended_ = true;
        return success();
      }
      // Z_BUF_ERROR only means no progress was possible with the buffers given, as when the input
      // ran out exactly; it is not treated as corrupt data.
      if (code != Z_OK && code != Z_BUF_ERROR) return corrupt();
      if (stream_.avail_out != 0) return success();  // all input taken, all output given
    }
  }

  Wrapping wrapping_;
  z_stream stream_{};
  bool initialised_ = false;
  bool ended_ = false;
  std::string pending_;
};

class BrotliStage final : public ContentDecoder::Stage {
 public:
  BrotliStage() : Stage("br"), state_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}

  bool started() const override { return started_; }
  bool ended() const override { return ended_; }

  Status feed(std::string_view bytes, std::string& decoded) override {
    if (ended_ || bytes.empty()) return success();
    // A decoder instance that could not be created makes every non-empty feed fail as corrupt
    // data.
    if (!state_) return corrupt();
    started_ = true;
    auto next_in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t available_in = bytes.size();
    std::array<std::uint8_t, kPieceSize> piece{};
    for (;;) {
      std::uint8_t* next_out = piece.data();
      std::size_t available_out = piece.size();
      const auto code = BrotliDecoderDecompressStream(state_.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
      decoded.append(reinterpret_cast<const char*>(piece.data()), piece.size() - available_out);
      switch (code) {
        case BROTLI_DECODER_RESULT_SUCCESS:
          ended_ = true;
          return success();
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
          return success();
        // The piece was filled; loop with an empty one while next_in and available_in carry on
        // where the decoder stopped.
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
          continue;
        case BROTLI_DECODER_RESULT_ERROR:
          return corrupt();
      }
      // Reached only for a result outside the four handled values.
      return corrupt();
    }
  }

 private:
  struct StateDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
  };
  std::unique_ptr<BrotliDecoderState, StateDeleter> state_;
  bool started_ = false;
  bool ended_ = false;
};

// A zstd body may hold several frames; it has ended when its last frame has.
class ZstdStage final : public ContentDecoder::Stage {
 public:
  ZstdStage() : Stage("zstd"), stream_(ZSTD_createDStream()) {}

  bool started() const override { return started_; }
  bool ended() const override { return frame_ended_; }

  // Unlike the other stages this one keeps decoding after a frame ends, reading further bytes as
  // the next frame.
  Status feed(std::string_view bytes, std::string& decoded) override {
    if (bytes.empty()) return success();
    if (!stream_) return corrupt();
    started_ = true;
    ZSTD_inBuffer input{bytes.data(), bytes.size(), 0};
    std::array<char, kPieceSize> piece{};
    for (;;) {
      ZSTD_outBuffer output{piece.data(), piece.size(), 0};
      const std::size_t code = ZSTD_decompressStream(stream_.get(), &output, &input);
      if (ZSTD_isError(code) != 0) return corrupt();
      decoded.append(piece.data(), output.pos);
      // The decoder returns 0 only when a frame is fully decoded and flushed; bytes of a following
      // frame set this back to false until that frame ends.
      frame_ended_ = code == 0;
      // A filled piece may mean the decoder still holds output, so the loop runs again even when
      // all input is read.
      if (input.pos == input.size && output.pos < output.size) return success();
    }
  }

 private:
  struct StreamDeleter {
    void operator()(ZSTD_DStream* stream) const { ZSTD_freeDStream(stream); }
  };
  std::unique_ptr<ZSTD_DStream, StreamDeleter> stream_;
  bool started_ = false;
  bool frame_ended_ = false;
};

// Trims spaces and tabs at both ends and lower-cases: " GZip\t" gives "gzip", and blank text gives
// an empty string.
std::string lower_trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// Splits each header value at commas, keeping header order and skipping empty items: {"gzip, ,BR",
// "identity"} gives gzip, br, identity.
std::vector<std::string> codings_in_order(const std::vector<std::string_view>& values) {
  std::vector<std::string> codings;
  for (std::string_view value : values) {
    for (;;) {
      const auto comma = value.find(',');
      if (auto coding = lower_trimmed(value.substr(0, comma)); !coding.empty()) {
        codings.push_back(std::move(coding));
      }
      if (comma == std::string_view::npos) break;
      value.remove_prefix(comma + 1);
    }
  }
  return codings;
}

// Returns null for a coding with no decoder; x-gzip shares the gzip stage.
std::unique_ptr<ContentDecoder::Stage> stage_for(const std::string& coding) {
  if (coding == "gzip" || coding == "x-gzip") {
    return std::make_unique<ZlibStage>(ZlibStage::Wrapping::gzip, coding);
  }
  if (coding == "deflate") return std::make_unique<ZlibStage>(ZlibStage::Wrapping::deflate, coding);
  if (coding == "br") return std::make_unique<BrotliStage>();
  if (coding == "zstd") return std::make_unique<ZstdStage>();
  return nullptr;
}

}  // namespace

ContentDecoder::ContentDecoder(const std::vector<std::string_view>& content_encodings) {
  const auto codings = codings_in_order(content_encodings);
  // identity is skipped and the first unknown coding ends the chain: for "gzip, foo, br" only a br
  // stage is built, and its output leaves still foo- and gzip-coded.
  for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
    if (*coding == "identity") continue;
    auto stage = stage_for(*coding);
    if (!stage) break;
    stages_.push_back(std::move(stage));
  }
}

ContentDecoder::ContentDecoder(ContentDecoder&&) noexcept = default;
ContentDecoder& ContentDecoder::operator=(ContentDecoder&&) noexcept = default;
ContentDecoder::~ContentDecoder() = default;

Status ContentDecoder::decode(std::string_view bytes, std::vector<std::uint8_t>& decoded) {
  std::string current(bytes);
  for (const auto& stage : stages_) {
    std::string next;
    // A failing stage returns its error at once and nothing from this call is appended.
    if (auto fed = stage->feed(current, next); !fed) return fed;
    current = std::move(next);
  }
  decoded.insert(decoded.end(), current.begin(), current.end());
  return success();
}

Status ContentDecoder::finish() {
  // Stages are checked in decoding order and the first unfinished one gives the error.
  for (const auto& stage : stages_) {
    if (auto finished = stage->finish(); !finished) return finished;
  }
  return success();
}

}  // namespace quarn::shell
