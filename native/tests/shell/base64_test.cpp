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

TEST(Base64, RejectsTextThatIsNotPaddedBase64) {
  for (const char* text : {"Zg", "Zg=", "Z===", "Zg==Zg==", "Zm9*", "Zm=v"}) {
    EXPECT_FALSE(base64_decode(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace quarn::shell
