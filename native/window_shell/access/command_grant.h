#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/glob.h"
#include "window_shell/access/permission_model.h"

namespace quarn::shell {

// Which pages a grant is for. The window only ever shows the application's own pages, served from
// the asset table, so no grant is for remote pages.
enum class GrantOrigin { local };

// One entry that admits a bridge command key.
struct CommandGrant {
  std::vector<Glob> window_patterns;   // tested against the invoking window's label
  std::vector<Glob> webview_patterns;  // tested against the invoking web view's label
  GrantOrigin origin = GrantOrigin::local;
  std::optional<std::uint64_t> scope_id;  // names an entry of the command scopes
};

// Bridge command key ("plugin:http|fetch") → its grants, ordered by key in byte order.
using CommandTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// Allow and deny lists of scope values; deny always wins.
struct ScopeRules {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
};

using ScopeId = std::uint64_t;
using CommandScopes = std::map<ScopeId, ScopeRules>;
using GlobalScopes = std::map<std::string, ScopeRules, std::less<>>;  // by plugin name ("fs")

// What the application's choice of permissions resolves to against the catalogues.
struct ResolvedAccess {
  CommandTable allowed_commands;
  CommandTable denied_commands;
  CommandScopes command_scopes;
  GlobalScopes global_scopes;
  // Whether the application declares permissions for native commands of its own.
  bool has_application_commands = false;
};

}  // namespace quarn::shell
