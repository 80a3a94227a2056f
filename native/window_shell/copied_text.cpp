/*
 * Decides whether the shell takes over a copy this program made, maps what X11 and Wayland readers
 * ask for onto the forms it answers, and turns the UTF-8 text into Latin-1 for older readers.
 * TextTransfer then walks one reader through the text: next() proposes a piece from the current
 * offset, the caller writes it and reports the bytes written with taken(), and stalled() measures
 * from the last taken() when to give up.
 */
#include "window_shell/copied_text.h"

#include <algorithm>

namespace quarn::shell {
namespace {

bool is_plain_text_or_record(std::string_view mime_type) {
  // Any parameter after "text/plain;" passes, so a plain text offered with another charset still
  // counts here.
  return mime_type == "text/plain" || mime_type.starts_with("text/plain;") ||
         mime_type == kWebViewRecord;
}

bool continues_a_sequence(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte starts, or 0 for a byte that starts none.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool shell_serves(const ClipboardOffer& offer) {
  if (!offer.set_by_this_program || !offer.holds_text) return false;
  // Above one piece the other forms are not checked at all; below it every listed type must be
  // plain text or the record, and an empty list passes.
  if (offer.text_bytes > kTextPieceBytes) return true;
  return std::all_of(
      offer.mime_types.begin(), offer.mime_types.end(),
      [](const std::string& mime_type) { return is_plain_text_or_record(mime_type); });
}

ServedForm served_form(std::string_view target) {
  if (target == "TARGETS") return ServedForm::targets;
  if (target == "UTF8_STRING" || target == "text/plain;charset=utf-8") return ServedForm::utf8;
  if (target == "STRING" || target == "TEXT") return ServedForm::latin1;
  if (target == kWebViewRecord) return ServedForm::web_view_record;
  return ServedForm::refused;
}

std::vector<std::string> offered_targets(WebViewRecord record) {
  std::vector<std::string> targets = {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8",
                                      "STRING", "TEXT"};
  // The record target is appended last, and only when one was kept.
  if (record == WebViewRecord::kept) targets.emplace_back(kWebViewRecord);
  return targets;
}

ServedForm served_mime_form(std::string_view mime_type) {
  if (mime_type == "text/plain;charset=utf-8" || mime_type == "text/plain") return ServedForm::utf8;
  if (mime_type == kWebViewRecord) return ServedForm::web_view_record;
  return ServedForm::refused;
}

std::vector<std::string> offered_mime_types(WebViewRecord record) {
  std::vector<std::string> mime_types = {"text/plain;charset=utf-8", "text/plain"};
  if (record == WebViewRecord::kept) mime_types.emplace_back(kWebViewRecord);
  return mime_types;
}

std::string latin1_of(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  std::size_t index = 0;
  while (index < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[index]);
    const std::size_t length = sequence_length(lead);
    bool whole = length > 0 && index + length <= utf8.size();
    for (std::size_t offset = 1; whole && offset < length; ++offset) {
      whole = continues_a_sequence(static_cast<unsigned char>(utf8[index + offset]));
    }
    // An invalid lead or a cut-off sequence costs one '?' and advances one byte; its stray
    // continuation bytes then each fail as leads and become '?' too.
    if (!whole) {
      latin1 += '?';
      ++index;
      continue;
    }
    if (length == 1) {
      latin1 += static_cast<char>(lead);
    } else if (length == 2 && lead <= 0xC3) {
      const auto next = static_cast<unsigned char>(utf8[index + 1]);
      latin1 += static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F));
    } else {
      // A whole sequence above U+00FF becomes a single '?', not one per byte.
      latin1 += '?';
    }
    index += length;
  }
  return latin1;
}

// A limit below 4 is raised to 4, so a piece can hold any four-byte sequence and backing off never
// reaches the offset, which keeps every piece non-empty. The text is only viewed, so it must
// outlive the transfer.
TextTransfer::TextTransfer(std::string_view text, std::size_t piece_limit,
                           std::chrono::milliseconds patience, Clock::time_point now)
    : text_(text),
      piece_limit_(std::max<std::size_t>(piece_limit, 4)),
      patience_(patience),
      last_progress_(now) {}

TextPiece TextTransfer::next() const {
  if (done()) return TextPiece{offset_, 0};
  std::size_t end = std::min(text_.size(), offset_ + piece_limit_);
  // Backs off over the continuation bytes to the start of the split character; text that is no
  // valid UTF-8 there is cut where the limit falls.
  std::size_t start_of_character = end;
  // With limit 4 and "ab€c" (a b E2 82 AC c) from offset 0: end is 4, bytes 4 and 3 are
  // continuations, byte 2 is the lead, so the piece is {0, 2}. A piece reaching the text's end is
  // not backed off.
  while (start_of_character > offset_ && end - start_of_character < 3 &&
         start_of_character < text_.size() &&
         continues_a_sequence(static_cast<unsigned char>(text_[start_of_character]))) {
    --start_of_character;
  }
  // Still on a continuation byte after three steps means no valid lead was found, and end stays at
  // the limit.
  if (start_of_character > offset_ && start_of_character < text_.size() &&
      !continues_a_sequence(static_cast<unsigned char>(text_[start_of_character]))) {
    end = start_of_character;
  }
  return TextPiece{offset_, end - offset_};
}

void TextTransfer::taken(std::size_t bytes, Clock::time_point now) {
  // An over-report is clamped to the text's end; reporting 0 bytes still counts as progress for
  // stalled().
  offset_ = std::min(text_.size(), offset_ + bytes);
  last_progress_ = now;
}

}  // namespace quarn::shell
