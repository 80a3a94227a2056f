/*
 * Checks the JSON arguments of the dialog commands and turns them into option structs, returning
 * the first bad field as an error, and shapes the open dialog's answer. Absent optional fields
 * take defaults: empty title, no filters, single selection, files rather than folders, and kind
 * info.
 */
#include "window_shell/plugins/dialog_options.h"

#include <utility>

#include "window_shell/plugins/plugin_args.h"

namespace quarn::shell {
namespace {

// A missing or null filters entry means no filters; otherwise each entry needs an extensions
// array, which may be empty, while an absent name becomes an empty string.
Result<std::vector<FileFilter>> parse_filters(const Json& options) {
  std::vector<FileFilter> filters;
  const auto found = options.find("filters");
  if (found == options.end() || found->is_null()) return filters;
  const Error malformed = make_error(
      "invalid_argument", "invalid args `filters`: expected a list of {name, extensions}");
  if (!found->is_array()) return malformed;
  for (const Json& entry : *found) {
    if (!entry.is_object()) return malformed;
    auto name = optional_string(entry, "name");
    if (!name) return name.error();
    const auto extensions = entry.find("extensions");
    if (extensions == entry.end() || !extensions->is_array()) return malformed;
    FileFilter filter{name->value_or(""), {}};
    for (const Json& extension : *extensions) {
      // One non-string extension rejects the whole list rather than being skipped.
      if (!extension.is_string()) return malformed;
      filter.extensions.push_back(extension.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace

Result<FileDialogOptions> parse_file_dialog_options(const Json& args) {
  auto options = optional_object(args, "options");
  if (!options) return options.error();
  FileDialogOptions parsed;
  auto title = optional_string(*options, "title");
  if (!title) return title.error();
  parsed.title = title->value_or("");
  auto default_path = optional_string(*options, "defaultPath");
  if (!default_path) return default_path.error();
  // Left optional: the dialog applies a default path only when one was given.
  parsed.default_path = *default_path;
  auto filters = parse_filters(*options);
  if (!filters) return filters.error();
  parsed.filters = std::move(filters).value();
  auto multiple = optional_bool(*options, "multiple");
  if (!multiple) return multiple.error();
  parsed.multiple = multiple->value_or(false);
  auto directory = optional_bool(*options, "directory");
  if (!directory) return directory.error();
  parsed.directory = directory->value_or(false);
  return parsed;
}

Result<MessageDialogOptions> parse_message_dialog_options(const Json& args) {
  MessageDialogOptions parsed;
  auto message = required_string(args, "message");
  if (!message) return message.error();
  parsed.message = std::move(message).value();
  auto title = optional_string(args, "title");
  if (!title) return title.error();
  parsed.title = title->value_or("");
  auto kind = optional_string(args, "kind");
  if (!kind) return kind.error();
  // Any name but info, warning or error is rejected; info keeps the struct's default kind.
  const std::string kind_name = kind->value_or("info");
  if (kind_name == "warning") {
    parsed.kind = MessageKind::warning;
  } else if (kind_name == "error") {
    parsed.kind = MessageKind::error;
  } else if (kind_name != "info") {
    return make_error("invalid_argument", "invalid args `kind`: expected info, warning or error");
  }
  auto ok_label = optional_string(args, "okLabel");
  if (!ok_label) return ok_label.error();
  // The labels stay optional because the dialog adds its own buttons only when at least one is
  // given.
  parsed.ok_label = *ok_label;
  auto cancel_label = optional_string(args, "cancelLabel");
  if (!cancel_label) return cancel_label.error();
  parsed.cancel_label = *cancel_label;
  return parsed;
}

Json open_dialog_answer(const std::vector<std::string>& paths, bool multiple) {
  if (paths.empty()) return nullptr;
  // With multiple even one path comes back as a one-element array; without it only the first path
  // is returned, so {"/a", "/b"} gives "/a".
  if (multiple) return Json(paths);
  return paths.front();
}

}  // namespace quarn::shell
