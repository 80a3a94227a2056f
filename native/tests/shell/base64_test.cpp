/*
 * Tests base64 with padding. It round-trips each remainder of the byte count modulo three, appends
 * to text that is already there, round-trips a large buffer, and checks that malformed text is
 * refused. base64_decode reports a refusal as an empty optional.
 */
#include "window_shell/base64.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

struct Case {
  std::string bytes;
  std::string text;
};

TEST(Base64, EncodesAndDecodesEveryPaddingLength) {
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const auto& [bytes, text] : cases) {
    const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    EXPECT_EQ(base64_encode(raw), text);
    const auto decoded = base64_decode(text);
    ASSERT_TRUE(decoded.has_value()) << text;
    EXPECT_EQ(*decoded, raw);
  }
}

TEST(Base64, AppendsAfterWhatTheTextAlreadyHolds) {
  const Case cases[] = {{"", "x"}, {"f", "xZg=="}, {"fo", "xZm8="}, {"foo", "xZm9v"}};
  for (const auto& [bytes, text] : cases) {
    std::string out = "x";
    base64_encode_append(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), out);
    EXPECT_EQ(out, text);
  }
}

TEST(Base64, RoundTripsEveryByteValueInALargeBuffer) {
  std::vector<std::uint8_t> bytes(3 * 100'000 + 2);
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<std::uint8_t>(index * 7);
  }
  const std::string text = base64_encode(bytes);
  // Every started group of three bytes takes four characters, so 300002 bytes give (300002 + 2) /
  // 3 * 4 = 400004 characters, with the last group padded.
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(base64_decode(text), bytes);
}

TEST(Base64, RejectsTextThatIsNotPaddedBase64) {
  // These cover missing padding, surplus padding, padding followed by another group, a character
  // outside the alphabet, and padding in the middle.
  for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9*", "Zm=v"}) {
    EXPECT_FALSE(base64_decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace quarn::shell
