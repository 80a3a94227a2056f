#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

// The `options` argument of "plugin:dialog|open" and "plugin:dialog|save".
struct FileDialogOptions {
  std::string title;
  std::optional<std::string> default_path;  // a folder to start in, or (save) a file name or path
  std::vector<FileFilter> filters;
  bool multiple = false;   // open only
  bool directory = false;  // open only
};

enum class MessageKind { info, warning, error };

// The arguments of "plugin:dialog|message".
struct MessageDialogOptions {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::info;
  std::optional<std::string> ok_label;
  std::optional<std::string> cancel_label;  // a second button when present
};

Result<FileDialogOptions> parse_file_dialog_options(const Json& args);
Result<MessageDialogOptions> parse_message_dialog_options(const Json& args);

// The answer of the open dialog: null when cancelled, one path, or a list of paths with `multiple`.
Json open_dialog_answer(const std::vector<std::string>& paths, bool multiple);

}  // namespace quarn::shell
