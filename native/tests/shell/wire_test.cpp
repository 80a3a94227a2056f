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

TEST(Wire, LeavesObjectsThatOnlyLookLikeBytesAlone) {
  auto decoded = decode_wire(R"({"a":{"$bytes":1},"b":{"$bytes":"AA==","other":1}})");
  ASSERT_TRUE(decoded.ok());
  EXPECT_TRUE(decoded.value()["a"].is_object());
  EXPECT_TRUE(decoded.value()["b"].is_object());
}

TEST(Wire, RefusesTextThatIsNotJsonOrCarriesBrokenBase64) {
  EXPECT_FALSE(decode_wire("{").ok());
  EXPECT_FALSE(decode_wire(R"({"$bytes":"A"})").ok());
}

TEST(Wire, EncodesBinaryAsBytesEnvelopes) {
  Json reply = {{"rid", 7}, {"chunk", Json::binary({104, 105, 1})}, {"list", {Json::binary({})}}};
  EXPECT_EQ(encode_wire(reply), R"({"chunk":{"$bytes":"aGkB"},"list":[{"$bytes":""}],"rid":7})");
  EXPECT_EQ(encode_wire(Json::binary({255})), R"({"$bytes":"/w=="})");
}

TEST(Wire, RoundTripsOrdinaryValuesUnchanged) {
  for (const char* text : {R"("text \" \\ \n")", "null", "[1,2.5,true]", R"({"k":{"n":[]}})"}) {
    auto decoded = decode_wire(text);
    ASSERT_TRUE(decoded.ok()) << text;
    EXPECT_EQ(encode_wire(decoded.value()), Json::parse(text).dump()) << text;
  }
}

}  // namespace
}  // namespace quarn::shell
