#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "window_shell/plugin.h"
#include "window_shell/plugins/file_access.h"

namespace quarn::shell {

// File access for the pages, limited to the paths that the file-system scope admits (in this
// program: the paths the user picked in a dialog). Paths must be absolute; they are normalised
// before the scope check, so "/picked/../elsewhere" is checked as "/elsewhere".
//
// "write_text_file" writes {path, data, options} whole, or in pieces so that a large file never
// holds the page or the main loop for long: the first piece carries `more: true` and is answered
// with the write's resource id; each later piece carries {path, data, rid, more}, and the piece
// without `more` finishes the write. The target keeps its old contents until the last piece is
// written; a piece that fails ends the write and leaves no file behind.
class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;

 private:
  Result<std::string> admitted_path(std::string_view command, const Json& args) const;
  Result<Json> write_text_file(const std::string& path, const Json& args);

  // A write in pieces, under the path its pieces must name.
  struct PieceWrite {
    std::string path;
    FileWrite file;
  };

  PluginHost* host_ = nullptr;
  std::map<std::uint64_t, PieceWrite> piece_writes_;
  std::uint64_t next_write_id_ = 1;
};

}  // namespace quarn::shell
