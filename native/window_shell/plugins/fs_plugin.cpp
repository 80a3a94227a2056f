/*
 * Serves the page's file-system commands. Every command first passes admitted_path, which turns
 * the page's path into a normalised absolute one and checks it against the scope under a key made
 * of "plugin:fs|" and the command name. The command then goes to the matching operation in
 * file_access. A write in pieces lives in piece_writes_ between calls, keyed by an id the page
 * sends back with each later piece. Dropping an entry from that map destroys its FileWrite, which
 * undoes the unfinished write.
 */
#include "window_shell/plugins/fs_plugin.h"

#include <filesystem>
#include <utility>

#include "window_shell/plugins/file_access.h"
#include "window_shell/plugins/plugin_args.h"
#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {
namespace {

Result<std::string> normalised_absolute_path(const std::string& text) {
  // A NUL would cut the path short where it is handed to the system as a C string, so a different
  // file than the one checked could be opened.
  if (text.empty()) return make_error("invalid_argument", "path must not be empty");
  if (text.find('\0') != std::string::npos) {
    return make_error("invalid_argument", "path must not contain NUL");
  }
  std::filesystem::path path(text);
  if (!path.is_absolute()) return make_error("invalid_argument", "path must be absolute: " + text);
  // Normalising only by text means links are not followed. "/a/b/../c/" becomes "/a/c/" here and
  // "/a/c" on the next line, while "/" keeps its one slash because of the size check.
  std::string normal = path.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// A mode from the page keeps only its permission bits: the page must not create set-user-id,
// set-group-id or sticky files and folders.
std::optional<unsigned> permission_bits(const std::optional<std::uint64_t>& mode) {
  // A mode of 04755 keeps only 0755.
  if (!mode) return std::nullopt;
  return static_cast<unsigned>(*mode & 0777);
}

Result<WriteOptions> write_options(const Json& args) {
  auto options = optional_object(args, "options");
  if (!options) return options.error();
  WriteOptions parsed;
  auto append = optional_bool(*options, "append");
  auto create = optional_bool(*options, "create");
  auto create_new = optional_bool(*options, "createNew");
  auto mode = optional_unsigned(*options, "mode");
  // All four options are read before any is checked, so the error reported is the first in the
  // order append, create, createNew, mode.
  if (!append) return append.error();
  if (!create) return create.error();
  if (!create_new) return create_new.error();
  if (!mode) return mode.error();
  parsed.append = append->value_or(false);
  parsed.create = create->value_or(true);
  parsed.create_new = create_new->value_or(false);
  parsed.mode = permission_bits(*mode);
  return parsed;
}

Result<std::vector<std::uint8_t>> text_file_contents(const Json& args) {
  const auto data = args.is_object() ? args.find("data") : args.end();
  if (!args.is_object() || data == args.end()) {
    return make_error("invalid_argument", "missing required key `data`");
  }
  // A string's bytes are taken as the JSON holds them, with no conversion; anything else must pass
  // bytes_value.
  if (data->is_string()) {
    const auto& text = data->get_ref<const std::string&>();
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  return bytes_value(*data, "data");
}

Json entry_json(const DirectoryEntry& entry) {
  return Json{{"name", as_json_text(entry.name)},
              {"isDirectory", entry.is_directory},
              {"isFile", entry.is_file},
              {"isSymlink", entry.is_symlink}};
}

}  // namespace

Status FsPlugin::initialize(PluginHost& host, const Json& /*settings*/) {
  host_ = &host;
  return success();
}

Result<std::string> FsPlugin::admitted_path(std::string_view command, const Json& args) const {
  auto text = required_string(args, "path");
  if (!text) return text.error();
  auto options = optional_object(args, "options");
  if (!options) return options.error();
  // A null baseDir is treated as absent; any other value is refused rather than ignored.
  if (auto base = options->find("baseDir"); base != options->end() && !base->is_null()) {
    return make_error("unsupported", "base directories are not supported; pass an absolute path");
  }
  auto path = normalised_absolute_path(*text);
  if (!path) return path.error();
  // The key names the command, so the scope may admit a path for reading but not for writing.
  const std::string key = "plugin:fs|" + std::string(command);
  if (auto allowed = host_->access().check_path_scope(key, *path); !allowed) return allowed.error();
  return path;
}

Result<Json> FsPlugin::write_text_file(const std::string& path, const Json& args) {
  auto contents = text_file_contents(args);
  if (!contents) return contents.error();
  auto more = optional_bool(args, "more");
  if (!more) return more.error();
  const bool last = !more->value_or(false);

  if (!args.contains("rid")) {
    auto options = write_options(args);
    if (!options) return options.error();
    // Without `more` and without `rid` the whole file is written in this one call and answered
    // with null.
    if (last) {
      if (auto written = write_whole_file(path, *contents, *options); !written) {
        return written.error();
      }
      return Json(nullptr);
    }
    // A write begun again for the same path (the page was reloaded in the middle of one) replaces
    // the one left unfinished, which takes its temporary file with it.
    std::erase_if(piece_writes_, [&](const auto& entry) { return entry.second.path == path; });
    auto file = FileWrite::begin(path, *options);
    if (!file) return file.error();
    // If the first piece fails, the FileWrite is destroyed on return and nothing is stored under
    // an id.
    if (auto written = file->append(*contents); !written) return written.error();
    // Ids start at 1 and only count up, so an id is not handed out twice by this plugin.
    const std::uint64_t id = next_write_id_++;
    piece_writes_.emplace(id, PieceWrite{path, std::move(file).value()});
    return Json(id);
  }

  auto id = resource_id(args);
  if (!id) return id.error();
  const auto found = piece_writes_.find(*id);
  // The path must match the one the write began with, so an id cannot carry pieces to a path other
  // than the one admitted at its start.
  if (found == piece_writes_.end() || found->second.path != path) {
    return make_error("invalid_argument",
                      "no unfinished write " + std::to_string(*id) + " of " + path);
  }
  // Taken out while the piece is written: whatever fails ends the write and undoes it.
  auto write = piece_writes_.extract(found);
  if (auto written = write.mapped().file.append(*contents); !written) return written.error();
  if (!last) {
    // The same node goes back under the same id for the next piece.
    piece_writes_.insert(std::move(write));
    return Json(nullptr);
  }
  // Whether finishing succeeds or not, the node is dropped here. finish has either put the file in
  // place or already undone the write.
  if (auto finished = write.mapped().file.finish(); !finished) return finished.error();
  return Json(nullptr);
}

void FsPlugin::handle(std::string_view command, const Json& args, const CommandOrigin& /*origin*/,
                      Reply reply) {
  // Calls that arrive before initialize are refused.
  if (host_ == nullptr) return reply.reject("the fs plugin is not initialised");
  // Unknown commands are refused before the path is looked at, so they get unknown_command rather
  // than a path error.
  const bool known = command == "read_file" || command == "read_text_file" ||
                     command == "write_text_file" || command == "exists" || command == "mkdir" ||
                     command == "read_dir";
  if (!known) {
    return reply.reject(make_error("unknown_command", "fs has no command " + std::string(command)));
  }
  auto path = admitted_path(command, args);
  if (!path) return reply.reject(path.error());

  // Both read commands answer with the file's raw bytes; no text decoding is done here.
  if (command == "read_file" || command == "read_text_file") {
    auto bytes = read_whole_file(*path);
    if (!bytes) return reply.reject(bytes.error());
    return reply.resolve(bytes_reply(std::move(bytes).value()));
  }
  if (command == "write_text_file") return reply.send(write_text_file(*path, args));
  // The check uses lstat, so a link whose target is missing still counts as existing.
  if (command == "exists") return reply.resolve(path_exists(*path));
  if (command == "mkdir") {
    auto options = optional_object(args, "options");
    if (!options) return reply.reject(options.error());
    auto recursive = optional_bool(*options, "recursive");
    if (!recursive) return reply.reject(recursive.error());
    auto mode = optional_unsigned(*options, "mode");
    if (!mode) return reply.reject(mode.error());
    auto made = make_directory(*path, recursive->value_or(false), permission_bits(*mode));
    if (!made) return reply.reject(made.error());
    return reply.resolve(nullptr);
  }
  // Only read_dir is left at this point.
  auto entries = list_directory(*path);
  if (!entries) return reply.reject(entries.error());
  Json listed = Json::array();
  for (const auto& entry : *entries) listed.push_back(entry_json(entry));
  reply.resolve(std::move(listed));
}

}  // namespace quarn::shell
