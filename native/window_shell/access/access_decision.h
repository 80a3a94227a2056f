#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quarn::shell {

// Which frame of the window's page sent a command. Only the top frame is ever trusted: a nested
// frame may show a document of another origin, sandboxed srcdoc frames included.
enum class SenderFrame { nested, top };

// Where a page command comes from, as the command bridge sees it.
struct CommandOrigin {
  std::string window_label;                 // "main"
  std::string page_url;                     // the address of the window's top-level page
  SenderFrame frame = SenderFrame::nested;  // top only for messages that proved it
};

// The window shell consults this for every page command. Implemented from the build-time access
// authority; refusals carry the exact texts that the pages may show ("Command … not allowed by
// ACL").
class AccessDecision {
 public:
  virtual ~AccessDecision() = default;

  // Is the command key ("plugin:http|fetch") granted to this origin at all?
  virtual Status check_command(std::string_view command_key, const CommandOrigin& origin) const = 0;

  // Does a URL argument of the command fall within its URL scopes (allow lists minus deny lists)?
  virtual Status check_url_scope(std::string_view command_key, std::string_view url) const = 0;

  // Does a file-system path argument fall within the path scopes of the command and its plugin?
  virtual Status check_path_scope(std::string_view command_key, std::string_view path) const = 0;

  // A path the user picked in an open or save dialog joins the file-system allow list for the rest
  // of the run, so the page may read or write exactly that path. Const because the grants do not
  // change: the list is the shell's run-time state beside them, safe to add to from any thread.
  virtual void admit_picked_path(std::string_view path) const = 0;
};

}  // namespace quarn::shell
