/*
 * Checks that decode_wire turns every {"$bytes": text} object into a binary value, however deeply
 * it sits, and that encode_wire turns binary values back into such objects. It also checks that
 * other values pass through both ways unchanged, and that input which is not JSON or carries bad
 * base64 is refused. Nesting deeper than kMaxWireDepth is refused with one fixed message, even for
 * inputs of a million brackets. Brackets inside strings, including after an escaped quote, do not
 * count toward the depth.
 */
#include "window_shell/wire.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

TEST(Wire, DecodesBytesEnvelopesAtAnyDepthIntoBinary) {
  auto decoded =
      decode_wire(R"({"cmd":"x","args":{"body":{"$bytes":"AAEC"},"list":[{"$bytes":""}]}})");
  ASSERT_TRUE(decoded.ok());
  const Json& args = decoded.value()["args"];
  ASSERT_TRUE(args["body"].is_binary());
  EXPECT_EQ(static_cast<const std::vector<std::uint8_t>&>(args["body"].get_binary()),
            (std::vector<std::uint8_t>{0, 1, 2}));
  ASSERT_TRUE(args["list"][0].is_binary());
  EXPECT_TRUE(args["list"][0].get_binary().empty());
}

// An object stays an object when its "$bytes" is not a string or when it has members besides
// "$bytes".
TEST(Wire, LeavesObjectsThatOnlyLookLikeBytesAlone) {
  auto decoded = decode_wire(R"({"a":{"$bytes":1},"b":{"$bytes":"AA==","other":1}})");
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded.value()["a"].is_object());
  EXPECT_TRUE(decoded.value()["b"].is_object());
}

TEST(Wire, RefusesTextThatIsNotJsonOrCarriesBrokenBase64) {
  EXPECT_FALSE(decode_wire("{").ok());
  // A bad envelope text fails the whole decode instead of leaving the object as it was.
  EXPECT_FALSE(decode_wire(R"({"$bytes":"A"})").ok());
}

TEST(Wire, EncodesBinaryAsBytesEnvelopes) {
  Json reply = {{"rid", 7}, {"chunk", Json::binary({104, 105, 1})}, {"list", {Json::binary({})}}};
  // The expected text lists the keys sorted, although "rid" was given first, and an empty binary
  // becomes an envelope with empty text.
  EXPECT_EQ(encode_wire(reply), R"({"chunk":{"$bytes":"aGkB"},"list":[{"$bytes":""}],"rid":7})");
  EXPECT_EQ(encode_wire(Json::binary({255})), R"({"$bytes":"/w=="})");
}

TEST(Wire, RoundTripsOrdinaryValuesUnchanged) {
  for (const char* text : {R"("text \" \\ \n")", "null", "[1,2.5,true]", R"({"k":{"n":[]}})"}) {
    auto decoded = decode_wire(text);
    ASSERT_TRUE(decoded.ok()) << text;
    // The text is compared with the library's own serialisation rather than with the input, so
    // only what encode_wire adds or changes would show.
    EXPECT_EQ(encode_wire(decoded.value()), Json::parse(text).dump()) << text;
  }
}

// For example, 3 gives "[[[]]]", which nests 3 levels deep.
std::string nested_arrays(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(Wire, RefusesNestingBeyondTheLimitBeforeParsing) {
  const std::string expected = "the bridge message nests arrays and objects more than " +
                               std::to_string(kMaxWireDepth) + " levels deep";
  // The cases are a million balanced levels, a million unclosed '[' or '{', one level past the
  // limit with arrays alone, and limit-deep arrays inside an object, which also totals one level
  // too many.
  for (const std::string& text :
       {nested_arrays(1'000'000), std::string(1'000'000, '['), std::string(1'000'000, '{'),
        nested_arrays(kMaxWireDepth + 1), R"({"a":)" + nested_arrays(kMaxWireDepth) + "}"}) {
    auto decoded = decode_wire(text);
    ASSERT_FALSE(decoded.ok()) << text.size();
    // The unclosed inputs are not valid JSON, yet they get the depth message, so depth is measured
    // before any parsing.
    EXPECT_EQ(decoded.error().message, expected);
  }
}

TEST(Wire, AcceptsNestingUpToTheLimitAndCountsNoBracketsInsideTexts) {
  auto deepest = decode_wire(nested_arrays(kMaxWireDepth));
  ASSERT_TRUE(deepest.ok()) << deepest.error().message;
  EXPECT_EQ(encode_wire(deepest.value()), nested_arrays(kMaxWireDepth));

  const std::string brackets(1'000'000, '[');
  // In the second string an escaped quote comes before the brackets, so the scanner must not take
  // it as the end of the string.
  for (const std::string& text : {"[\"" + brackets + "\"]", "[\"\\\"" + brackets + "\"]"}) {
    auto decoded = decode_wire(text);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_TRUE(decoded.value()[0].get_ref<const std::string&>().ends_with(brackets));
  }
}

}  // namespace
}  // namespace quarn::shell
