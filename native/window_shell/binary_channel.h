#pragma once

#include <cstddef>
#include <string_view>

namespace quarn::shell {

// The binary channel between the web-process extension and the shell. The page's script-message
// replies carry text only, so a command whose reply is one byte array (a body chunk) crosses it as
// Base64; this channel carries the same commands as the page bridge, with replies as WebKit user
// messages whose bytes arrive in the page as a Uint8Array.
//
// Page → extension: window.__QUARN_SHELL_BINARY__.post(text, into?), the same JSON text as the
//   page bridge's post; defined only in the top frame of the application's own pages. A reply's
//   bytes that fit into the Uint8Array `into` are written there and arrive as the view of them.
// Extension → shell: a user message kBinaryCommandMessage with the text as a GVariant "s".
// Shell → extension, the reply: for a reply that is one byte array, kBinaryBytesReply with a
// GVariant
//   "ay", or kBinaryFileReply with the byte count as "t" and the bytes in a sealed shared-memory
//   file whose descriptor is the message's only one (from kBinaryFileBytes on, where it saves the
//   engine its copies of a large message); kBinaryTextReply with the reply's JSON text as "s" for
//   any other reply; or kBinaryErrorReply with the error text as "s" (a refused command included).
inline constexpr std::string_view kBinaryChannelGlobal = "__QUARN_SHELL_BINARY__";
inline constexpr const char* kBinaryCommandMessage = "quarn.command";
inline constexpr const char* kBinaryBytesReply = "quarn.bytes";
inline constexpr const char* kBinaryFileReply = "quarn.bytes-file";
inline constexpr std::size_t kBinaryFileBytes = 64 * 1024;
inline constexpr const char* kBinaryTextReply = "quarn.text";
inline constexpr const char* kBinaryErrorReply = "quarn.error";

// The extension's folder beside the program in the build tree, and its file name.
inline constexpr std::string_view kWebExtensionFolder = "web-extensions";
inline constexpr std::string_view kWebExtensionFile = "libquarn-web-extension.so";

}  // namespace quarn::shell
