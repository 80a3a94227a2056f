#include "window_shell/plugins/content_decoding.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <functional>
#include <string>

namespace quarn::shell {
namespace {

const std::string kText = "Hola, mundo: " + std::string(3000, 'x') + " fin";

std::string zlib_coded(const std::string& text, int window_bits) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, text.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string gzip(const std::string& text) { return zlib_coded(text, 16 + MAX_WBITS); }
std::string zlib(const std::string& text) { return zlib_coded(text, MAX_WBITS); }
std::string raw_deflate(const std::string& text) { return zlib_coded(text, -MAX_WBITS); }

std::string brotli(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                        text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

std::string zstd(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), text.data(), text.size(), 3));
  return out;
}

std::string cut(const std::string& coded) { return coded.substr(0, coded.size() / 2); }

struct DecodingCase {
  const char* name;
  std::vector<std::string_view> content_encodings;
  std::function<std::string()> body;
  std::string expected;  // the decoded text, or the failure's message
  bool fails = false;
};

class ContentDecodingTest : public ::testing::TestWithParam<DecodingCase> {};

// The body arrives in pieces of a few bytes, as a slow network hands it over.
TEST_P(ContentDecodingTest, DecodesWhatItKnowsAndFailsWhatItCannotRead) {
  const auto& row = GetParam();
  ContentDecoder decoder(row.content_encodings);
  const std::string body = row.body();
  std::vector<std::uint8_t> decoded;
  Status status = success();
  for (std::size_t at = 0; at < body.size() && status.ok(); at += 7) {
    status = decoder.decode(std::string_view(body).substr(at, 7), decoded);
  }
  if (status.ok()) status = decoder.finish();
  if (row.fails) {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, row.expected);
  } else {
    ASSERT_TRUE(status.ok()) << status.error().message;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), row.expected);
  }
}

const std::string kCorrupt = "no se pudo decodificar el cuerpo de la respuesta: los datos no son ";
const std::string kShort = "no se pudo decodificar el cuerpo de la respuesta: los datos ";

INSTANTIATE_TEST_SUITE_P(
    Table, ContentDecodingTest,
    ::testing::Values(
        DecodingCase{"gzip", {"gzip"}, [] { return gzip(kText); }, kText},
        DecodingCase{"x_gzip_any_case", {" X-GZip "}, [] { return gzip(kText); }, kText},
        DecodingCase{"deflate_zlib", {"deflate"}, [] { return zlib(kText); }, kText},
        DecodingCase{"deflate_raw", {"deflate"}, [] { return raw_deflate(kText); }, kText},
        DecodingCase{"br", {"br"}, [] { return brotli(kText); }, kText},
        DecodingCase{"zstd", {"zstd"}, [] { return zstd(kText); }, kText},
        DecodingCase{
            "stacked_in_one_header", {"gzip, br"}, [] { return brotli(gzip(kText)); }, kText},
        DecodingCase{"stacked_in_two_headers",
                     {"br", "identity", "zstd"},
                     [] { return zstd(brotli(kText)); },
                     kText},
        DecodingCase{"identity", {"identity"}, [] { return kText; }, kText},
        DecodingCase{"unknown_passes_through", {"x-quarn"}, [] { return kText; }, kText},
        DecodingCase{"unknown_outer_coding_stops_decoding",
                     {"gzip", "x-quarn"},
                     [] { return std::string("raw"); },
                     "raw"},
        DecodingCase{"unknown_inner_coding_after_a_known_one",
                     {"x-quarn, gzip"},
                     [] { return gzip("still x-quarn"); },
                     "still x-quarn"},
        DecodingCase{"empty_body", {"br"}, [] { return std::string(); }, ""},
        DecodingCase{"br_garbage",
                     {"br"},
                     [] { return std::string("this is not br!!"); },
                     kCorrupt + "br válidos",
                     true},
        DecodingCase{"br_invalid",
                     {"br"},
                     [] { return std::string(16, '\xff'); },
                     kCorrupt + "br válidos",
                     true},
        DecodingCase{"br_cut_short",
                     {"br"},
                     [] { return cut(brotli(kText)); },
                     kShort + "br terminan antes de tiempo",
                     true},
        DecodingCase{"gzip_garbage",
                     {"gzip"},
                     [] { return std::string("this is not gzip"); },
                     kCorrupt + "gzip válidos",
                     true},
        DecodingCase{"gzip_cut_short",
                     {"gzip"},
                     [] { return cut(gzip(kText)); },
                     kShort + "gzip terminan antes de tiempo",
                     true},
        DecodingCase{"deflate_garbage",
                     {"deflate"},
                     [] { return std::string(16, '\xff'); },
                     kCorrupt + "deflate válidos",
                     true},
        DecodingCase{"zstd_garbage",
                     {"zstd"},
                     [] { return std::string("this is not zstd"); },
                     kCorrupt + "zstd válidos",
                     true},
        DecodingCase{"zstd_cut_short",
                     {"zstd"},
                     [] { return cut(zstd(kText)); },
                     kShort + "zstd terminan antes de tiempo",
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentDecoderTest, PassesThroughWithoutACodingItKnows) {
  EXPECT_TRUE(ContentDecoder({}).passes_through());
  EXPECT_TRUE(ContentDecoder({"identity"}).passes_through());
  EXPECT_TRUE(ContentDecoder({"gzip, x-quarn"}).passes_through());
  EXPECT_FALSE(ContentDecoder({"br"}).passes_through());
}

}  // namespace
}  // namespace quarn::shell
