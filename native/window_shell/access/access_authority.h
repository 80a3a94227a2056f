#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "window_shell/access/command_grant.h"
#include "window_shell/access/permission_model.h"
#include "window_shell/access/scope_matcher.h"

namespace quarn::shell {

using CompiledScopePtr = std::shared_ptr<const CompiledScope>;

// The record the window shell consults for every page command: the catalogues it was resolved
// from, the granted and denied command keys, the command and global scopes, and caches of the
// scopes' compiled matchers. Everything but the caches is constant once built.
class AccessAuthority {
 public:
  AccessAuthority(CatalogueMap catalogues, ResolvedAccess resolved);

  const CatalogueMap& catalogues() const { return catalogues_; }
  const CommandTable& allowed_commands() const { return resolved_.allowed_commands; }
  const CommandTable& denied_commands() const { return resolved_.denied_commands; }
  const CommandScopes& command_scopes() const { return resolved_.command_scopes; }
  const GlobalScopes& global_scopes() const { return resolved_.global_scopes; }
  bool has_application_commands() const { return resolved_.has_application_commands; }

  // The values of a command scope (or of a plugin's global scope) that carry `key`, compiled on
  // first use and kept. Null when the scope does not exist; an error when a pattern is malformed.
  Result<CompiledScopePtr> compiled_command_scope(ScopeId id, std::string_view key,
                                                  const PatternCompiler& compiler) const;
  Result<CompiledScopePtr> compiled_global_scope(std::string_view plugin, std::string_view key,
                                                 const PatternCompiler& compiler) const;

 private:
  struct ScopeCaches {
    std::mutex mutex;
    std::map<std::pair<ScopeId, std::string>, CompiledScopePtr> by_scope_id;
    std::map<std::pair<std::string, std::string>, CompiledScopePtr> by_plugin;
  };

  CatalogueMap catalogues_;
  ResolvedAccess resolved_;
  // Held apart so the record stays movable while its caches are shared between threads.
  std::unique_ptr<ScopeCaches> caches_ = std::make_unique<ScopeCaches>();
};

}  // namespace quarn::shell
