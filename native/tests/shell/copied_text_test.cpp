/*
 * Tests the clipboard text helpers. They decide which copies the shell serves itself and which
 * selection targets and Wayland mime types it answers, and in what form. They also cover how UTF-8
 * text becomes Latin-1 and how TextTransfer hands a text to an incremental reader in pieces. The
 * transfer tests drive the cycle of next, taken and done with explicit time points, so stalls are
 * decided without waiting.
 */
#include "window_shell/copied_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::shell {
namespace {

TEST(ShellServes, APlainTextThisProgramCopiedAndAnyTextTooLargeForOneIncrement) {
  const std::vector<std::string> plain = {"text/plain;charset=utf-8", "text/plain"};
  const std::vector<std::string> with_record = {std::string(kWebViewRecord),
                                                "text/plain;charset=utf-8", "text/plain"};
  const std::vector<std::string> with_markup = {std::string(kWebViewRecord), "text/html",
                                                "text/plain;charset=utf-8"};
  const std::size_t small = 200;
  // This is one byte over a single increment, the smallest size that needs more than one piece.
  const std::size_t large = kTextPieceBytes + 1;
  struct Case {
    const char* name;
    ClipboardOffer offer;
    bool served;
  };
  // A plain copy is served at any size, including zero. A copy beside page markup is left alone
  // unless it exceeds kTextPieceBytes, so exactly kTextPieceBytes with markup is not served. A
  // mime type that only begins with text/plain does not count as plain.
  const Case cases[] = {
      {"a small text the web view copied", {true, true, small, plain}, true},
      {"a large text the web view copied", {true, true, large, plain}, true},
      {"an empty text", {true, true, 0, plain}, true},
      {"a text with no mime type beside its type", {true, true, small, {}}, true},
      {"a text beside the web view's own record", {true, true, small, with_record}, true},
      {"another program's copy, or one the shell already serves",
       {false, true, large, plain},
       false},
      {"a copy that holds no text", {true, false, 0, {"image/png"}}, false},
      {"a small page selection with its markup", {true, true, small, with_markup}, false},
      {"a page selection with its markup that fills one increment exactly",
       {true, true, kTextPieceBytes, with_markup},
       false},
      {"a page selection with its markup, too large for one increment",
       {true, true, large, with_markup},
       true},
      {"a small text that only looks plain", {true, true, small, {"text/plainish"}}, false},
  };
  for (const auto& [name, offer, served] : cases) EXPECT_EQ(shell_serves(offer), served) << name;
}

TEST(ServedForm, EveryTargetTheShellOffersAndSomeItDoesNot) {
  struct Case {
    std::string target;
    ServedForm form;
  };
  // UTF8_STRING and the UTF-8 text mime type are answered as UTF-8, STRING and TEXT as Latin-1,
  // and the web view's record name with the record itself. Every other name, including the empty
  // one, is refused.
  const Case cases[] = {{"TARGETS", ServedForm::targets},
                        {"UTF8_STRING", ServedForm::utf8},
                        {"text/plain;charset=utf-8", ServedForm::utf8},
                        {"STRING", ServedForm::latin1},
                        {"TEXT", ServedForm::latin1},
                        {std::string(kWebViewRecord), ServedForm::web_view_record},
                        {"COMPOUND_TEXT", ServedForm::refused},
                        {"text/html", ServedForm::refused},
                        {"", ServedForm::refused}};
  for (const auto& [target, form] : cases) EXPECT_EQ(served_form(target), form) << target;
}

TEST(OfferedTargets, ListTheWebViewsRecordOnlyWhenItIsKept) {
  const std::vector<std::string> text_targets = {"TARGETS", "UTF8_STRING",
                                                 "text/plain;charset=utf-8", "STRING", "TEXT"};
  std::vector<std::string> with_record = text_targets;
  with_record.emplace_back(kWebViewRecord);
  // The record is appended after the five text targets only when it is kept, and the comparison
  // checks the order too.
  EXPECT_EQ(offered_targets(WebViewRecord::absent), text_targets);
  EXPECT_EQ(offered_targets(WebViewRecord::kept), with_record);
}

TEST(ServedMimeForm, EveryMimeTypeTheShellOffersUnderWaylandAndSomeItDoesNot) {
  struct Case {
    std::string mime_type;
    ServedForm form;
  };
  // Only mime names count here: the X name UTF8_STRING, another charset and markup are all
  // refused.
  const Case cases[] = {{"text/plain;charset=utf-8", ServedForm::utf8},
                        {"text/plain", ServedForm::utf8},
                        {std::string(kWebViewRecord), ServedForm::web_view_record},
                        {"UTF8_STRING", ServedForm::refused},
                        {"text/plain;charset=iso-8859-1", ServedForm::refused},
                        {"text/html", ServedForm::refused},
                        {"", ServedForm::refused}};
  for (const auto& [mime_type, form] : cases) {
    EXPECT_EQ(served_mime_form(mime_type), form) << mime_type;
  }
  // Every mime type offered in either record state must have a form it is served in, so an offer
  // can never lead to a refusal.
  for (const auto record : {WebViewRecord::absent, WebViewRecord::kept}) {
    for (const auto& offered : offered_mime_types(record)) {
      EXPECT_NE(served_mime_form(offered), ServedForm::refused) << offered;
    }
  }
  EXPECT_EQ(offered_mime_types(WebViewRecord::absent),
            (std::vector<std::string>{"text/plain;charset=utf-8", "text/plain"}));
  EXPECT_EQ(offered_mime_types(WebViewRecord::kept),
            (std::vector<std::string>{"text/plain;charset=utf-8", "text/plain",
                                      std::string(kWebViewRecord)}));
}

TEST(Latin1Of, KeepsWhatLatin1HoldsAndMarksTheRest) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string latin1;
  };
  const Case cases[] = {
      {"ASCII", "{\"id\":1}", "{\"id\":1}"},
      {"accented letters", "a\xc3\xb1o \xc3\xa9", "a\xf1o \xe9"},
      {"the first and last Latin-1 characters", "\xc2\xa0\xc3\xbf", "\xa0\xff"},
      {"a character outside Latin-1",
       "\xe2\x82\xac"
       "5",
       "?5"},
      {"an emoji", "\xf0\x9f\x98\x80!", "?!"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       "a?b"},
      {"a sequence cut short at the end", "a\xc3", "a?"},
      {"an overlong encoding", "\xc0\xaf", "??"},
  };
  for (const auto& [name, utf8, latin1] : cases) EXPECT_EQ(latin1_of(utf8), latin1) << name;
}

using Clock = TextTransfer::Clock;
// Every transfer in these tests waits 30 seconds, and the stall cases sit just around that value.
constexpr std::chrono::milliseconds kPatience{30'000};

// The pieces a whole transfer writes when the reader takes every piece it is given.
std::vector<std::string> pieces_of(const std::string& text, std::size_t limit) {
  const auto now = Clock::now();
  TextTransfer transfer(text, limit, kPatience, now);
  std::vector<std::string> pieces;
  while (!transfer.done()) {
    const TextPiece piece = transfer.next();
    // A zero-length piece before done would repeat forever, so the loop stops there.
    if (piece.length == 0) break;
    pieces.push_back(text.substr(piece.offset, piece.length));
    // The whole piece is reported as taken at the same instant, so no transfer here can stall.
    transfer.taken(piece.length, now);
  }
  return pieces;
}

TEST(TextTransfer, CutsTheTextIntoPiecesThatEndBetweenCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::vector<std::string> pieces;
  };
  // A piece ends before a character that would cross the limit. With limit 4, "abc" plus the
  // two-byte ñ would need 5 bytes, so the first piece is "abc" and the next begins at ñ. Bytes
  // that are not UTF-8 are cut at the limit itself.
  const Case cases[] = {
      {"an empty text", "", 4, {}},
      {"a text shorter than a piece", "abc", 4, {"abc"}},
      {"a text of exactly one piece", "abcd", 4, {"abcd"}},
      {"ASCII cut at the limit", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a two-byte character across the limit",
       "abc\xc3\xb1"
       "def",
       4,
       {"abc",
        "\xc3\xb1"
        "de",
        "f"}},
      {"a three-byte character across the limit",
       "ab\xe2\x82\xac"
       "cd",
       4,
       {"ab",
        "\xe2\x82\xac"
        "c",
        "d"}},
      {"a four-byte character across the limit",
       "a\xf0\x9f\x98\x80"
       "b",
       4,
       {"a", "\xf0\x9f\x98\x80", "b"}},
      {"a character that ends at the limit", "abc\xc3\xb1", 5, {"abc\xc3\xb1"}},
      {"bytes that are no UTF-8 are cut at the limit",
       "\x80\x80\x80\x80\x80\x80",
       4,
       {"\x80\x80\x80\x80", "\x80\x80"}},
  };
  for (const auto& [name, text, limit, pieces] : cases) {
    EXPECT_EQ(pieces_of(text, limit), pieces) << name;
  }
}

TEST(TextTransfer, GoesOnFromWhatTheReaderTook) {
  const std::string text = "abcdefghij";
  const auto now = Clock::now();
  TextTransfer transfer(text, 4, kPatience, now);
  struct Step {
    std::size_t taken;
    std::size_t next_offset;
    std::size_t next_length;
    bool done;
  };
  // Each step reports bytes taken, then asks for the next piece. Taking 1 moves the offset to 1,
  // then 3 more to 4, then 4 to 8, leaving "ij" of length 2. Taking 5 reaches past the end, so the
  // offset stops at 10 with length 0 and the transfer is done.
  const Step steps[] = {{1, 1, 4, false}, {3, 4, 4, false}, {4, 8, 2, false}, {5, 10, 0, true}};
  for (const auto& [taken, offset, length, done] : steps) {
    transfer.taken(taken, now);
    const TextPiece piece = transfer.next();
    EXPECT_EQ(piece.offset, offset) << "after taking " << taken;
    EXPECT_EQ(piece.length, length) << "after taking " << taken;
    EXPECT_EQ(transfer.done(), done) << "after taking " << taken;
  }
}

TEST(TextTransfer, GivesUpOnAReaderThatTookNothingForItsPatience) {
  const auto start = Clock::now();
  struct Case {
    const char* name;
    std::chrono::milliseconds last_taken;  // after the start; negative for never
    std::chrono::milliseconds now;
    bool stalled;
  };
  using std::chrono::milliseconds;
  // A reader stalls when the time since its last take, or since the start if it took nothing,
  // reaches kPatience. So 30000 ms with nothing taken stalls and 29999 ms does not. A take at
  // 29000 ms with now at 58000 ms is 29000 ms idle, so it has not stalled. A take at 1000 ms with
  // now at 31000 ms is exactly 30000 ms idle, so it has.
  const Case cases[] = {
      {"a reader that has just begun", milliseconds(-1), milliseconds(0), false},
      {"a reader that took nothing, just inside its patience", milliseconds(-1),
       kPatience - milliseconds(1), false},
      {"a reader that took nothing for its patience", milliseconds(-1), kPatience, true},
      {"a slow reader that took a piece lately", milliseconds(29'000), milliseconds(58'000), false},
      {"a reader that stopped after a piece", milliseconds(1'000), milliseconds(31'000), true},
  };
  for (const auto& [name, last_taken, now, stalled] : cases) {
    TextTransfer transfer("abcdefgh", 4, kPatience, start);
    // A negative last_taken means the reader never took anything.
    if (last_taken.count() >= 0) transfer.taken(4, start + last_taken);
    EXPECT_EQ(transfer.stalled(start + now), stalled) << name;
  }
}

TEST(TextTransfer, AWholeLargeTextArrivesInPiecesOfTheLimitAtMost) {
  std::string text;
  // This builds about a megabyte that mixes one-, two-, three- and four-byte characters, so many
  // cuts fall in the middle of a character.
  for (int index = 0; text.size() < 1'000'000; ++index)
    text += "registro " + std::to_string(index) + " ñ€😀,";
  std::string joined;
  for (const auto& piece : pieces_of(text, kTextPieceBytes)) {
    // Every piece must be non-empty and within the limit, and the joined pieces must equal the
    // text, so no byte is lost or repeated.
    ASSERT_LE(piece.size(), kTextPieceBytes);
    ASSERT_FALSE(piece.empty());
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace quarn::shell
