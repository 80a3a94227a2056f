/*
 * Picks a Content-Type for an asset. Binary magic bytes at fixed offsets are tried first, in table
 * order, then HTML, XML and shell-script openings, and the path's extension last. An SVG path
 * skips sniffing altogether, and an extension that is missing or unknown falls back to
 * "text/html".
 */
#include "src/lib/asset_table/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quarn::app {
namespace {

using namespace std::string_view_literals;

struct Signature {
  // Where the magic bytes must start; content shorter than offset plus magic never matches.
  std::size_t offset = 0;
  std::string_view magic;
  std::string_view type;
};

// Binary formats the front end may ship or a user may drop into its folder.
constexpr std::array kBinarySignatures{
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{8, "WEBP"sv, "image/webp"},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    Signature{0, "wOF2"sv, "font/woff2"},
    Signature{0, "wOFF"sv, "font/woff"},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "font/ttf"},
    Signature{0, "OTTO"sv, "font/otf"},
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{0, "OggS"sv, "audio/ogg"},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{8, "WAVE"sv, "audio/x-wav"},
    Signature{4, "ftyp"sv, "video/mp4"},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"},
    Signature{0, "PK\x03\x04"sv, "application/zip"},
    Signature{0, "\x1F\x8B"sv, "application/gzip"},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    Signature{0, "%PDF-"sv, "application/pdf"},
};

// Text signatures, matched case-insensitively after leading white space.
constexpr std::array kHtmlOpenings{"<!doctype html"sv, "<html"sv,  "<head"sv, "<body"sv,
                                   "<script"sv,        "<title"sv, "<!--"sv};

struct ExtensionType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kExtensionTypes{
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"css", "text/css"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"txt", "text/plain"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"bin", "application/octet-stream"},
};

// Only the content side is lowered, so prefixes must be written in lower case: "<!DOCTYPE html"
// matches the prefix "<!doctype html", but an upper-case prefix would match nothing.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char expected, char actual) {
           return expected == std::tolower(static_cast<unsigned char>(actual));
         });
}

// An HTML opening must end the tag name: "<html>" and "<html lang=…>", not "<htmlfoo".
bool opens_with(std::string_view text, std::string_view opening) {
  if (!starts_with_ignoring_case(text, opening)) return false;
  // A comment opening needs no terminator after it.
  if (opening == "<!--") return true;
  // A bare "<html" with nothing after it is not taken as HTML.
  if (text.size() == opening.size()) return false;
  const char next = text[opening.size()];
  return next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

std::string_view extension_of(std::string_view path) {
  // Uses the last dot anywhere in the path, so "/workspace" yields the whole path and "/v1.2/page"
  // yields "2/page"; neither is in the table, so both become "text/html".
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

std::string_view type_by_extension(std::string_view path) {
  const std::string_view extension = extension_of(path);
  for (const ExtensionType& entry : kExtensionTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return "text/html";
}

}  // namespace

std::string_view sniff_content_type(std::string_view content) {
  for (const Signature& signature : kBinarySignatures) {
    if (content.size() >= signature.offset + signature.magic.size() &&
        content.substr(signature.offset, signature.magic.size()) == signature.magic) {
      return signature.type;
    }
  }
  // White space is skipped only for the text checks; the binary signatures were matched against
  // the raw bytes.
  const std::size_t first = content.find_first_not_of(" \t\n\r\f");
  const std::string_view text = first == std::string_view::npos ? "" : content.substr(first);
  for (const std::string_view opening : kHtmlOpenings) {
    if (opens_with(text, opening)) return "text/html";
  }
  // Unlike the HTML openings, this check is case-sensitive.
  if (text.starts_with("<?xml")) return "text/xml";
  // The script marker counts only at the very first byte, without the white-space skip.
  if (content.starts_with("#!/")) return "text/x-shellscript";
  return {};
}

std::string_view asset_content_type(std::string_view path, std::string_view content) {
  // SVG content that starts with an XML declaration would otherwise sniff as "text/xml".
  if (path.ends_with(".svg")) return type_by_extension(path);
  const std::string_view sniffed = sniff_content_type(content);
  if (!sniffed.empty() && sniffed != "text/plain") return sniffed;
  // For example, "/app.js" holding "<!doctype html>" is served as "text/html" because of its
  // content, while "/app.js" holding ordinary script text reaches this line and gets
  // "text/javascript".
  return type_by_extension(path);
}

}  // namespace quarn::app
