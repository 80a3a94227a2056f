/*
 * Shows native GTK dialogs for the dialog commands and answers each command's Reply later, when
 * the user responds, rather than inside handle. The Reply travels in a heap request handed to the
 * dialog's "response" signal with a destroy notify that deletes it. Picked files are admitted into
 * the host's access rules before their paths are returned, and the message dialog answers true or
 * false.
 */
#include "window_shell/plugins/dialog_plugin.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn::shell {
namespace {

// Lets unique_ptr drop a GObject reference, so each reference taken below is released on every way
// out of its scope.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Heap-owned by the dialog's "response" handler; freed when the handler goes with the dialog.
struct FileDialogRequest {
  // Used in the handler to admit picked paths into the host's access rules.
  PluginHost* host;
  Reply reply;
  // Always false for save dialogs, so a save answers with one path or null.
  bool multiple;
};

struct MessageRequest {
  Reply reply;
};

GtkWindow* parent_window(PluginHost& host, const CommandOrigin& origin) {
  void* window = host.native_window(origin.window_label);
  return window != nullptr ? GTK_WINDOW(window) : nullptr;
}

// The unique pointer drops only the reference from gtk_file_filter_new; the chooser holds its own.
// Extension "png" becomes pattern "*.png", while "*" stays as is and matches every file.
void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& filter : filters) {
    GObjectPtr<GtkFileFilter> gtk_filter(gtk_file_filter_new());
    if (!filter.name.empty()) gtk_file_filter_set_name(gtk_filter.get(), filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      const std::string pattern = extension == "*" ? "*" : "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter.get(), pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter.get());
  }
}

void set_start_folder(GtkFileChooser* chooser, const std::filesystem::path& folder) {
  // Only an existing directory is applied; anything else leaves the dialog's own starting place.
  if (folder.empty() || !std::filesystem::is_directory(folder)) return;
  GObjectPtr<GFile> file(g_file_new_for_path(folder.c_str()));
  gtk_file_chooser_set_current_folder(chooser, file.get(), nullptr);
}

// For open, the path is the start folder if it is a directory, else its parent. For save,
// "/home/u/report.pdf" starts in /home/u with "report.pdf" suggested, while a relative
// "report.pdf" only sets the name.
void apply_default_path(GtkFileChooser* chooser, bool save, const std::string& default_path) {
  const std::filesystem::path path(default_path);
  if (!save) {
    set_start_folder(chooser, std::filesystem::is_directory(path) ? path : path.parent_path());
    return;
  }
  if (path.is_absolute()) set_start_folder(chooser, path.parent_path());
  const std::string file_name = path.filename().string();
  if (!file_name.empty()) gtk_file_chooser_set_current_name(chooser, file_name.c_str());
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GObjectPtr<GListModel> files(gtk_file_chooser_get_files(chooser));
  if (!files) return paths;
  const guint count = g_list_model_get_n_items(files.get());
  for (guint index = 0; index < count; ++index) {
    // The item comes with a new reference, which the wrapper releases.
    GObjectPtr<GFile> file(G_FILE(g_list_model_get_item(files.get(), index)));
    std::unique_ptr<char, GFreeDeleter> path(g_file_get_path(file.get()));
    // Files without a local path (remote locations) cannot be read by the file-system commands.
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

// noexcept with a catch-all so no exception leaves this C callback; a failure rejects the reply
// instead.
void on_file_dialog_response(GtkNativeDialog* dialog, int response, gpointer data) noexcept {
  auto* request = static_cast<FileDialogRequest*>(data);
  try {
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    // Admitted before the reply resolves, so the caller can pass the path straight to the
    // file-system commands; a cancel gives no paths and resolves null.
    for (const std::string& path : paths) request->host->access().admit_picked_path(path);
    request->reply.resolve(open_dialog_answer(paths, request->multiple));
  } catch (...) {
    request->reply.reject("the dialog failed");
  }
  // Drops the creation reference; the handler and its request go with the dialog.
  g_object_unref(dialog);
}

void on_message_response(GtkDialog* dialog, int response, gpointer data) noexcept {
  auto* request = static_cast<MessageRequest*>(data);
  try {
    // Only OK or Yes counts as confirmation; cancel, closing the window and other responses
    // resolve false.
    request->reply.resolve(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
  } catch (...) {
    request->reply.reject("the dialog failed");
  }
  gtk_window_destroy(GTK_WINDOW(dialog));
}

template <typename Request>
void free_request(gpointer data, GClosure* /*closure*/) {
  delete static_cast<Request*>(data);
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::info:
      return GTK_MESSAGE_INFO;
    case MessageKind::warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::error:
      return GTK_MESSAGE_ERROR;
  }
  return GTK_MESSAGE_INFO;
}

}  // namespace

Status DialogPlugin::initialize(PluginHost& host, const Json& /*settings*/) {
  host_ = &host;
  return success();
}

void DialogPlugin::handle(std::string_view command, const Json& args, const CommandOrigin& origin,
                          Reply reply) {
  // Before initialize there is no host to find windows or admit paths through.
  if (host_ == nullptr) return reply.reject("the dialog plugin is not initialised");
  if (command == "open" || command == "save") {
    auto options = parse_file_dialog_options(args);
    if (!options) return reply.reject(options.error());
    return show_file_dialog(command == "save", *options, origin, std::move(reply));
  }
  if (command == "message") {
    auto options = parse_message_dialog_options(args);
    if (!options) return reply.reject(options.error());
    return show_message(*options, origin, std::move(reply));
  }
  reply.reject(make_error("unknown_command", "dialog has no command " + std::string(command)));
}

void DialogPlugin::show_file_dialog(bool save, const FileDialogOptions& options,
                                    const CommandOrigin& origin, Reply reply) {
  const GtkFileChooserAction action =
      save ? GTK_FILE_CHOOSER_ACTION_SAVE
           : (options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                : GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.c_str(), parent_window(*host_, origin), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (!save) gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  add_filters(chooser, options.filters);
  if (options.default_path) apply_default_path(chooser, save, *options.default_path);

  // Released to the signal connection, which owns the request from here and frees it through
  // free_request.
  auto request = std::make_unique<FileDialogRequest>(
      FileDialogRequest{host_, std::move(reply), !save && options.multiple});
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_file_dialog_response), request.release(),
                        &free_request<FileDialogRequest>, GConnectFlags{});
  // Showing returns at once; the reply is answered later in on_file_dialog_response.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void DialogPlugin::show_message(const MessageDialogOptions& options, const CommandOrigin& origin,
                                Reply reply) {
  // Either label replaces the stock OK button with added ones: cancel first if given, then OK with
  // its label or "OK"; with neither the dialog has one OK button.
  const bool custom_buttons = options.ok_label || options.cancel_label;
  // The message goes through "%s" so that percent signs in it are shown rather than read as format
  // directives.
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_window(*host_, origin),
      GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), message_type(options.kind),
      custom_buttons ? GTK_BUTTONS_NONE : GTK_BUTTONS_OK, "%s", options.message.c_str());
  if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  if (options.cancel_label) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.cancel_label->c_str(), GTK_RESPONSE_CANCEL);
  }
  if (custom_buttons) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.ok_label.value_or("OK").c_str(),
                          GTK_RESPONSE_OK);
  }
  auto request = std::make_unique<MessageRequest>(MessageRequest{std::move(reply)});
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), request.release(),
                        &free_request<MessageRequest>, GConnectFlags{});
  // The dialog is modal to the origin's window when there is one, and is destroyed with it.
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace quarn::shell
