#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::shell {

// What the clipboard holds when it changes, in the toolkit's words.
struct ClipboardOffer {
  bool set_by_this_program = false;
  bool holds_text = false;
  std::size_t text_bytes = 0;
  std::vector<std::string> mime_types;
};

// The shell serves a text the web view copied itself, so that no other program's read can make the
// toolkit wait on the main thread. It takes over a plain text with the web view's own record beside
// it. A copy that also holds other forms (a page selection with its markup) is left to the web view
// while its text fits in one increment, which the toolkit hands over without waiting; a larger one
// is taken over too, and its other forms are let go.
bool shell_serves(const ClipboardOffer& offer);

// The web view's record of what a page put on the clipboard beside the text: the page's origin,
// by which the web view lets that page read its own copy back, and any types of its own.
inline constexpr std::string_view kWebViewRecord = "org.webkitgtk.WebKit.custom-pasteboard-data";

// What the shell answers for a target an X11 reader asks for.
enum class ServedForm { targets, utf8, latin1, web_view_record, refused };
ServedForm served_form(std::string_view target);

enum class WebViewRecord { absent, kept };
// The targets the shell offers, in the order it lists them.
std::vector<std::string> offered_targets(WebViewRecord record);

// What the shell answers for a mime type a Wayland reader, or the page reading its own copy, asks
// for. A plain "text/plain" is the text in UTF-8, the charset of every locale this program runs in.
ServedForm served_mime_form(std::string_view mime_type);

// The mime types the shell offers under Wayland, in the order it lists them.
std::vector<std::string> offered_mime_types(WebViewRecord record);

// The text in ISO 8859-1, for readers that ask for STRING: a character outside it becomes '?', and
// so does every byte that is no UTF-8.
std::string latin1_of(std::string_view utf8);

// One part of the text handed to a reader in one write.
struct TextPiece {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Hands a copied text to one reader in pieces of at most `piece_limit` bytes, one piece each time
// the reader has taken the last. A piece never ends inside a UTF-8 sequence. A reader that takes
// nothing for `patience` has stopped or died, and is given up on.
class TextTransfer {
 public:
  using Clock = std::chrono::steady_clock;

  TextTransfer(std::string_view text, std::size_t piece_limit, std::chrono::milliseconds patience,
               Clock::time_point now);

  // The next piece to write; of length 0 once the whole text was handed over.
  TextPiece next() const;
  void taken(std::size_t bytes, Clock::time_point now);
  bool done() const { return offset_ >= text_.size(); }
  bool stalled(Clock::time_point now) const { return now - last_progress_ >= patience_; }
  std::chrono::milliseconds patience() const { return patience_; }

 private:
  std::string_view text_;
  std::size_t piece_limit_;
  std::chrono::milliseconds patience_;
  Clock::time_point last_progress_;
  std::size_t offset_ = 0;
};

// How long a reader may leave a piece untaken before the shell gives up on it, as GTK 3 did for
// incremental X11 transfers: a slow reader keeps up easily, one that stopped is dropped and the
// text it held is let go.
inline constexpr std::chrono::seconds kReaderPatience{30};

// The size of the increments: a 20 MB text takes a few hundred, each well inside one X11 request.
inline constexpr std::size_t kTextPieceBytes = 64 * 1024;

}  // namespace quarn::shell
