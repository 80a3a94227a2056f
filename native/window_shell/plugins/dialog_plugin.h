#pragma once

#include <string_view>

#include "window_shell/plugin.h"
#include "window_shell/plugins/dialog_options.h"

namespace quarn::shell {

// Open, save and message dialogs on GtkFileChooserNative and GtkMessageDialog, modal to the
// invoking window. Every path the user picks joins the file-system allow list, so that the page may
// read or write exactly that path afterwards.
class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;

 private:
  void show_file_dialog(bool save, const FileDialogOptions& options, const CommandOrigin& origin,
                        Reply reply);
  void show_message(const MessageDialogOptions& options, const CommandOrigin& origin, Reply reply);

  PluginHost* host_ = nullptr;
};

}  // namespace quarn::shell
